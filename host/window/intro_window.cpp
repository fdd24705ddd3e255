// introplay: the intro in a window. The intro runs on the emulated PC on a thread
// of its own (emulated_pc.h); this thread owns the window, shows each new
// picture and turns key presses into scancodes.
#include <SDL.h>
#include <errno.h>
#include <math.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/sound_device.h"
#include "common/exit_status.h"
#include "host/intro_data.h"
#include "host/run_end.h"
#include "host/time_of_day.h"
#include "host/window/display_lost.h"
#include "host/window/emulated_pc.h"
#include "host/window/folder_watch.h"
#include "host/window/screen.h"
#include "host/window/sdl_keys.h"
#include "host/window/window_options.h"

namespace {

using host::WindowOptions;

Uint32 wakeEvent = 0;

void wakeWindow() {
    SDL_Event e{};
    e.type = wakeEvent;
    SDL_PushEvent(&e);
}

// SDL_Quit last, after everything made through SDL is gone.
struct SdlSession {
    ~SdlSession() { SDL_Quit(); }
};

using Clock = std::chrono::steady_clock;

// ---- set-up -------------------------------------------------------------------

emu::MachineOptions machineOptions(const WindowOptions& options) {
    emu::MachineOptions machine;
    if (options.seed) {
        machine.timeOfDay = *options.seed;
    } else {
        machine.timeOfDay = host::timeOfDayFromClock();
    }
    return machine;
}

// SDL's video; false (having said why) when there is no display.
bool openVideo(std::string& error) {
    // With neither an X nor a Wayland display named, only a Linux console's
    // own display is left to try, and the others would only add noise.
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY") && !getenv("SDL_VIDEODRIVER")) {
        SDL_setenv("SDL_VIDEODRIVER", "kmsdrm", 1);
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // SDL falls back on drivers that show nothing; unless someone asked for
    // one by name, that is no display.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (!strcmp(driver, "offscreen") || !strcmp(driver, "dummy")) &&
        !getenv("SDL_VIDEODRIVER")) {
        error = std::string("only SDL's ") + driver + " driver";
        return false;
    }
    return true;
}

void sayNoDisplay(const std::string& error) {
    fprintf(stderr, "introplay: no display available (%s); introcap records the intro instead\n",
            error.c_str());
}

std::unique_ptr<audio::SoundDevice> openSound(const WindowOptions& options) {
    if (!options.sound) return nullptr;
    std::string error;
    std::unique_ptr<audio::SoundDevice> audio = audio::SoundDevice::open(error);
    if (!audio) fprintf(stderr, "introplay: no sound (%s); running silently\n", error.c_str());
    return audio;
}

std::unique_ptr<host::EmulatedPc> startPc(const WindowOptions& options, audio::SoundDevice* audio,
                                          std::vector<uint8_t> area) {
    emu::MachineOptions machine = machineOptions(options);
    machine.dataArea = std::move(area);
    auto pc = std::make_unique<host::EmulatedPc>(host::EmulatedPc::Settings{
        machine, audio, options.rawChipOutput, options.exitAtEnd, wakeWindow});
    pc->start();
    return pc;
}

// ---- run ----------------------------------------------------------------------

struct WindowRun {
    Clock::time_point started;                    // the program's start
    std::optional<Clock::duration> firstPicture;  // after the start
};

// One event of the window. At DOS's prompt, after the intro, a key or the
// window's close ends the program.
void handleEvent(const SDL_Event& e, host::Screen& screen, host::EmulatedPc& pc) {
    const bool quit = e.type == SDL_QUIT ||
                      (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE);
    if (quit && pc.atPrompt()) {
        pc.stop();
    } else if (quit) {
        // The sound queued so far plays out (emulated_pc.cpp) while the
        // hidden intro runs its exit sequence.
        pc.close();
        screen.hide();
    } else if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && !pc.closing()) {
        const bool altEnter =
            e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT);
        if (altEnter && e.type == SDL_KEYDOWN && !e.key.repeat) {
            screen.toggleFullscreen();
            return;
        }
        // The emulated keyboard repeats a held key itself.
        if (e.key.repeat || altEnter) return;
        if (pc.atPrompt()) {
            if (e.type == SDL_KEYDOWN) pc.stop();
            return;
        }
        if (const auto key = host::pcKeyOf(e.key.keysym.scancode)) {
            pc.keyChange(*key, e.type == SDL_KEYDOWN);
        }
    } else if (e.type == SDL_WINDOWEVENT && !pc.closing() &&
               (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
        screen.redraw();
    }
}

// What --watch needs to start the intro again.
struct Restarts {
    const WindowOptions& options;
    audio::SoundDevice* audio;
    host::FolderWatch* watch;  // null: no --watch
};

// The folder changed: the intro starts again on its new data, or, the change
// refused, runs on as it is with the first refusal in the title.
void rebuild(const Restarts& restarts, host::Screen& screen,
             std::unique_ptr<host::EmulatedPc>& pc) {
    host::IntroData data = host::loadIntroData(restarts.options.kitDir);
    if (!data.refusals.empty()) {
        for (const std::string& r : data.refusals) fprintf(stderr, "%s\n", r.c_str());
        screen.setTitle(data.refusals.front());
        return;
    }
    pc->stop();
    pc->join();
    pc.reset();
    pc = startPc(restarts.options, restarts.audio, std::move(data.area));
    screen.setTitle(data.name);
    fprintf(stderr, "introplay: %s changed; the intro starts again\n",
            restarts.options.kitDir.c_str());
}

