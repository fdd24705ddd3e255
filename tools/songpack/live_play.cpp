#include "tools/songpack/live_play.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "audio/pacer.h"
#include "audio/sound_device.h"
#include "common/exit_status.h"
#include "pc/emu/machine.h"
#include "player/state.h"
#include "tools/songpack/play.h"

namespace songplay {

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kAudioLeadSeconds = 0.05;
constexpr double kSlackSeconds = 0.010;
constexpr emu::Time kPollStep = emu::fromMilliseconds(10);
constexpr char kEscape = 0x1B;

std::atomic<bool> stopSignalled{false};

void onStopSignal(int) {
    stopSignalled = true;
}

// The terminal in character mode (no echo, no line editing; Ctrl+C still a
// signal) for as long as this lives, and the stop signals turned into a flag.
class Terminal {
  public:
    Terminal() {
        struct sigaction quit {};
        quit.sa_handler = onStopSignal;
        sigemptyset(&quit.sa_mask);
        for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &quit, nullptr);
        if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved_) == 0) {
            struct termios raw = saved_;
            raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
            raw.c_cc[VMIN] = 0;
            raw.c_cc[VTIME] = 0;
            restore_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
        }
    }
    ~Terminal() {
        if (restore_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // The keys typed since the last call, without waiting.
    std::string keys() {
        std::string typed;
        while (open_) {
            struct pollfd in {
                STDIN_FILENO, POLLIN, 0
            };
            if (poll(&in, 1, 0) <= 0) break;
            char buffer[64];
            const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) {
                open_ = n < 0 && errno == EINTR;  // the end of a pipe: no more keys
                break;
            }
            typed.append(buffer, size_t(n));
        }
        return typed;
    }

  private:
    struct termios saved_ {};
    bool restore_ = false;
    bool open_ = true;
};

// What the keys typed mean: quit, and how often pause was toggled. A lone
// Escape quits; an escape sequence (an arrow key: ESC [ A) does not.
struct Typed {
    bool quit = false;
    int pauses = 0;
};
Typed meaning(const std::string& keys) {
    Typed t;
    for (size_t i = 0; i < keys.size(); ++i) {
        const char key = keys[i];
        if (key == kEscape && i + 1 < keys.size() && (keys[i + 1] == '[' || keys[i + 1] == 'O')) {
            i += 2;
            while (i < keys.size() && !(keys[i] >= 0x40 && keys[i] <= 0x7E)) ++i;
            continue;
        }
        if (key == 'q' || key == 'Q' || key == kEscape) t.quit = true;
        if (key == ' ') ++t.pauses;
    }
    return t;
}

}  // namespace

int playLive(const std::string& name, std::span<const uint8_t> bytes,
             const songfile::Module& module, double seconds) {
    Terminal terminal;
    std::string error;
    std::unique_ptr<audio::SoundDevice> audio = audio::SoundDevice::open(error);
    if (!audio)
        fprintf(stderr, "songtool: no sound device (%s); playing silently\n", error.c_str());
    const bool live = isatty(STDOUT_FILENO);
    printf("playing %s: %d order entries; Space pauses, Escape or q quits\n", name.c_str(),
           module.songLength);
    fflush(stdout);

    audio::Pacer pacer(audio.get(), {kAudioLeadSeconds, kSlackSeconds});
    emu::Time lastPoll = 0;
    bool paused = false, quit = false;
    int shownOrder = -1, shownRow = -1;
    auto show = [&](const PlayerState& s) {
        const int order = s.orderPos;
        if (order == shownOrder && (!live || s.row == shownRow)) return;
        const int pattern = order < songfile::kOrderEntries ? module.orders[order] : 0;
        if (live) {
            printf("\r\033[Korder %3d/%d  pattern %3d  row %2d%s", order, module.songLength,
                   pattern, s.row, paused ? "  (paused)" : "");
        } else {
            printf("order %d/%d pattern %d row %d\n", order, module.songLength, pattern, s.row);
        }
        fflush(stdout);
        shownOrder = order;
        shownRow = s.row;
    };

    PlayOptions options;
    options.seconds = seconds;
    options.keepSamples = audio != nullptr;
    options.onTimePassed = [&](emu::Machine& machine, const PlayerState* state) {
        const emu::Time now = machine.now();
        if (now - lastPoll >= kPollStep) {
            lastPoll = now;
            const Typed typed = meaning(terminal.keys());
            quit = quit || typed.quit || stopSignalled;
            if (typed.pauses % 2) {
                paused = !paused;
                shownRow = -1;
            }
            if (state) show(*state);
            // Paused: the machine waits here, and the sound card runs dry.
            const auto pausedAt = Clock::now();
            while (paused && !quit && !stopSignalled) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                const Typed more = meaning(terminal.keys());
                quit = more.quit;
                if (more.pauses % 2) paused = false;
                if (!paused && state) {
                    shownRow = -1;
                    show(*state);
                }
            }
            pacer.stoodStill(Clock::now() - pausedAt);
        }
        if (quit || stopSignalled) return false;
        pacer.timePassed(machine.adlib(), now);
        return true;
    };
    const PlayResult played = playModule(bytes, options);
    if (live) printf("\n");
    if (!played.ok) {
        fprintf(stderr, "songtool: %s: cannot play: %s\n", name.c_str(), played.error.c_str());
        return common::kExitUsage;
    }
    printf("stopped after %llu timer ticks\n", static_cast<unsigned long long>(played.ticks));
    return 0;
}

}  // namespace songplay
