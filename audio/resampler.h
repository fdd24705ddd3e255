// From the chip's rate to the audio device's: a band-limited resampler
// (libsamplerate's sinc filters) with a streaming interface. Push 16-bit mono
// samples at the input rate as they are rendered, pull samples at the output
// rate as the device asks for them.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <vector>

namespace audio {

enum class ResamplerQuality {
    fastest,  // SRC_SINC_FASTEST: passband to 80 % of the output Nyquist
    medium,   // SRC_SINC_MEDIUM_QUALITY: to 90 %
    best,     // SRC_SINC_BEST_QUALITY: to 97 %, slow
};

class Resampler {
  public:
    // A resampler from inputRateHz to outputRateHz (each 8 kHz..768 kHz).
    Resampler(double inputRateHz, double outputRateHz,
              ResamplerQuality quality = ResamplerQuality::medium);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    // Filters `count` input samples; their output becomes available (less the
    // filter's delay, which stays inside until more input or finish()).
    void push(const int16_t* samples, size_t count);
    // No more input: the filter's remaining output becomes available.
    void finish();

    // Output samples waiting to be pulled.
    size_t available() const { return output_.size() - readAt_; }
    // Moves up to `maxSamples` waiting output samples to `out`, as floats in
    // [-1, 1) or as 16-bit samples (rounded, held to range); returns how many.
    size_t pull(float* out, size_t maxSamples);
    size_t pull(int16_t* out, size_t maxSamples);

  private:
    void process(const float* in, size_t count, bool endOfInput);
    void compact();

    struct State;
    std::unique_ptr<State> state_;
    double ratio_;
    std::vector<float> input_;
    std::vector<float> output_;
    size_t readAt_ = 0;
    bool finished_ = false;
};

}  // namespace audio