// The window's event loop, until the emulated PC's program has ended.
WindowRun runWindow(host::Screen& screen, std::unique_ptr<host::EmulatedPc>& pcOwned,
                    const Restarts& restarts, Clock::time_point started) {
    WindowRun run{started, {}};
    host::Frame picture;
    while (!pcOwned->finished()) {
        if (restarts.watch && !pcOwned->closing() && restarts.watch->changed()) {
            rebuild(restarts, screen, pcOwned);
        }
        host::EmulatedPc& pc = *pcOwned;
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, 50)) continue;
        do {
            handleEvent(e, screen, pc);
        } while (SDL_PollEvent(&e));
        if (pc.takePicture(picture) && !pc.closing()) {
            screen.show(picture);
            if (!run.firstPicture) run.firstPicture = Clock::now() - run.started;
        }
    }
    pcOwned->join();
    return run;
}

// ---- report -------------------------------------------------------------------

void printReport(const WindowOptions& options, const host::Screen& screen,
                 const host::EmulatedPc& pc, const WindowRun& run,
                 const audio::SoundDevice* audio) {
    if (options.report) {
        const host::EmulatedPc::Cost& c = pc.cost();
        const double firstMs =
            run.firstPicture ? std::chrono::duration<double, std::milli>(*run.firstPicture).count()
                             : -1;
        fprintf(
            stderr,
            "introplay: first picture %.1f ms after the start\n"
            "introplay: presenter %s; %llu retraces, %llu pictures posted, %u shown\n"
            "introplay: emulated PC thread %.3f s CPU in %.3f s (%.2f%% of a core), %llu sleeps\n",
            firstMs, screen.presenter().c_str(), static_cast<unsigned long long>(c.retraces),
            static_cast<unsigned long long>(c.picturesPosted), screen.picturesShown(), c.cpuSeconds,
            c.wallSeconds, c.wallSeconds > 0 ? 100 * c.cpuSeconds / c.wallSeconds : 0.0,
            static_cast<unsigned long long>(c.sleeps));
    }
    if (audio && options.audioReport) {
        fprintf(stderr,
                "introplay: sound at %d Hz, device buffer %d samples (%.1f ms), queue kept at "
                "%.1f ms; lowest %.1f ms; %d underruns\n",
                audio->deviceRateHz(), audio->deviceBufferSamples(),
                1000.0 * audio->deviceBufferSamples() / audio->deviceRateHz(),
                1000 * host::EmulatedPc::kAudioLeadSeconds, 1000 * audio->lowestSeconds(),
                audio->underruns());
    }
}

// The credit lines the intro printed, then the exit status.
int finish(const host::EmulatedPc& pc) {
    const std::string& text = pc.standardOutput();
    // A closed pipe is a failed write like any other, not a silent death.
    signal(SIGPIPE, SIG_IGN);
    if ((!text.empty() && fwrite(text.data(), 1, text.size(), stdout) != text.size()) ||
        fflush(stdout) != 0) {
        fprintf(stderr, "introplay: cannot write the standard output: %s\n", strerror(errno));
        return common::kExitOutputFailed;
    }
    const host::RunEnding ending = host::runEnding(pc.result(), INFINITY);
    if (!ending.message.empty()) fprintf(stderr, "introplay: %s\n", ending.message.c_str());
    return ending.status;
}

}  // namespace

int main(int argc, char** argv) {
    const Clock::time_point started = Clock::now();
    WindowOptions options = host::parseWindowOptions(argc, argv);
    host::IntroData data = host::loadIntroData(options.kitDir);
    for (const std::string& r : data.refusals) fprintf(stderr, "%s\n", r.c_str());
    if (!data.refusals.empty()) return common::kExitUsage;
    options.title = data.name;

    SdlSession sdl;
    std::string error;
    if (!openVideo(error)) {
        sayNoDisplay(error);
        return common::kExitNoDisplay;
    }
    host::exitDistinctlyWhenTheDisplayIsLost();
    wakeEvent = SDL_RegisterEvents(1);
    std::unique_ptr<audio::SoundDevice> audio = openSound(options);

    std::unique_ptr<host::FolderWatch> watch;
    if (options.watch) {
        watch = std::make_unique<host::FolderWatch>(options.kitDir);
        if (!watch->watching()) {
            fprintf(stderr, "introplay: cannot watch %s\n", watch->error().c_str());
            return common::kExitUsage;
        }
    }

    // The PC powers on while the window opens: its first pictures wait in
    // the mailbox.
    std::unique_ptr<host::EmulatedPc> pc = startPc(options, audio.get(), std::move(data.area));
    std::unique_ptr<host::Screen> screen = host::Screen::open(options, error);
    if (!screen) {
        pc->stop();
        sayNoDisplay(error);
        return common::kExitNoDisplay;
    }
    const WindowRun run = runWindow(*screen, pc, {options, audio.get(), watch.get()}, started);

    printReport(options, *screen, *pc, run, audio.get());
    audio.reset();
    screen.reset();
    return finish(*pc);
}
