// The emulated PC on a thread of its own (the intro's CPU), paced in real
// time by the sound card's queue, or by the clock when there is no sound.
// It posts the monitor's picture to the window only when it changed, and
// takes the window's key presses as a keyboard's.
#pragma once

#include <stdint.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "audio/sound_device.h"
#include "host/window/picture.h"
#include "pc/emu/machine.h"

namespace host {

class EmulatedPc {
  public:
    struct Settings {
        emu::MachineOptions machine;
        audio::SoundDevice* audio = nullptr;  // null: silent, paced by the clock
        bool rawChipOutput = false;
        bool exitAtEnd = false;      // no DOS screen after the intro's end
        std::function<void()> wake;  // called on this thread when a picture or the end is posted
    };
    // What the thread cost, for --report.
    struct Cost {
        double cpuSeconds = 0;
        double wallSeconds = 0;
        uint64_t retraces = 0;
        uint64_t picturesPosted = 0;
        uint64_t sleeps = 0;
    };

    // The sound queue is kept this far ahead of what plays, and the machine
    // sleeps once it is this much further ahead.
    static constexpr double kAudioLeadSeconds = 0.025;
    static constexpr double kSlackSeconds = 0.010;

    explicit EmulatedPc(Settings settings);
    ~EmulatedPc();  // waits for the thread
    EmulatedPc(const EmulatedPc&) = delete;
    EmulatedPc& operator=(const EmulatedPc&) = delete;

    void start();

    // ---- the window's side, from its thread ------------------------------
    void keyChange(emu::Key key, bool pressed);
    // The window is gone: Escape is held and the exit sequence runs unpaced.
    void close() { closing_ = true; }
    bool closing() const { return closing_; }
    // Stops the program where it is, unseen and without its exit sequence;
    // at DOS's prompt, ends the wait there.
    void stop() { machine_.requestHalt(); }
    // The intro has ended and DOS waits at its prompt, the screen as it left it.
    bool atPrompt() const { return atPrompt_; }
    bool finished() const { return finished_; }
    // The latest picture, when one was posted since the last call.
    bool takePicture(Frame& into);

    // ---- after finished() ------------------------------------------------
    void join();
    const emu::Machine::RunResult& result() const { return result_; }
    const std::string& standardOutput() const { return machine_.standardOutput(); }
    const Cost& cost() const { return cost_; }

  private:
    struct KeyChange {
        emu::Key key;
        bool pressed;
    };

    void run();

    Settings settings_;
    emu::Machine machine_;
    std::thread thread_;
    emu::Machine::RunResult result_{};
    Cost cost_;

    std::mutex lock_;  // guards what follows it
    Frame picture_;
    bool pictureFresh_ = false;
    std::deque<KeyChange> keys_;

    std::atomic<bool> closing_{false};
    std::atomic<bool> atPrompt_{false};
    std::atomic<bool> finished_{false};
};

}  // namespace host
