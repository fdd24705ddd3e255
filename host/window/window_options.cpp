#include "host/window/window_options.h"

#include <map>

#include "common/command_line.h"
#include "host/time_of_day.h"

namespace host {

WindowOptions parseWindowOptions(int argc, char** argv) {
    WindowOptions o;
    CLI::App app(
        "Shows the intro in a window. Escape ends it; so does closing the window. Then\n"
        "the DOS screen it leaves stays until a key or the window's close.\n"
        "Alt+Enter switches between window and full screen.",
        "introplay");
    app.add_option("--scale", o.scale, "window size: N times 320x240")
        ->check(CLI::Range(1, 8))
        ->capture_default_str();
    app.add_flag("--fullscreen", o.fullscreen, "start in full screen");
    bool noSound = false;
    app.add_flag("--no-sound", noSound, "run silently");
    app.add_flag("--raw-chip-output", o.rawChipOutput,
                 "play the chip's own samples, without the sound card's output stage");
    uint32_t seed = 0;
    CLI::Option* seedOption =
        app.add_option("--seed", seed,
                       "BIOS time of day at power-on, in ticks (default: the host's clock)")
            ->check(CLI::Range(uint32_t{0}, kLastTimeOfDay));
    app.add_option("--kit", o.kitDir, "run the intro of a kit folder's sources (introkit's rules)")
        ->type_name("DIR")
        ->check(common::notEmpty());
    std::string watchDir;
    CLI::Option* watchOption =
        app.add_option("--watch", watchDir,
                       "run a kit folder's intro and start it again on its sources' every change; "
                       "a refused change shows its first refusal in the title")
            ->type_name("DIR")
            ->check(common::notEmpty())
            ->excludes("--kit");
    const std::map<std::string, Presenter> presenters{
        {"auto", Presenter::automatic}, {"gpu", Presenter::gpu}, {"blit", Presenter::blit}};
    std::string presenter = "auto";
    app.add_option("--renderer", presenter,
                   "auto: a GPU renderer when there is a GPU, else our own blit")
        ->check(CLI::IsMember({"auto", "gpu", "blit"}))
        ->capture_default_str();
    app.add_flag("--exit-at-end", o.exitAtEnd,
                 "end with the intro, without showing the DOS screen it leaves until a key");
    app.add_flag("--audio-report", o.audioReport,
                 "print the sound's latency and underruns at the end");
    app.add_flag("--report", o.report,
                 "print at the end what the window and the emulated PC cost (and --audio-report)");
    app.footer(common::exitStatusHelp(
        {common::kExitDone, common::kExitIntroFailed, common::kExitUsage, common::kExitMachineFault,
         common::kExitNoDisplay, common::kExitOutputFailed, common::kExitDisplayLost}));
    common::parseCommandLine(app, argc, argv);
    o.sound = !noSound;
    o.presenter = presenters.at(presenter);
    if (seedOption->count() > 0) o.seed = seed;
    if (o.report) o.audioReport = true;
    if (watchOption->count() > 0) {
        o.kitDir = watchDir;
        o.watch = true;
    }
    return o;
}

}  // namespace host
