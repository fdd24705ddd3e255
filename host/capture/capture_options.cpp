/*
 * Builds the settings of a capture run from the command line and refuses combinations that cannot
 * work before the run starts. The add functions register their options on one CLI::App, tied by
 * reference to one CaptureOptions: plain values are stored by the library, while key scripts and
 * frame lists are parsed in callbacks as they are met. When parsing ends, the app's callback runs
 * checkTogether for the rules that span several options. Refusals raised here are thrown as
 * CLI::ValidationError, and the time limit is derived last, from the final number of seconds.
 */
#include "host/capture/capture_options.h"

#include <cmath>

#include "audio/wav_writer.h"
#include "common/command_line.h"
#include "common/exit_status.h"
#include "common/input_file.h"
#include "host/capture/frame_list.h"
#include "host/time_of_day.h"

namespace host {

namespace {

// Far more than any script a person writes (a hundred thousand events).
constexpr size_t kMostScriptBytes = size_t(4) << 20;

std::string exitStatuses() {
    using namespace common;
    return exitStatusHelp({kExitDone, kExitIntroFailed, kExitUsage, kExitDidNotEnd,
                           kExitMachineFault, kExitOutputFailed});
}

// A run that nothing ends before the time limit and whose sound cannot fit
// in a WAV file is refused before it starts, not hours into it.
void refuseWavPastItsSize(const CaptureOptions& o) {
    // Without --wav there is no file to outgrow, however long the run.
    if (o.wavPath.empty()) return;
    // A rate of 0 means that --wav-rate was not given, so the sound keeps the chip's own rate. At
    // 192000 Hz, 16-bit mono takes 384000 bytes a second and 4 GiB last about 11184 seconds, well
    // below the 86400 that bound --max-seconds.
    const double rate = o.wavRate ? o.wavRate : emu::kOplSampleRateHz;
    const double most = double(audio::kWavMostSamples) / rate;
    if (o.maxSeconds <= most) return;
    for (const KeyEvent& e : o.keys.events) {
        // One scripted press of this key is enough to let the run start, since it may end the
        // intro early; when the press comes is not looked at.
        if (e.action == KeyEvent::Action::press && e.key == emu::Key{0x01, false}) return;
    }
    char why[200];
    // The limit is rounded down so that the number suggested is itself accepted: for 43195.7
    // seconds, plain %.0f would print 43196, which the check above refuses again.
    snprintf(why, sizeof why,
             "--wav: %g seconds of sound at %.0f Hz pass the 4 GiB a WAV file holds; nothing "
             "ends the intro before --max-seconds, so give at most %.0f (or a lower --wav-rate)",
             o.maxSeconds, rate, std::floor(most));
    throw CLI::ValidationError(why);
}

void addScript(const std::string& text, const std::string& source, KeyScript& keys) {
    std::string error;
    if (!parseKeyScript(text, source, keys, error)) throw CLI::ValidationError(error);
}

// The machine and what runs on it.
void addMachineOptions(CLI::App& app, CaptureOptions& o) {
    app.add_option("--seed", o.machine.timeOfDay,
                   "BIOS time of day at power-on, which seeds the intro's random choices")
        ->check(CLI::Range(0u, kLastTimeOfDay))
        ->default_str("0");
    app.add_option("--kit", o.kitDir, "run the intro of a kit folder's sources (introkit's rules)")
        ->type_name("DIR")
        ->check(common::notEmpty());
    app.add_flag_callback(
        "--no-opl", [&o] { o.machine.oplPresent = false; },
        "no sound chip: the AdLib ports float (status FFh)");
    app.add_option("--near-heap", o.machine.nearHeapBytes,
                   "near heap the intro may take (as in INTRO.EXE)")
        ->type_name("BYTES")
        ->check(CLI::Range(1u, 1u << 20))
        ->capture_default_str();
    app.add_option("--stdout-capacity", o.machine.stdoutCapacity,
                   "standard output takes this much, then reports a full disk")
        ->type_name("BYTES")
        ->check(CLI::Range(int64_t(0), int64_t(1) << 30));
}

// Each --keys and --key as it comes, so that line numbers and the order of
// events at the same moment follow the command line.
void addScriptOptions(CLI::App& app, CaptureOptions& o, int& scriptLines) {
    // trigger_on_parse runs the callback as each --keys is met. Without it CLI11 would hold the
    // values back until the whole line is read, and scripts could no longer interleave with --key
    // lines in the order given.
    app.add_option_function<std::string>(
           "--keys",
           [&o](const std::string& path) {
               std::string text, error;
               if (!common::readFile(path, kMostScriptBytes, text, error,
                                     "more than any key script")) {
                   throw CLI::ValidationError("--keys: cannot read the key script " + error);
               }
               addScript(text, path, o.keys);
           },
           "a script of key events (see the README); repeatable")
        ->type_name("FILE")
        ->check(CLI::ExistingFile)
        ->trigger_on_parse();
    app.add_option_function<std::string>(
           "--key",
           [&o, &scriptLines](const std::string& line) {
               // The counter gives each line its own source name, "--key 1" for the first, "--key
               // 2" for the next. It belongs to the caller because this lambda runs only later,
               // during parsing.
               addScript(line, "--key " + std::to_string(++scriptLines), o.keys);
           },
           "one script line, e.g. \"at 6s press Escape\"; repeatable")
        ->type_name("LINE")
        ->trigger_on_parse();
    app.add_option("--max-seconds", o.maxSeconds, "stop the intro after S seconds of virtual time")
        ->type_name("S")
        ->check(common::finiteNumber(0, 86400, true, " of seconds"))
        ->capture_default_str();
}

// Every --frames, resolved together once all are read (checkTogether).
void addFrameOptions(CLI::App& app, CaptureOptions& o, std::vector<FrameRange>& frameRanges) {
    // Repeated lists gather in the same vector and are only checked for syntax here.
    app.add_option_function<std::string>(
           "--frames",
           [&frameRanges](const std::string& list) {
               std::string error;
               if (!parseFrameRanges(list, frameRanges, error)) {
                   throw CLI::ValidationError("--frames: " + error);
               }
           },
           "retraces whose frames to write as PNG: 300,400-420,900-990/10")
        ->type_name("LIST")
        ->trigger_on_parse();
    app.add_option("--png-dir", o.pngDir, "folder for the frames: DIR/frame-00300.png")
        ->check(common::notEmpty() & common::directoryOrMissing())
        ->capture_default_str();
    app.add_flag_callback(
        "--png-smallest", [&o] { o.pngSize = PngSize::smallest; },
        "compress the frames as far as zlib goes (slower; the same pixels)");
}

void addOutputOptions(CLI::App& app, CaptureOptions& o) {
    app.add_option("--stdout", o.stdoutPath, "the intro's standard output (- = ours)")
        ->type_name("FILE")
        ->check(common::notEmpty())
        ->capture_default_str();
    app.add_option("--summary", o.summaryPath, "what the machine saw, as 'name: value' lines")
        ->type_name("FILE")
        ->check(common::notEmpty());
    app.add_option("--oplog", o.oplogPath,
                   "OPL register writes: '<crystal periods> <register> <value>'")
        ->type_name("FILE")
        ->check(common::notEmpty());
    app.add_option("--dro", o.droPath, "OPL register writes in the DRO v2 capture format")
        ->type_name("FILE")
        ->check(common::notEmpty());
    // The option is kept in a variable so that --wav-rate can name it in needs(): a rate without
    // --wav is refused.
    CLI::Option* wav =
        app.add_option("--wav", o.wavPath, "the sound, 16-bit mono at the chip's 49716 Hz")
            ->type_name("FILE")
            ->check(common::notEmpty());
    app.add_option("--wav-rate", o.wavRate, "resample the WAV to HZ")
        ->type_name("HZ")
        ->check(CLI::Range(8000, 192000))
        ->needs(wav);
    app.add_option("--video", o.videoPath, "a video with sound (MP4, needs ffmpeg)")
        ->type_name("FILE")
        ->check(common::notEmpty());
    app.add_option("--hold-end", o.holdEndSeconds,
                   "after the intro's end, the video (and --frames past the end) show the DOS "
                   "screen for S seconds more; 0 for none")
        ->type_name("S")
        ->check(common::finiteNumber(0, 60, false, " of seconds"))
        ->capture_default_str();
    app.add_flag("--raw-chip-output", o.rawChipOutput,
                 "the chip's own samples in --wav and --video, without the card's DC-blocking "
                 "output stage");
}

// What only the options together can say.
void checkTogether(CaptureOptions& o, const std::vector<FrameRange>& frameRanges) {
    std::string error;
    // Without any --frames the set is left as it was, so no frames are asked for by mistake
    // through an empty list.
    if (!frameRanges.empty() && !frameSet(frameRanges, o.frames, error)) {
        throw CLI::ValidationError("--frames: " + error);
    }
    // Standard output carries the intro's text unless --stdout sends it
    // elsewhere; a binary output mixed into it would be neither.
    const std::pair<const char*, const std::string*> binary[] = {
        {"--wav", &o.wavPath}, {"--dro", &o.droPath}, {"--video", &o.videoPath}};
    for (const auto& [name, path] : binary) {
        // Both sides must be "-" for a refusal: --wav - together with --stdout text.txt passes.
        // The text outputs --summary and --oplog are left to the general comparison below.
        if (*path == "-" && o.stdoutPath == "-") {
            throw CLI::ValidationError(std::string(name) +
                                       ": standard output carries the intro's own; give "
                                       "--stdout a file to have it here");
        }
    }
    // Comes after the loop so that a binary output on standard output gets the advice about
    // --stdout first.
    common::refuseSharedOutputs({{"--stdout", o.stdoutPath},
                                 {"--summary", o.summaryPath},
                                 {"--oplog", o.oplogPath},
                                 {"--dro", o.droPath},
                                 {"--wav", o.wavPath},
                                 {"--video", o.videoPath}});
    // Needs the whole key script and the final rate and time limit, so it cannot be a check on
    // --wav alone.
    refuseWavPastItsSize(o);
}

}  // namespace

CaptureOptions parseCaptureOptions(int argc, char** argv) {
    CaptureOptions o;
    CLI::App app("Runs the intro on the emulated PC in virtual time, without a window.",
                 "introcap");
    app.footer(exitStatuses());
    app.get_formatter()->column_width(34);
    // The callbacks hold references to these two and to the options, so all of them have to live
    // in this function until parseCommandLine has returned.
    int scriptLines = 0;
    std::vector<FrameRange> frameRanges;
    addMachineOptions(app, o);
    addScriptOptions(app, o, scriptLines);
    addFrameOptions(app, o, frameRanges);
    addOutputOptions(app, o);
    // CLI11 calls this at the end of a successful parse, so a refusal from checkTogether leaves by
    // the same route as a malformed option.
    app.callback([&o, &frameRanges] { checkTogether(o, frameRanges); });
    common::parseCommandLine(app, argc, argv);
    // Seconds become crystal periods here, with the fraction of a period cut off. It has to follow
    // the parse, which may replace the default in maxSeconds.
    o.machine.timeLimit = static_cast<emu::Time>(o.maxSeconds * emu::kCrystalHz);
    return o;
}

}  // namespace host
