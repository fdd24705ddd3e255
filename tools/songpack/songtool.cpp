// songtool: looks at, renders, writes out as text and plays any module file in
// the packed layout the intro plays.
//
//   songtool check FILE
//   songtool info FILE
//   songtool text FILE
//   songtool render FILE [--wav OUT.wav] [--oplog OUT.txt] [--seconds S] [--rate HZ]
//   songtool play [FILE]
//
// Every command first checks the file against the limits the player relies
// on (the size limit among them: songfile::kLargestModule) and refuses a bad
// one with a one-line reason. Exit status (common/exit_status.h): 0 done; 1 an
// output could not be written; 2 bad arguments, or a file that cannot be read
// or is refused.
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "assets/data.h"
#include "audio/resampler.h"
#include "audio/wav_writer.h"
#include "common/command_line.h"
#include "common/exit_status.h"
#include "common/input_file.h"
#include "common/output_file.h"
#include "tools/songpack/live_play.h"
#include "tools/songpack/module.h"
#include "tools/songpack/module_text.h"
#include "tools/songpack/oplog.h"
#include "tools/songpack/play.h"

namespace {

constexpr double kLongestRenderSeconds = 3600;
constexpr const char* kShippedSong = "the shipped song";
constexpr int kOutputFailed = common::kExitOutputFailed;

int fail(const std::string& what, int status) {
    fprintf(stderr, "songtool: %s\n", what.c_str());
    return status;
}

bool writeOut(const std::string& path, const std::string& text) {
    std::string error;
    if (common::writeWholeFile(path, text, error)) return true;
    fail(error, 0);
    return false;
}

struct Loaded {
    std::vector<uint8_t> bytes;
    songfile::Module module;
};

// Reads and checks `path` ("" = the shipped song); false once it has said why not.
bool load(const std::string& path, Loaded& out) {
    if (path.empty()) {
        out.bytes.assign(songImage, songImage + sizeof songImage);
    } else {
        std::string bytes, error;
        if (!common::readFile(path, songfile::kLargestModule, bytes, error,
                              "the most the intro's player holds (its copy of the song on the "
                              "near heap)")) {
            fail(error, 0);
            return false;
        }
        out.bytes.assign(bytes.begin(), bytes.end());
    }
    songfile::LoadResult loaded = songfile::loadModule(out.bytes);
    if (!loaded.module) {
        fail((path.empty() ? kShippedSong : path) + ": refused: " + loaded.error, 0);
        return false;
    }
    out.module = std::move(*loaded.module);
    return true;
}

struct RenderOptions {
    std::string wav;
    std::string oplog;
    double seconds = 60;
    int rate = 0;
};

std::vector<int16_t> resampled(const std::vector<int16_t>& samples, int rate) {
    audio::Resampler resampler(songplay::chipRateHz(), rate, audio::ResamplerQuality::best);
    resampler.push(samples.data(), samples.size());
    resampler.finish();
    std::vector<int16_t> out(resampler.available());
    out.resize(resampler.pull(out.data(), out.size()));
    return out;
}

// Both outputs are opened before the song plays and put in place together:
// one that cannot be written leaves the other as it was.
int render(const std::string& path, const Loaded& song, const RenderOptions& r) {
    std::string error;
    audio::WavWriter wav;
    common::OutputFile oplog;
    const uint32_t wavRate =
        r.rate ? uint32_t(r.rate) : static_cast<uint32_t>(songplay::chipRateHz() + 0.5);
    if (!r.wav.empty() && !wav.open(r.wav, wavRate)) return fail(wav.error(), kOutputFailed);
    if (!r.oplog.empty() && !oplog.open(r.oplog, error)) return fail(error, kOutputFailed);
    songplay::PlayOptions options;
    options.seconds = r.seconds;
    options.keepSamples = !r.wav.empty();
    options.logWrites = !r.oplog.empty();
    const songplay::PlayResult played = songplay::playModule(song.bytes, options);
    if (!played.ok) return fail(path + ": cannot play: " + played.error, common::kExitUsage);
    if (oplog.isOpen()) oplog.write(songplay::oplogText(path, played));
    if (wav.isOpen()) {
        const std::vector<int16_t> samples =
            r.rate ? resampled(played.samples, r.rate) : played.samples;
        if (!wav.write(samples.data(), samples.size()) || !wav.complete()) {
            return fail(wav.error(), kOutputFailed);
        }
    }
    if (!common::commitTogether({&wav.output(), &oplog}, error)) return fail(error, kOutputFailed);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A closed pipe is a failed output (exit 1), not a silent death.
    signal(SIGPIPE, SIG_IGN);
    CLI::App app(
        "Checks a module file in the intro's packed layout against every limit its player relies "
        "on, and refuses a bad one with the reason; shows, renders, writes out and plays it.",
        "songtool");
    app.require_subcommand(1);
    app.footer(
        "Exit status: 0 done, 1 an output could not be written, 2 bad arguments or a file that "
        "cannot be read or is refused.");
    std::string path;
    RenderOptions r;
    auto fileArgument = [&path](CLI::App* command) {
        command->add_option("FILE", path, "a module file ('-' = standard input)")
            ->required()
            ->check(common::notEmpty());
    };
    CLI::App* check = app.add_subcommand("check", "say whether the file is playable");
    fileArgument(check);
    CLI::App* info = app.add_subcommand(
        "info", "print its structure: header, instruments, order list, patterns, tracks");
    fileArgument(info);
    CLI::App* text = app.add_subcommand(
        "text", "print it in the song notation that songpack packs back to the same bytes");
    fileArgument(text);
    CLI::App* renderCommand = app.add_subcommand(
        "render", "play it through the intro's player and our OPL2 emulation on the emulated PC");
    fileArgument(renderCommand);
    renderCommand
        ->add_option("--wav", r.wav,
                     "16-bit mono WAV at the chip's rate (49716 Hz) or resampled to --rate")
        ->check(common::notEmpty());
    renderCommand
        ->add_option("--oplog", r.oplog,
                     "every register write and timer divisor with the player's tick")
        ->check(common::notEmpty());
    renderCommand->add_option("--seconds", r.seconds, "of virtual time (default 60)")
        ->check(common::finiteNumber(0, kLongestRenderSeconds, false, " of seconds"));
    renderCommand->add_option("--rate", r.rate, "resample the WAV to HZ")
        ->check(CLI::Range(8000, 192000));
    CLI::App* play = app.add_subcommand(
        "play",
        "play it in real time through the sound card, showing order, pattern and row; Space "
        "pauses, Escape or q quits");
    play->add_option("FILE", path, "a module file (default: the shipped song)")
        ->check(common::notEmpty());
    renderCommand->callback([&r] {
        common::refuseSharedOutputs({{"--wav", r.wav}, {"--oplog", r.oplog}});
    });
    common::parseCommandLine(app, argc, argv);
    if (*renderCommand && r.wav.empty() && r.oplog.empty()) {
        fprintf(stderr, "songtool: render wants --wav OUT.wav or --oplog OUT.txt (or both)\n");
        return common::kExitUsage;
    }

    Loaded song;
    if (!load(path, song)) return common::kExitUsage;
    const std::string name = path.empty() ? kShippedSong : path;
    const songfile::Module& m = song.module;
    if (*check) {
        char line[200];
        snprintf(line, sizeof line,
                 "%s: playable: %zu bytes (at most %zu), %d order entries, %zu patterns, %d "
                 "track records\n",
                 name.c_str(), m.size, songfile::kLargestModule, m.songLength, m.patterns.size(),
                 m.trackCount);
        return writeOut("-", line) ? 0 : common::kExitOutputFailed;
    }
    if (*info) {
        std::ostringstream out;
        songfile::printModule(m, out);
        return writeOut("-", out.str()) ? 0 : common::kExitOutputFailed;
    }
    if (*text) {
        const songtext::TextResult written = songtext::moduleText(m, song.bytes);
        if (!written.ok)
            return fail(name + ": cannot be written as text: " + written.error, common::kExitUsage);
        return writeOut("-", written.text) ? 0 : common::kExitOutputFailed;
    }
    if (*renderCommand) return render(name, song, r);
    return songplay::playLive(name, song.bytes, m);
}
