#include "host/window/emulated_pc.h"

#include <pthread.h>
#include <time.h>

#include <chrono>
#include <optional>
#include <vector>

#include "audio/card_output.h"
#include "host/program.h"
#include "intro/main.h"
#include "pc/emu/opl2/opl2.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

// How often the thread looks at the window's keys and the sound queue, in
// the emulated PC's time.
constexpr emu::Time kPacingStep = emu::fromMilliseconds(1);
constexpr emu::Time kAudioStep = emu::fromMilliseconds(2);
// How far the emulated PC may run ahead of its target before it sleeps, all
// of it in one sleep: a wake costs more than the emulation of this long.
constexpr double kSlackSeconds = 0.010;

constexpr emu::Key kEscape{0x01};

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// With no audio device nobody keeps the sound: the chip's timers alone move on.
emu::MachineOptions withSoundKept(emu::MachineOptions options, bool kept) {
    options.soundKept = kept;
    return options;
}

}  // namespace

EmulatedPc::EmulatedPc(Settings settings)
    : settings_(std::move(settings)),
      machine_(withSoundKept(settings_.machine, settings_.audio != nullptr), makeOplChip()) {
    machine_.adlib().logWrites(false);
    machine_.adlib().keepSamples(settings_.audio != nullptr);
}

EmulatedPc::~EmulatedPc() {
    join();
}

void EmulatedPc::start() {
    thread_ = std::thread([this] { run(); });
}

void EmulatedPc::join() {
    if (thread_.joinable()) thread_.join();
}

void EmulatedPc::keyChange(emu::Key key, bool pressed) {
    std::lock_guard<std::mutex> hold(lock_);
    keys_.push_back(KeyChange{key, pressed});
}

bool EmulatedPc::takePicture(Frame& into) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!pictureFresh_) return false;
    into = picture_;
    pictureFresh_ = false;
    return true;
}

void EmulatedPc::run() {
    pthread_setname_np(pthread_self(), "emulated-pc");
    const auto started = Clock::now();
    const double cpuAtStart = threadCpuSeconds();
    Frame posted;  // the picture the window was last sent
    emu::Time lastPaced = 0;
    emu::Time lastAudio = 0;
    bool escapeHeld = false;
    std::optional<audio::CardOutput> card;
    if (settings_.audio && !settings_.rawChipOutput) card.emplace(opl2::Chip::kSampleRateHz);
    std::vector<int16_t> samples;

    machine_.onRetrace = [&](uint64_t n) {
        if (closing_ || !posted.capture(machine_.vga(), machine_.memory(), n)) return;
        {
            std::lock_guard<std::mutex> hold(lock_);
            picture_ = posted;
            pictureFresh_ = true;
        }
        ++cost_.picturesPosted;
        settings_.wake();
    };
    machine_.onTimePassed = [&](emu::Time now) {
        if (now - lastPaced < kPacingStep) return;
        lastPaced = now;
        {
            std::lock_guard<std::mutex> hold(lock_);
            for (const KeyChange& k : keys_) {
                if (k.pressed) {
                    machine_.keyboard().press(k.key, now);
                } else {
                    machine_.keyboard().release(k.key, now);
                }
            }
            keys_.clear();
        }
        if (closing_) {
            // Held, as a person would: the exit sequence runs as fast as it can.
            if (!escapeHeld) machine_.keyboard().press(kEscape, now);
            escapeHeld = true;
            return;
        }
        AudioOut* audio = settings_.audio;
        double ahead = 0;
        if (audio) {
            if (now - lastAudio >= kAudioStep) {
                lastAudio = now;
                samples.clear();
                machine_.adlib().takeSamples(now, samples);
                if (card) card->process(samples.data(), samples.size());
                audio->push(samples.data(), samples.size());
            }
            // The sound card's clock paces the machine.
            ahead = audio->bufferedSeconds() - kAudioLeadSeconds;
        } else {
            ahead =
                emu::toSeconds(now) - std::chrono::duration<double>(Clock::now() - started).count();
        }
        if (ahead > kSlackSeconds) {
            ++cost_.sleeps;
            std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
        }
    };
    result_ = machine_.run([] { introMain(); });
    // What the intro leaves on the screen stays, the cursor blinking and the
    // sound card settling, until the window has seen enough.
    if (result_.end == emu::Machine::RunResult::End::exited && !closing_ && !settings_.exitAtEnd) {
        atPrompt_ = true;
        settings_.wake();
        machine_.waitAtPrompt(emu::kNever);
    }
    cost_.retraces = machine_.retraces();
    cost_.cpuSeconds = threadCpuSeconds() - cpuAtStart;
    cost_.wallSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    finished_ = true;
    settings_.wake();
}

}  // namespace host
