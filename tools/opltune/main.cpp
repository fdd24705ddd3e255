// opltune: renders the test tune through our OPL2 emulation to a WAV file
// (and, if asked, its register writes to a DOSBox Raw OPL capture).
//
//   opltune [OUT.wav] [--rate HZ] [--dro OUT.dro]
//
// OUT.wav defaults to tune.wav; without --rate the WAV is at the chip's own
// rate (49716 Hz), with it the sound is resampled to HZ. Exit status
// (common/exit_status.h): 0 written, 6 an output could not be written, 2 bad
// options.
#include <signal.h>
#include <stdio.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/dro.h"
#include "audio/resampler.h"
#include "audio/wav_writer.h"
#include "common/command_line.h"
#include "common/exit_status.h"
#include "common/output_file.h"
#include "pc/emu/clock.h"
#include "pc/emu/opl2/opl2.h"
#include "tools/opltune/tune.h"

namespace {

struct Options {
    std::string wavPath = "tune.wav";
    std::string droPath;
    uint32_t rateHz = emu::kOplNominalRateHz;
};

// Renders the tune at the chip's rate, making each write at its time.
std::vector<int16_t> renderTune(const std::vector<opltune::TimedWrite>& tune, uint32_t lengthMs) {
    opl2::Chip chip;
    std::vector<int16_t> samples;
    const auto sampleAt = [](uint32_t ms) {
        return size_t(std::llround(ms * opl2::Chip::kSampleRateHz / 1000));
    };
    for (const opltune::TimedWrite& w : tune) {
        const size_t target = sampleAt(w.timeMs);
        if (target > samples.size()) {
            const size_t at = samples.size();
            samples.resize(target);
            chip.render(samples.data() + at, target - at);
        }
        chip.write(w.reg, w.value);
    }
    const size_t at = samples.size();
    samples.resize(std::max(at, sampleAt(lengthMs)));
    chip.render(samples.data() + at, samples.size() - at);
    return samples;
}

std::vector<int16_t> resampled(const std::vector<int16_t>& samples, uint32_t rateHz) {
    audio::Resampler resampler(opl2::Chip::kSampleRateHz, rateHz);
    resampler.push(samples.data(), samples.size());
    resampler.finish();
    std::vector<int16_t> out(resampler.available());
    out.resize(resampler.pull(out.data(), out.size()));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    // A closed pipe is a failed output (exit 1), not a silent death.
    signal(SIGPIPE, SIG_IGN);
    CLI::App app(
        "Renders a test tune through our OPL2 emulation (scales on the four waveforms, a chord "
        "with vibrato, percussive envelopes, rhythm-mode drums) to a 16-bit mono WAV file.",
        "opltune");
    Options options;
    app.add_option("OUT.wav", options.wavPath, "the WAV file (default tune.wav)")
        ->check(common::notEmpty());
    app.add_option("--rate", options.rateHz, "resample to HZ (default: the chip's 49716 Hz)")
        ->check(CLI::Range(8000, 192000));
    app.add_option("--dro", options.droPath, "also write the register writes as a DOSBox capture")
        ->check(common::notEmpty());
    app.footer(
        common::exitStatusHelp({common::kExitDone, common::kExitOutputFailed, common::kExitUsage}));
    // The summary line goes to standard output, after the files.
    app.callback([&options] {
        common::refuseSharedOutputs(
            {{"OUT.wav", options.wavPath}, {"--dro", options.droPath}, {"the summary", "-"}});
    });
    common::parseCommandLine(app, argc, argv);

    const std::vector<opltune::TimedWrite> tune = opltune::buildTune();
    const uint32_t lengthMs = opltune::tuneLengthMs();
    std::vector<int16_t> samples = renderTune(tune, lengthMs);
    if (options.rateHz != emu::kOplNominalRateHz) samples = resampled(samples, options.rateHz);
    // Both outputs are written before either is put in place, and together.
    std::string error;
    audio::WavWriter wav;
    common::OutputFile dro;
    if (!wav.open(options.wavPath, options.rateHz) || !wav.write(samples.data(), samples.size()) ||
        !wav.complete()) {
        fprintf(stderr, "opltune: %s\n", wav.error().c_str());
        return common::kExitOutputFailed;
    }
    if (!options.droPath.empty()) {
        audio::DroWriter capture;
        for (const opltune::TimedWrite& w : tune) capture.writeAtMs(w.timeMs, w.reg, w.value);
        const std::vector<uint8_t> bytes = capture.bytes(lengthMs);
        if (dro.open(options.droPath, error)) dro.write(bytes.data(), bytes.size());
    }
    if (!error.empty() || !common::commitTogether({&wav.output(), &dro}, error)) {
        fprintf(stderr, "opltune: %s\n", error.c_str());
        return common::kExitOutputFailed;
    }
    char summary[256];
    snprintf(summary, sizeof summary, "%s: %.1f s at %u Hz, %zu register writes\n",
             options.wavPath.c_str(), lengthMs / 1000.0, options.rateHz, tune.size());
    if (!common::writeWholeFile("-", summary, error)) {
        fprintf(stderr, "opltune: %s\n", error.c_str());
        return common::kExitOutputFailed;
    }
    return 0;
}
