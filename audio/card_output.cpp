#include "audio/card_output.h"

#include <math.h>

namespace audio {

CardOutput::CardOutput(double sampleRateHz) : pole_(exp(-2.0 * M_PI * kCutoffHz / sampleRateHz)) {}

// y[n] = x[n] - x[n-1] + pole * y[n-1]: the RC high-pass, one sample at a time.
void CardOutput::process(int16_t* samples, size_t count) {
    for (size_t i = 0; i < count; i++) {
        double input = samples[i];
        double output = input - previousInput_ + pole_ * previousOutput_;
        previousInput_ = input;
        previousOutput_ = output;
        long rounded = lround(output);
        samples[i] = static_cast<int16_t>(rounded > 32767    ? 32767
                                          : rounded < -32768 ? -32768
                                                             : rounded);
    }
}

}  // namespace audio
