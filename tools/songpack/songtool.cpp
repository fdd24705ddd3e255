// songtool: looks at, renders, writes out as text and plays any module file in
// the packed layout the intro plays.
//
//   songtool check FILE [--strict]
//   songtool info FILE
//   songtool text FILE [--raw-instruments]
//   songtool render FILE [--wav OUT.wav] [--oplog OUT.txt] [--seconds S] [--rate HZ]
//                        [--raw-chip-output]
//   songtool play [FILE] [--from ORDER[:ROW]] [--watch]
//
// FILE is a module or a song source, which is packed first. Every command
// first checks the module against the limits the player relies on (the size limit among them:
// songfile::kLargestModule) and refuses a bad one with a one-line reason. Exit status
// (common/exit_status.h): 0 done; 6 an output could not be written; 2 bad arguments, or a file that
// cannot be read or is refused.
#include <signal.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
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
#include "pc/emu/clock.h"
#include "tools/songpack/module.h"
#include "tools/songpack/module_text.h"
#include "tools/songpack/oplog.h"
#include "tools/songpack/play.h"
#include "tools/songpack/play_session.h"
#include "tools/songpack/song_input.h"
#include "tools/songpack/song_text.h"

namespace {

constexpr double kLongestRenderSeconds = 3600;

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

using Loaded = songtool::Song;

// Reads, packs if a source, and checks `path` ("" = the shipped song); false
// once it has said why not.
bool load(const std::string& path, Loaded& out) {
    std::string error;
    if (songtool::loadSong(path, out, error)) return true;
    fputs(error.c_str(), stderr);
    return false;
}

struct RenderOptions {
    std::string wav;
    std::string oplog;
    double seconds = 60;
    int rate = 0;
    bool rawChipOutput = false;
};

std::vector<int16_t> resampled(const std::vector<int16_t>& samples, int rate) {
    audio::Resampler resampler(emu::kOplSampleRateHz, rate, audio::ResamplerQuality::best);
    resampler.push(samples.data(), samples.size());
    resampler.finish();
    std::vector<int16_t> out(resampler.available());
    out.resize(resampler.pull(out.data(), out.size()));
    return out;
}

// Both outputs are opened before the song plays and put in place together:
// one that cannot be written leaves the other as it was.
int render(const std::string& path, const Loaded& song, const RenderOptions& r) {
    constexpr int kOutputFailed = common::kExitOutputFailed;
    std::string error;
    audio::WavWriter wav;
    common::OutputFile oplog;
    const uint32_t wavRate = r.rate ? uint32_t(r.rate) : emu::kOplNominalRateHz;
    if (!r.wav.empty() && !wav.open(r.wav, wavRate)) return fail(wav.error(), kOutputFailed);
    if (!r.oplog.empty() && !oplog.open(r.oplog, error)) return fail(error, kOutputFailed);
    songplay::PlayOptions options;
    options.seconds = r.seconds;
    options.keepSamples = !r.wav.empty();
    options.logWrites = !r.oplog.empty();
    options.rawChipOutput = r.rawChipOutput;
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

// The check's verdict: the warnings, then "playable" unless --strict
// refuses them.
// As many warnings as songpack shows errors, the rest counted.
void printWarnings(const Loaded& song, bool strict) {
    const size_t shown = std::min(song.warnings.size(), songtext::kMostErrorsKept);
    for (size_t i = 0; i < shown; ++i) {
        const std::string& w = song.warnings[i];
        const size_t at = w.find(": ", song.name.size()) + 2;
        fprintf(stderr, "%s%s%s\n", w.substr(0, at).c_str(),
                strict ? "" : "warning: ", w.substr(at).c_str());
    }
    if (song.warnings.size() > shown) {
        fprintf(stderr, "%s: %zu more %s\n", song.name.c_str(), song.warnings.size() - shown,
                strict ? "errors" : "warnings");
    }
}

int check(const Loaded& song, bool strict) {
    printWarnings(song, strict);
    if (strict && !song.warnings.empty()) {
        return fail(song.name + ": refused: " + std::to_string(song.warnings.size()) +
                        " values outside their ranges (--strict)",
                    common::kExitUsage);
    }
    const songfile::Module& m = song.module;
    char line[300];
    snprintf(line, sizeof line,
             "%s: playable: %zu bytes (at most %zu), %d order entries, %zu patterns, %d "
             "track records%s\n",
             song.name.c_str(), m.size, songfile::kLargestModule, m.songLength, m.patterns.size(),
             m.trackCount, song.fromSource ? " (the source packed as songpack packs it)" : "");
    return writeOut("-", line) ? 0 : common::kExitOutputFailed;
}

int text(const Loaded& song, bool raw) {
    songtext::TextOptions options;
    options.rawInstruments = raw;
    const songtext::TextResult written = songtext::moduleText(song.module, song.bytes, options);
    if (!written.ok) {
        return fail(song.name + ": cannot be written as text: " + written.error,
                    common::kExitUsage);
    }
    return writeOut("-", written.text) ? 0 : common::kExitOutputFailed;
}

struct Options {
    std::string path;
    bool strict = false;
    bool rawInstruments = false;
    RenderOptions render;
    std::string from;
    songplay::SessionOptions play;
};

struct Commands {
    CLI::App* check;
    CLI::App* info;
    CLI::App* text;
    CLI::App* render;
    CLI::App* play;
};

void addRender(CLI::App* render, RenderOptions& r) {
    render
        ->add_option("--wav", r.wav,
                     "16-bit mono WAV at the chip's rate (49716 Hz) or resampled to --rate")
        ->check(common::notEmpty());
    render
        ->add_option("--oplog", r.oplog,
                     "every register write and timer divisor with the player's tick")
        ->check(common::notEmpty());
    render->add_option("--seconds", r.seconds, "of virtual time (default 60)")
        ->check(common::finiteNumber(0, kLongestRenderSeconds, false, " of seconds"));
    render->add_option("--rate", r.rate, "resample the WAV to HZ")->check(CLI::Range(8000, 192000));
    render->add_flag("--raw-chip-output", r.rawChipOutput,
                     "the chip's own samples in the WAV, without the card's output stage");
    render->callback([&r] {
        common::refuseSharedOutputs({{"--wav", r.wav}, {"--oplog", r.oplog}});
    });
}

Commands defineCommands(CLI::App& app, Options& o) {
    auto fileArgument = [&o](CLI::App* command) {
        command
            ->add_option("FILE", o.path,
                         "a module file or a song source, which it packs first ('-' = standard "
                         "input)")
            ->required()
            ->check(common::notEmpty());
    };
    Commands c{};
    c.check = app.add_subcommand(
        "check", "say whether the file is playable, and warn of values outside their ranges");
    fileArgument(c.check);
    c.check->add_flag("--strict", o.strict, "refuse the values it would warn of");
    c.info = app.add_subcommand(
        "info", "print its structure: header, instruments, order list, patterns, tracks");
    fileArgument(c.info);
    c.text = app.add_subcommand(
        "text", "print it in the song notation that songpack packs back to the same bytes");
    fileArgument(c.text);
    c.text->add_flag("--raw-instruments", o.rawInstruments,
                     "instruments as their 11 register bytes instead of named fields");
    c.render = app.add_subcommand(
        "render", "play it through the intro's player and our OPL2 emulation on the emulated PC");
    fileArgument(c.render);
    addRender(c.render, o.render);
    c.play = app.add_subcommand(
        "play",
        "play it in real time through the sound card with a tracker's view of the playing rows; "
        "Space pauses, Escape or q quits, 1-9 mute or unmute a channel, shifted 1-9 hear it "
        "alone, 0 all channels");
    c.play->add_option("FILE", o.path, "a module file or a song source (default: the shipped song)")
        ->check(common::notEmpty());
    c.play->add_option("--from", o.from,
                       "start at ORDER or ORDER:ROW, in the state playing from the top leaves "
                       "there");
    c.play->add_flag("--watch", o.play.watch,
                     "pack FILE again whenever it is saved and go on at the same order and row "
                     "with it (a broken edit is shown, the last good song goes on)");
    // For the reload benchmark (scripts/bench/song-reload.py): when each
    // reload was noticed, put in, and first heard from.
    c.play->add_option("--reload-log", o.play.reloadLog)->group("");
    return c;
}

int play(const Loaded& song, Options& o) {
    if (o.play.watch && o.path.empty())
        return fail("play --watch wants a FILE", common::kExitUsage);
    if (!o.from.empty()) {
        songplay::Position at;
        std::string error;
        if (!songplay::parsePosition(o.from, at, error))
            return fail("--from: " + error, common::kExitUsage);
        if (at.order >= song.module.songLength) {
            return fail("--from: order " + std::to_string(at.order) + ": the song has " +
                            std::to_string(song.module.songLength) + " order entries",
                        common::kExitUsage);
        }
        o.play.from = at;
    }
    printWarnings(song, false);
    return songplay::playSession(song, o.path, o.play);
}

}  // namespace

int main(int argc, char** argv) {
    // A closed pipe is a failed output (exit 1), not a silent death.
    signal(SIGPIPE, SIG_IGN);
    CLI::App app(
        "Checks a module file in the intro's packed layout (or a song source, packed first) "
        "against every limit its player relies on, and refuses a bad one with the reason; "
        "shows, renders, writes out and plays it.",
        "songtool");
    app.require_subcommand(1);
    app.footer(
        common::exitStatusHelp({common::kExitDone, common::kExitOutputFailed, common::kExitUsage}));
    Options o;
    const Commands c = defineCommands(app, o);
    common::parseCommandLine(app, argc, argv);
    if (*c.render && o.render.wav.empty() && o.render.oplog.empty()) {
        fprintf(stderr, "songtool: render wants --wav OUT.wav or --oplog OUT.txt (or both)\n");
        return common::kExitUsage;
    }

    Loaded song;
    if (!load(o.path, song)) return common::kExitUsage;
    if (*c.check) return check(song, o.strict);
    if (*c.info) {
        std::ostringstream out;
        songfile::printModule(song.module, out);
        return writeOut("-", out.str()) ? 0 : common::kExitOutputFailed;
    }
    if (*c.text) return text(song, o.rawInstruments);
    if (*c.render) return render(song.name, song, o.render);
    return play(song, o);
}
