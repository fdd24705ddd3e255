// introcap: the intro on the emulated PC, headless, in deterministic virtual
// time. Drives it with a script of key events and writes what a person or a
// peer could observe: frames, standard output, exit code, OPL register writes,
// sound and a summary of the machine's state.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "audio/dro.h"
#include "audio/resampler.h"
#include "audio/wav_writer.h"
#include "common/exit_status.h"
#include "common/output_file.h"
#include "host/capture/frame_list.h"
#include "host/capture/key_script.h"
#include "host/capture/png_writer.h"
#include "host/capture/summary.h"
#include "host/capture/video_recorder.h"
#include "host/program.h"
#include "intro/main.h"
#include "pc/emu/machine.h"
#include "pc/emu/opl2/opl2.h"

namespace {

using common::kExitDidNotEnd;
using common::kExitMachineFault;
using common::kExitOutputFailed;
using common::kExitUsage;

const char kUsage[] =
    "usage: introcap [options]\n"
    "Runs the intro on the emulated PC in virtual time, without a window.\n"
    "\n"
    "  --seed N            BIOS time of day at power-on, which seeds the intro's\n"
    "                      random choices (default 0)\n"
    "  --keys FILE         a script of key events (see the README); repeatable\n"
    "  --key \"LINE\"        one script line, e.g. \"at 6s press Escape\"; repeatable\n"
    "  --max-seconds S     stop the intro after S seconds of virtual time (default 600)\n"
    "  --frames LIST       retraces whose frames to write as PNG: 300,400-420,900-990/10\n"
    "  --png-dir DIR       folder for the frames (default .): DIR/frame-00300.png\n"
    "  --stdout FILE       the intro's standard output (default -, ours)\n"
    "  --summary FILE      what the machine saw, as 'name: value' lines (- = ours)\n"
    "  --oplog FILE        OPL register writes: '<microseconds> <register> <value>'\n"
    "  --dro FILE          OPL register writes in the DRO v2 capture format\n"
    "  --wav FILE          the sound, 16-bit mono at the chip's 49716 Hz\n"
    "  --wav-rate HZ       resample the WAV to HZ\n"
    "  --video FILE        a video with sound (MP4, needs ffmpeg)\n"
    "  --no-opl            no sound chip: the AdLib ports float (status FFh)\n"
    "  --near-heap BYTES   near heap the intro may take (default 8192, as in INTRO.EXE)\n"
    "  --stdout-capacity BYTES  standard output takes this much, then reports it full\n"
    "\n"
    "Exit status: the intro's exit code when it ended; 3 when it did not end within\n"
    "the time limit; 4 when the machine met a fault; 2 for bad options or scripts;\n"
    "1 when an output could not be written.\n";

struct Options {
    emu::MachineOptions machine;
    host::KeyScript keys;
    double maxSeconds = 600;
    std::set<uint64_t> frames;
    std::string pngDir = ".";
    std::string stdoutPath = "-";
    std::string summaryPath;
    std::string oplogPath;
    std::string droPath;
    std::string wavPath;
    int wavRate = 0;
    std::string videoPath;
};

[[noreturn]] void usageError(const std::string& what) {
    fprintf(stderr, "introcap: %s\n(introcap --help lists the options)\n", what.c_str());
    exit(kExitUsage);
}

bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

uint64_t parseCount(const std::string& option, const char* text, uint64_t most) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = strtoull(text, &end, 10);
    if (!*text || *end || errno || v > most || text[0] == '-') {
        usageError(option + " wants a whole number up to " + std::to_string(most) + ", not '" +
                   text + "'");
    }
    return v;
}

