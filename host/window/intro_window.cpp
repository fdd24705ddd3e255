// intro: the intro in a window. The intro runs on a thread of its own (its
// CPU) on the emulated PC, paced in real time; this thread owns the window,
// shows each frame the VGA completes and turns key presses into scancodes.
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/exit_status.h"
#include "host/program.h"
#include "host/window/audio_out.h"
#include "host/window/sdl_keys.h"
#include "intro/main.h"
#include "pc/emu/machine.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kUsage[] =
    "usage: intro [--scale N] [--fullscreen] [--no-sound] [--seed N] [--audio-report]\n"
    "Shows the intro in a window. Escape ends it; so does closing the window.\n"
    "Alt+Enter switches between window and full screen. --audio-report prints the\n"
    "sound's latency and underruns at the end.\n";

constexpr int kDefaultScale = 3;
// The exit status that tells the run script there is no display to show on.
using common::kExitNoDisplay;
constexpr emu::Time kPacingStep = emu::fromMilliseconds(1);
constexpr emu::Time kAudioStep = emu::fromMilliseconds(2);
constexpr double kAudioLeadSeconds = 0.025;

struct KeyChange {
    emu::Key key;
    bool pressed;
};

// What the two threads share.
struct Mailbox {
    std::mutex lock;
    std::vector<uint8_t> frame = std::vector<uint8_t>(emu::Vga::kFrameBytes * 3);
    bool frameFresh = false;
    std::deque<KeyChange> keys;
    std::atomic<bool> closing{false};
    std::atomic<bool> finished{false};
};

Uint32 wakeEvent = 0;

void wakeWindow() {
    SDL_Event e{};
    e.type = wakeEvent;
    SDL_PushEvent(&e);
}

// The intro's thread: the emulated PC in real time.
emu::Machine::RunResult runIntro(emu::Machine& machine, Mailbox& mailbox, AudioOut* audio) {
    const auto start = Clock::now();
    emu::Time lastPaced = 0;
    emu::Time lastAudio = 0;
    std::vector<int16_t> samples;
    bool escapeHeld = false;

    machine.onRetrace = [&](uint64_t) {
        {
            std::lock_guard<std::mutex> hold(mailbox.lock);
            machine.vga().renderRgb(mailbox.frame.data());
            mailbox.frameFresh = true;
        }
        wakeWindow();
    };
    machine.onTimePassed = [&](emu::Time now) {
        if (now - lastPaced < kPacingStep) return;
        lastPaced = now;
        {
            std::lock_guard<std::mutex> hold(mailbox.lock);
            for (const auto& k : mailbox.keys) {
                if (k.pressed) {
                    machine.keyboard().press(k.key, now);
                } else {
                    machine.keyboard().release(k.key, now);
                }
            }
            mailbox.keys.clear();
        }
        if (mailbox.closing) {
            // The window is gone: hold Escape and let the exit sequence run
            // as fast as it can.
            if (!escapeHeld) machine.keyboard().press(emu::Key{0x01}, now);
            escapeHeld = true;
            return;
        }
        if (audio) {
            if (now - lastAudio >= kAudioStep) {
                lastAudio = now;
                samples.clear();
                machine.adlib().takeSamples(now, samples);
                audio->push(samples.data(), samples.size());
            }
            // The sound card's clock paces the machine: stay a little ahead of it.
            while (audio->bufferedSeconds() > kAudioLeadSeconds && !mailbox.closing) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        } else {
            const auto due =
                start + std::chrono::nanoseconds(static_cast<int64_t>(emu::toSeconds(now) * 1e9));
            std::this_thread::sleep_until(due);
        }
    };
    return machine.run([] { introMain(); });
}

void placePicture(SDL_Renderer* renderer, SDL_Texture* texture) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    // Mode 13h fills a 4:3 screen: its pixels are 1.2 times as tall as wide.
    SDL_Rect at{0, 0, w, h};
    if (w * 3 > h * 4) {
        at.w = h * 4 / 3;
        at.x = (w - at.w) / 2;
    } else {
        at.h = w * 3 / 4;
        at.y = (h - at.h) / 2;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &at);
    SDL_RenderPresent(renderer);
}

}  // namespace

