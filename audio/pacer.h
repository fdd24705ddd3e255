// Keeps an emulated PC in step with real time, the one way every real-time
// player does it: the sound it renders goes to the device in steps of a few
// milliseconds, and the device's queue paces the machine, which sleeps while
// the queue holds more than `leadSeconds`. Without a device the wall clock
// paces it. Either way it sleeps only once it is more than `slackSeconds`
// ahead, all of it in one sleep: a wake costs more than the emulation of
// that long.
#pragma once

#include <stdint.h>

#include <chrono>
#include <vector>

#include "audio/sound_device.h"
#include "pc/emu/adlib.h"

namespace audio {

class Pacer {
  public:
    // How often the machine's time is held against the queue or the clock.
    static constexpr emu::Time kStep = emu::fromMilliseconds(1);
    struct Settings {
        double leadSeconds = 0.025;
        double slackSeconds = 0.010;
    };
    // `device` null: silent, paced by the wall clock from now on.
    Pacer(SoundDevice* device, Settings settings);

    // Called as virtual time passes (every platform call will do): hands the
    // card's sound to the device and sleeps while the machine is ahead.
    void timePassed(emu::Adlib& card, emu::Time now);
    // The end of the sound: what is left of it, faded out (emu::Adlib's
    // takeFadeOut), and then the device's queue played to its last sample,
    // waiting at most `mostSeconds`. Nothing more goes to the device after it.
    void finish(emu::Adlib& card, emu::Time now, double mostSeconds);
    // The machine stood still for `pause` of wall time (a paused player):
    // without a device, it is not to catch up.
    void stoodStill(std::chrono::steady_clock::duration pause) { started_ += pause; }

    uint64_t sleeps() const { return sleeps_; }

  private:
    SoundDevice* device_;
    Settings settings_;
    std::chrono::steady_clock::time_point started_;
    emu::Time lastPaced_ = 0;
    emu::Time lastSound_ = 0;
    std::vector<int16_t> samples_;
    uint64_t sleeps_ = 0;
    bool finished_ = false;
};

}  // namespace audio
