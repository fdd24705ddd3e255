/*
 * Plays 16-bit mono sound on SDL's default output through SDL's queue. open() takes whatever rate
 * the device settles on, and the constructor adds a resampler only when that differs from the
 * wanted one. push() converts if need be and queues, noting first how low the queue had fallen.
 * drain() ends the sound by flushing the resampler, which takes no more input after it.
 */
#include "audio/sound_device.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "pc/emu/clock.h"

namespace audio {

namespace {

// The chip's own rate (49716 Hz, 2 ppm fast): a device that takes it plays
// the samples as they are, and only one that insists on its own rate costs a
// resampler here.
constexpr int kWantedRateHz = static_cast<int>(emu::kOplNominalRateHz);
constexpr int kBufferSamples = 256;  // 5.1 ms a device buffer at 49716 Hz

}  // namespace

std::unique_ptr<SoundDevice> SoundDevice::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kWantedRateHz;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kBufferSamples;
    // Only the rate may differ from what was asked; SDL itself converts format and channels, so
    // push() can count on 16-bit mono.
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_PauseAudioDevice(device, 0);
    return std::unique_ptr<SoundDevice>(new SoundDevice(device, have.freq, have.samples));
}

SoundDevice::SoundDevice(SDL_AudioDeviceID device, int rateHz, int bufferSamples)
    : device_(device),
      resampler_(rateHz == kWantedRateHz
                     ? nullptr
                     : std::make_unique<Resampler>(emu::kOplSampleRateHz, rateHz,
                                                   ResamplerQuality::fastest)),
      rateHz_(rateHz),
      bufferSamples_(bufferSamples) {}

SoundDevice::~SoundDevice() {
    SDL_CloseAudioDevice(device_);
}

void SoundDevice::push(const int16_t* samples, size_t count) {
    // Measured before the new samples go in, when the queue is at its lowest, and before the
    // empty-count return, so a push of nothing still counts. Until the first samples are queued,
    // an empty queue is no underrun.
    const double queued = bufferedSeconds();
    if (started_) {
        if (queued == 0) ++underruns_;
        if (queued < lowestSeconds_) lowestSeconds_ = queued;
    }
    if (count == 0) return;
    if (resampler_) {
        resampler_->push(samples, count);
        out_.resize(resampler_->available());
        count = resampler_->pull(out_.data(), out_.size());
        samples = out_.data();
    }
    if (count > 0) {
        SDL_QueueAudio(device_, samples, static_cast<Uint32>(count * sizeof(int16_t)));
        started_ = true;
    }
}

double SoundDevice::bufferedSeconds() const {
    // Two bytes a mono sample: at 49716 Hz, 1024 queued bytes are 512 samples, 10.3 ms. What the
    // resampler holds is not in it.
    return SDL_GetQueuedAudioSize(device_) / (2.0 * rateHz_);
}

void SoundDevice::pause() {
    SDL_PauseAudioDevice(device_, 1);
}

void SoundDevice::drain(double mostSeconds) {
    if (resampler_) {
        resampler_->finish();
        out_.resize(resampler_->available());
        const size_t n = resampler_->pull(out_.data(), out_.size());
        if (n > 0) SDL_QueueAudio(device_, out_.data(), static_cast<Uint32>(n * sizeof(int16_t)));
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>(mostSeconds));
    while (bufferedSeconds() > 0 && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The device's own buffer still holds the last samples the queue gave it.
    const Clock::time_point played =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(2.0 * bufferSamples_ / rateHz_));
    // Two device buffers, 10.3 ms for 256 samples at 49716 Hz, but not past the caller's limit.
    std::this_thread::sleep_until(std::min(played, until));
}

}  // namespace audio
