#include "audio/resampler.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace audio {
namespace {

constexpr float kInt16Scale = 32768.0f;
constexpr size_t kOutputMargin = 64;  // output room beyond the rate ratio, per call

int converterOf(ResamplerQuality quality) {
    switch (quality) {
        case ResamplerQuality::fastest:
            return SRC_SINC_FASTEST;
        case ResamplerQuality::best:
            return SRC_SINC_BEST_QUALITY;
        case ResamplerQuality::medium:
            break;
    }
    return SRC_SINC_MEDIUM_QUALITY;
}

}  // namespace

struct Resampler::State {
    SRC_STATE* src = nullptr;
    ~State() {
        if (src) src_delete(src);
    }
};

Resampler::Resampler(double inputRateHz, double outputRateHz, ResamplerQuality quality)
    : state_(std::make_unique<State>()), ratio_(outputRateHz / inputRateHz) {
    if (!src_is_valid_ratio(ratio_)) throw std::invalid_argument("resampling ratio out of range");
    int error = 0;
    state_->src = src_new(converterOf(quality), 1, &error);
    if (!state_->src)
        throw std::runtime_error(std::string("libsamplerate: ") + src_strerror(error));
}

Resampler::~Resampler() = default;

// Runs the filter over `count` input samples until it has taken all of them.
void Resampler::process(const float* in, size_t count, bool endOfInput) {
    compact();
    for (;;) {
        const size_t room = size_t(std::ceil(count * ratio_)) + kOutputMargin;
        const size_t at = output_.size();
        output_.resize(at + room);
        SRC_DATA data{};
        data.data_in = in;
        data.input_frames = long(count);
        data.data_out = output_.data() + at;
        data.output_frames = long(room);
        data.src_ratio = ratio_;
        data.end_of_input = endOfInput ? 1 : 0;
        const int error = src_process(state_->src, &data);
        if (error) throw std::runtime_error(std::string("libsamplerate: ") + src_strerror(error));
        output_.resize(at + size_t(data.output_frames_gen));
        in += data.input_frames_used;
        count -= size_t(data.input_frames_used);
        // At the end of input the filter may need several calls to drain.
        if (count == 0 && (!endOfInput || data.output_frames_gen == 0)) break;
    }
}

void Resampler::push(const int16_t* samples, size_t count) {
    if (finished_ || count == 0) return;
    input_.resize(count);
    for (size_t i = 0; i < count; ++i) input_[i] = samples[i] / kInt16Scale;
    process(input_.data(), count, false);
}

void Resampler::finish() {
    if (finished_) return;
    finished_ = true;
    // libsamplerate wants an input pointer even when there is no input.
    const float none = 0;
    process(&none, 0, true);
}

// Drops the output already pulled once it is the larger part of the buffer.
void Resampler::compact() {
    if (readAt_ == 0 || readAt_ < output_.size() / 2) return;
    output_.erase(output_.begin(), output_.begin() + long(readAt_));
    readAt_ = 0;
}

size_t Resampler::pull(float* out, size_t maxSamples) {
    const size_t n = std::min(maxSamples, available());
    std::copy_n(output_.begin() + long(readAt_), n, out);
    readAt_ += n;
    return n;
}

size_t Resampler::pull(int16_t* out, size_t maxSamples) {
    const size_t n = std::min(maxSamples, available());
    for (size_t i = 0; i < n; ++i) {
        const float scaled = std::round(output_[readAt_ + i] * kInt16Scale);
        out[i] = int16_t(std::clamp(scaled, -32768.0f, 32767.0f));
    }
    readAt_ += n;
    return n;
}

}  // namespace audio