int main(int argc, char** argv) {
    int scale = kDefaultScale;
    bool fullscreen = false;
    bool sound = true;
    bool seeded = false;
    bool audioReport = false;
    emu::MachineOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            fputs(kUsage, stdout);
            return 0;
        } else if (a == "--scale" && i + 1 < argc) {
            scale = atoi(argv[++i]);
            if (scale < 1 || scale > 8) {
                fprintf(stderr, "intro: --scale wants 1 to 8\n");
                return 2;
            }
        } else if (a == "--fullscreen") {
            fullscreen = true;
        } else if (a == "--audio-report") {
            audioReport = true;
        } else if (a == "--no-sound") {
            sound = false;
        } else if (a == "--seed" && i + 1 < argc) {
            options.timeOfDay = static_cast<uint32_t>(strtoul(argv[++i], nullptr, 10) % 0x1800B0);
            seeded = true;
        } else {
            fprintf(stderr, "intro: unknown option '%s'\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    if (!seeded) {
        // The emulated BIOS counts the time of day from the host's clock, so the
        // intro's random choices differ from run to run as on a PC.
        const auto since = std::chrono::system_clock::now().time_since_epoch();
        const auto secondsToday =
            std::chrono::duration_cast<std::chrono::seconds>(since).count() % 86400;
        options.timeOfDay = static_cast<uint32_t>(secondsToday * 182 / 10);
    }

    // With neither an X nor a Wayland display named, only a Linux console's
    // own display is left to try, and the others would only add noise.
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY") && !getenv("SDL_VIDEODRIVER")) {
        SDL_setenv("SDL_VIDEODRIVER", "kmsdrm", 1);
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "intro: no display available (%s); introcap records the intro instead\n",
                SDL_GetError());
        return kExitNoDisplay;
    }
    // SDL falls back on drivers that show nothing; unless someone asked for
    // one by name, that is no display.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = getenv("SDL_VIDEODRIVER");
    if (driver && (!strcmp(driver, "offscreen") || !strcmp(driver, "dummy")) && !asked) {
        fprintf(stderr,
                "intro: no display available (only SDL's %s driver); introcap records "
                "the intro instead\n",
                driver);
        SDL_Quit();
        return kExitNoDisplay;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_Window* window = SDL_CreateWindow(
        "BROVEN intro", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * scale, 240 * scale,
        SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                     emu::Vga::kWidth, emu::Vga::kHeight)
                 : nullptr;
    if (!texture) {
        fprintf(stderr, "intro: no display available (%s); introcap records the intro instead\n",
                SDL_GetError());
        SDL_Quit();
        return kExitNoDisplay;
    }
    wakeEvent = SDL_RegisterEvents(1);

    std::unique_ptr<AudioOut> audio;
    if (sound) {
        std::string error;
        audio = AudioOut::open(error);
        if (!audio) fprintf(stderr, "intro: no sound (%s); running silently\n", error.c_str());
    }

    options.soundKept = audio != nullptr;
    emu::Machine machine(options, host::makeOplChip());
    machine.adlib().logWrites(false);
    machine.adlib().keepSamples(audio != nullptr);
    Mailbox mailbox;
    emu::Machine::RunResult result{};
    std::thread cpu([&] {
        result = runIntro(machine, mailbox, audio.get());
        mailbox.finished = true;
        wakeWindow();
    });

    std::vector<uint8_t> shown(emu::Vga::kFrameBytes * 3);
    std::vector<uint8_t> onScreen(emu::Vga::kFrameBytes * 3);
    while (!mailbox.finished) {
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, 50)) continue;
        do {
            if (e.type == SDL_QUIT ||
                (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
                mailbox.closing = true;
                SDL_HideWindow(window);
                if (audio) audio->pause();
            } else if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && !mailbox.closing) {
                const bool altEnter =
                    e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT);
                if (altEnter && e.type == SDL_KEYDOWN && !e.key.repeat) {
                    const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                    continue;
                }
                // The emulated keyboard repeats a held key itself.
                if (e.key.repeat || altEnter) continue;
                if (const auto key = host::pcKeyOf(e.key.keysym.scancode)) {
                    std::lock_guard<std::mutex> hold(mailbox.lock);
                    mailbox.keys.push_back(KeyChange{*key, e.type == SDL_KEYDOWN});
                }
            } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                placePicture(renderer, texture);
            }
        } while (SDL_PollEvent(&e));
        bool fresh = false;
        {
            std::lock_guard<std::mutex> hold(mailbox.lock);
            if (mailbox.frameFresh) {
                shown.swap(mailbox.frame);
                mailbox.frameFresh = false;
                fresh = true;
            }
        }
        // Most frames of a standing pair are the frame before: only a change is
        // worth the upload and the scaling.
        if (fresh && !mailbox.closing && shown != onScreen) {
            onScreen = shown;
            SDL_UpdateTexture(texture, nullptr, shown.data(), emu::Vga::kWidth * 3);
            placePicture(renderer, texture);
        }
    }
    cpu.join();
    if (audio && audioReport) {
        fprintf(stderr,
                "intro: sound at %d Hz, device buffer %d samples (%.1f ms), queue kept at "
                "%.1f ms; lowest %.1f ms; %d underruns\n",
                audio->deviceRateHz(), audio->deviceBufferSamples(),
                1000.0 * audio->deviceBufferSamples() / audio->deviceRateHz(),
                1000 * kAudioLeadSeconds, 1000 * audio->lowestSeconds(), audio->underruns());
    }
    audio.reset();
    SDL_Quit();

    fwrite(machine.standardOutput().data(), 1, machine.standardOutput().size(), stdout);
    switch (result.end) {
        case emu::Machine::RunResult::End::exited:
            return result.exitCode;
        case emu::Machine::RunResult::End::faulted:
            fprintf(stderr, "intro: the emulated PC stopped: %s\n", result.fault.c_str());
            return common::kExitMachineFault;
        default:
            return common::kExitDidNotEnd;
    }
}
