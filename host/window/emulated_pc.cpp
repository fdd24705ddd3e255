#include "host/window/emulated_pc.h"

#include <pthread.h>
#include <time.h>

#include <chrono>

#include "audio/pacer.h"
#include "intro/main.h"
#include "pc/emu/opl2_chip.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

constexpr emu::Key kEscape{0x01};
// The most the end of the sound may keep the program waiting for the device.
constexpr double kMostDrainSeconds = 0.5;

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
      machine_(withSoundKept(settings_.machine, settings_.audio != nullptr), emu::makeOpl2Chip()) {
    machine_.adlib().logWrites(false);
    machine_.adlib().keepSamples(settings_.audio != nullptr);
    machine_.adlib().rawChipOutput(settings_.rawChipOutput);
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
    emu::Time lastKeys = 0;
    bool escapeHeld = false;
    audio::Pacer pacer(settings_.audio, {kAudioLeadSeconds, kSlackSeconds});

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
        if (now - lastKeys < audio::Pacer::kStep) return;
        lastKeys = now;
        {
            std::lock_guard<std::mutex> hold(lock_);
            for (const KeyChange& k : keys_) machine_.keyboard().change(k.key, k.pressed, now);
            keys_.clear();
        }
        if (closing_ && !escapeHeld) {
            // The sound fades over the card's next few milliseconds, the
            // intro playing on in them; then Escape, held as a person would:
            // the exit sequence runs as fast as it can, unheard, once the
            // sound queued so far has played.
            machine_.adlib().fadeFrom(now);
            if (machine_.adlib().fadeOver()) {
                machine_.keyboard().press(kEscape, now);
                pacer.finish(machine_.adlib(), now, kMostDrainSeconds);
                machine_.adlib().keepSamples(false);
                escapeHeld = true;
            }
        }
        if (escapeHeld) return;
        pacer.timePassed(machine_.adlib(), now);
    };
    result_ = machine_.run([] { introMain(); });
    // What the intro leaves on the screen stays, the cursor blinking and the
    // sound card settling, until the window has seen enough.
    if (result_.end == emu::Machine::RunResult::End::exited && !closing_ && !settings_.exitAtEnd) {
        atPrompt_ = true;
        settings_.wake();
        machine_.waitAtPrompt(emu::kNever);
    }
    pacer.finish(machine_.adlib(), machine_.now(), kMostDrainSeconds);
    cost_.retraces = machine_.retraces();
    cost_.sleeps = pacer.sleeps();
    cost_.cpuSeconds = threadCpuSeconds() - cpuAtStart;
    cost_.wallSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    finished_ = true;
    settings_.wake();
}

}  // namespace host
