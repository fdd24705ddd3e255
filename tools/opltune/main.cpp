// opltune: renders the test tune through our OPL2 emulation to a WAV file
// (and, if asked, its register writes to a DOSBox Raw OPL capture).
//
//   opltune [OUT.wav] [--rate HZ] [--dro OUT.dro]
//
// OUT.wav defaults to tune.wav; without --rate the WAV is at the chip's own
// rate (49716 Hz), with it the sound is resampled to HZ.
#include <stdio.h>
#include <stdlib.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/dro.h"
#include "audio/resampler.h"
#include "audio/wav_writer.h"
#include "pc/emu/opl2/opl2.h"
#include "tools/opltune/tune.h"

namespace {

constexpr uint32_t kChipRateNominalHz = 49716;

struct Options {
    std::string wavPath = "tune.wav";
    std::string droPath;
    uint32_t rateHz = kChipRateNominalHz;
};

void usage() {
    fprintf(stderr, "usage: opltune [OUT.wav] [--rate HZ] [--dro OUT.dro]\n");
}

// The options, or false (after a message) when they do not parse.
bool parseOptions(int argc, char** argv, Options& options) {
    bool pathSeen = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--rate" || arg == "--dro") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--dro") {
                options.droPath = value;
                continue;
            }
            char* end = nullptr;
            const unsigned long rate = strtoul(value.c_str(), &end, 10);
            if (*end != '\0' || rate < 8000 || rate > 192000) {
                fprintf(stderr, "opltune: --rate wants 8000..192000 Hz, not %s\n", value.c_str());
                return false;
            }
            options.rateHz = uint32_t(rate);
        } else if (arg[0] != '-' && !pathSeen) {
            options.wavPath = arg;
            pathSeen = true;
        } else {
            usage();
            return false;
        }
    }
    return true;
}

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
    Options options;
    if (!parseOptions(argc, argv, options)) return 2;
    const std::vector<opltune::TimedWrite> tune = opltune::buildTune();
    const uint32_t lengthMs = opltune::tuneLengthMs();
    std::vector<int16_t> samples = renderTune(tune, lengthMs);
    if (options.rateHz != kChipRateNominalHz) samples = resampled(samples, options.rateHz);
    if (!audio::writeWav(options.wavPath, options.rateHz, samples)) {
        fprintf(stderr, "opltune: cannot write %s\n", options.wavPath.c_str());
        return 1;
    }
    if (!options.droPath.empty()) {
        audio::DroWriter capture;
        for (const opltune::TimedWrite& w : tune) capture.writeAtMs(w.timeMs, w.reg, w.value);
        if (!capture.save(options.droPath, lengthMs)) {
            fprintf(stderr, "opltune: cannot write %s\n", options.droPath.c_str());
            return 1;
        }
    }
    printf("%s: %.1f s at %u Hz, %zu register writes\n", options.wavPath.c_str(), lengthMs / 1000.0,
           options.rateHz, tune.size());
    return 0;
}