Options parseOptions(int argc, char** argv) {
    Options o;
    int scriptLines = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) usageError(a + " wants a value");
            return argv[++i];
        };
        std::string error;
        if (a == "--help" || a == "-h") {
            fputs(kUsage, stdout);
            exit(0);
        } else if (a == "--seed") {
            o.machine.timeOfDay = static_cast<uint32_t>(parseCount(a, value(), 0x1800AF));
        } else if (a == "--keys") {
            const std::string path = value();
            std::string text;
            if (!readFile(path, text)) usageError("cannot read the key script " + path);
            if (!host::parseKeyScript(text, path, o.keys, error)) usageError(error);
        } else if (a == "--key") {
            ++scriptLines;
            if (!host::parseKeyScript(value(), "--key " + std::to_string(scriptLines), o.keys,
                                      error)) {
                usageError(error);
            }
        } else if (a == "--max-seconds") {
            const char* text = value();
            char* end = nullptr;
            o.maxSeconds = strtod(text, &end);
            if (!*text || *end || !(o.maxSeconds > 0) || o.maxSeconds > 86400) {
                usageError("--max-seconds wants a number of seconds from 0 to 86400");
            }
        } else if (a == "--frames") {
            if (!host::parseFrameList(value(), o.frames, error)) usageError("--frames: " + error);
        } else if (a == "--png-dir") {
            o.pngDir = value();
        } else if (a == "--stdout") {
            o.stdoutPath = value();
        } else if (a == "--summary") {
            o.summaryPath = value();
        } else if (a == "--oplog") {
            o.oplogPath = value();
        } else if (a == "--dro") {
            o.droPath = value();
        } else if (a == "--wav") {
            o.wavPath = value();
        } else if (a == "--wav-rate") {
            o.wavRate = static_cast<int>(parseCount(a, value(), 192000));
            if (o.wavRate < 8000) usageError("--wav-rate wants a rate from 8000 to 192000 Hz");
        } else if (a == "--video") {
            o.videoPath = value();
        } else if (a == "--no-opl") {
            o.machine.oplPresent = false;
        } else if (a == "--near-heap") {
            o.machine.nearHeapBytes = static_cast<uint32_t>(parseCount(a, value(), 1u << 20));
        } else if (a == "--stdout-capacity") {
            o.machine.stdoutCapacity = static_cast<int64_t>(parseCount(a, value(), 1u << 30));
        } else {
            usageError("unknown option '" + a + "'");
        }
    }
    if (o.wavRate && o.wavPath.empty()) usageError("--wav-rate goes with --wav");
    o.machine.timeLimit = static_cast<emu::Time>(o.maxSeconds * emu::kCrystalHz);
    return o;
}

// Writes a whole file, or reports why not.
bool writeText(const std::string& path, const std::string& text) {
    std::string error;
    if (common::writeWholeFile(path, text, error)) return true;
    fprintf(stderr, "introcap: %s\n", error.c_str());
    return false;
}

bool writeDro(const std::string& path, const emu::Machine& machine) {
    audio::DroWriter dro;
    for (const auto& w : machine.adlib().writes()) {
        dro.writeAtMs(emu::toMicroseconds(w.time) / 1000, w.reg, w.value);
    }
    if (dro.save(path, emu::toMicroseconds(machine.now()) / 1000)) return true;
    fprintf(stderr, "introcap: cannot write %s\n", path.c_str());
    return false;
}

// The sound of a run, as it is rendered: to a WAV at the chip's rate or
// resampled, and to the video's sound track.
class SoundCapture {
  public:
    bool open(const std::string& wavPath, int rateHz, const std::string& videoWavPath) {
        if (!wavPath.empty()) {
            const uint32_t rate =
                rateHz ? uint32_t(rateHz) : uint32_t(opl2::Chip::kSampleRateHz + 0.5);
            if (rateHz)
                resampler_ = std::make_unique<audio::Resampler>(opl2::Chip::kSampleRateHz, rateHz);
            if (!wav_.open(wavPath, rate)) return fail(wavPath);
        }
        if (!videoWavPath.empty() &&
            !videoWav_.open(videoWavPath, uint32_t(opl2::Chip::kSampleRateHz + 0.5))) {
            return fail(videoWavPath);
        }
        return true;
    }
    bool wanted() const { return wav_.isOpen() || videoWav_.isOpen(); }
    bool take(const std::vector<int16_t>& samples) {
        bool ok = true;
        if (videoWav_.isOpen()) ok = videoWav_.write(samples.data(), samples.size());
        if (wav_.isOpen()) {
            if (resampler_) {
                resampler_->push(samples.data(), samples.size());
                ok = drain() && ok;
            } else {
                ok = wav_.write(samples.data(), samples.size()) && ok;
            }
        }
        return ok;
    }
    bool finish() {
        bool ok = true;
        if (resampler_) {
            resampler_->finish();
            ok = drain();
        }
        if (wav_.isOpen()) ok = wav_.finish() && ok;
        if (videoWav_.isOpen()) ok = videoWav_.finish() && ok;
        return ok;
    }

  private:
    bool fail(const std::string& path) {
        fprintf(stderr, "introcap: cannot write %s\n", path.c_str());
        return false;
    }
    bool drain() {
        resampled_.resize(resampler_->available());
        const size_t n = resampler_->pull(resampled_.data(), resampled_.size());
        return wav_.write(resampled_.data(), n);
    }

    audio::WavWriter wav_, videoWav_;
    std::unique_ptr<audio::Resampler> resampler_;
    std::vector<int16_t> resampled_;
};

