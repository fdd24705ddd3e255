// The host's sound device (SDL2) as the emulated card's speaker: samples at the OPL2's own rate go
// in, a band-limited resampler takes them to the device's rate when the device will not take the
// chip's, and the device plays them from its queue.
#pragma once

#include <SDL.h>
#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/resampler.h"

namespace audio {

class SoundDevice {
  public:
    // Null, with `error` saying why, when there is no audio device.
    static std::unique_ptr<SoundDevice> open(std::string& error);
    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Takes samples at the chip's rate (49716 Hz).
    void push(const int16_t* samples, size_t count);
    // Sound queued for the device and not yet played.
    double bufferedSeconds() const;
    void pause();
    // Plays out everything pushed (what the resampler holds too) and returns
    // once the device has had its last sample, or after `mostSeconds`.
    void drain(double mostSeconds);

    int deviceRateHz() const { return rateHz_; }
    int deviceBufferSamples() const { return bufferSamples_; }
    // Times the queue ran dry after playing began, and its lowest level.
    int underruns() const { return underruns_; }
    double lowestSeconds() const { return lowestSeconds_; }

  private:
    SoundDevice(SDL_AudioDeviceID device, int rateHz, int bufferSamples);

    SDL_AudioDeviceID device_;
    std::unique_ptr<Resampler> resampler_;  // null: the device takes the chip's rate
    std::vector<int16_t> out_;
    int rateHz_;
    int bufferSamples_;
    bool started_ = false;
    int underruns_ = 0;
    double lowestSeconds_ = 1e9;
};

}  // namespace audio
