#include "pc/emu/card_output.h"

#include <math.h>

namespace emu {

CardOutput::CardOutput(double sampleRateHz) : pole_(exp(-2.0 * M_PI * kCutoffHz / sampleRateHz)) {}

// y[n] = x[n] - x[n-1] + pole * y[n-1]: the RC high-pass, one sample at a time.
void CardOutput::process(int16_t* samples, size_t count) {
    for (size_t i = 0; i < count; i++) {
        double input = samples[i];
        double output = input - previousInput_ + pole_ * previousOutput_;
        previousInput_ = input;
        previousOutput_ = output;
        // Held to range, then rounded half away from zero as lround does, but
        // inline: a call per sample was 5% of a whole run with sound.
        const double held = output > 32767.0 ? 32767.0 : output < -32768.0 ? -32768.0 : output;
        samples[i] = static_cast<int16_t>(held < 0 ? held - 0.5 : held + 0.5);
    }
}

}  // namespace emu