std::string oplLog(const emu::Machine& machine) {
    std::string text;
    char line[48];
    for (const auto& w : machine.adlib().writes()) {
        snprintf(line, sizeof line, "%llu %02X %02X\n",
                 static_cast<unsigned long long>(emu::toMicroseconds(w.time)), w.reg, w.value);
        text += line;
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    Options options = parseOptions(argc, argv);
    options.machine.soundKept = !options.wavPath.empty() || !options.videoPath.empty();
    emu::Machine machine(options.machine, host::makeOplChip());

    bool outputsOk = true;
    std::vector<uint8_t> rgb(emu::Vga::kFrameBytes * 3);

    host::VideoRecorder video;
    const std::string videoSound =
        options.videoPath.empty() ? "" : options.videoPath + ".sound.wav";
    SoundCapture sound;
    if (!sound.open(options.wavPath, options.wavRate, videoSound)) return kExitOutputFailed;
    if (!options.videoPath.empty()) {
        std::string error;
        if (!video.start(options.videoPath, error)) {
            fprintf(stderr, "introcap: %s\n", error.c_str());
            return kExitOutputFailed;
        }
    }
    machine.adlib().keepSamples(sound.wanted());
    std::vector<int16_t> samples;
    // Key events that wait for a retrace count, by that count.
    std::multimap<uint64_t, host::KeyEvent> byRetrace;
    auto apply = [&machine](const host::KeyEvent& e) {
        machine.schedule(machine.now() + e.delay, [&machine, e] {
            if (e.action == host::KeyEvent::Action::press) {
                machine.keyboard().press(e.key, machine.now());
            } else {
                machine.keyboard().release(e.key, machine.now());
            }
        });
    };
    for (const auto& e : options.keys.events) {
        if (e.atRetrace) {
            byRetrace.emplace(e.retrace, e);
        } else {
            host::KeyEvent later = e;
            later.delay += e.time;
            apply(later);
        }
    }

    machine.onRetrace = [&](uint64_t n) {
        auto [first, last] = byRetrace.equal_range(n);
        for (auto it = first; it != last; ++it) apply(it->second);
        if (sound.wanted()) {
            samples.clear();
            machine.adlib().takeSamples(machine.now(), samples);
            if (!sound.take(samples)) {
                outputsOk = false;
                machine.requestHalt();
            }
        }
        if (!options.videoPath.empty()) {
            machine.vga().renderRgb(rgb.data());
            if (!video.frame(rgb.data())) {
                fprintf(stderr, "introcap: ffmpeg stopped taking the video's pictures\n");
                outputsOk = false;
                machine.requestHalt();
            }
        }
        if (options.frames.count(n)) {
            machine.vga().renderRgb(rgb.data());
            char name[32];
            snprintf(name, sizeof name, "/frame-%05llu.png", static_cast<unsigned long long>(n));
            std::string error;
            if (!host::writePng(options.pngDir + name, emu::Vga::kWidth, emu::Vga::kHeight,
                                rgb.data(), error)) {
                fprintf(stderr, "introcap: %s\n", error.c_str());
                outputsOk = false;
                machine.requestHalt();
            }
        }
    };

    const auto result = machine.run([] { introMain(); });
    if (sound.wanted()) {
        samples.clear();
        machine.adlib().takeSamples(machine.now(), samples);
        outputsOk = sound.take(samples) && sound.finish() && outputsOk;
    }
    if (!options.videoPath.empty()) {
        std::string error;
        if (!outputsOk || !video.finish(videoSound, error)) {
            if (!error.empty()) fprintf(stderr, "introcap: %s\n", error.c_str());
            outputsOk = false;
        }
        remove(videoSound.c_str());
    }

    outputsOk = writeText(options.stdoutPath, machine.standardOutput()) && outputsOk;
    if (!options.summaryPath.empty()) {
        outputsOk = writeText(options.summaryPath, host::summarize(machine, result)) && outputsOk;
    }
    if (!options.oplogPath.empty()) {
        outputsOk = writeText(options.oplogPath, oplLog(machine)) && outputsOk;
    }
    if (!options.droPath.empty()) outputsOk = writeDro(options.droPath, machine) && outputsOk;

    if (!outputsOk) return kExitOutputFailed;
    switch (result.end) {
        case emu::Machine::RunResult::End::exited:
            return result.exitCode;
        case emu::Machine::RunResult::End::faulted:
            fprintf(stderr, "introcap: the machine stopped: %s\n", result.fault.c_str());
            return kExitMachineFault;
        default:
            fprintf(stderr, "introcap: the intro did not end within %g seconds\n",
                    options.maxSeconds);
            return kExitDidNotEnd;
    }
}
