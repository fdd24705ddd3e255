// What a sound card does to the chip's output before it reaches a speaker or a
// recording: the output stage's coupling capacitor, a first-order high-pass
// that removes the chip's DC offset (+0.04 of full scale over our song).
//
// The cut-off is 5 Hz: low enough that the lowest note a song can use (a bass
// drum's fundamental, 40 Hz and up) loses under 1% of its level and no phase a
// listener could hear, high enough that the offset settles within a second of
// the chip's first note. The emulated card (adlib.h) applies it to every
// sample it hands out, unless it is asked for the chip's raw samples.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace emu {

class CardOutput {
  public:
    static constexpr double kCutoffHz = 5.0;

    explicit CardOutput(double sampleRateHz);

    // Filters `count` samples in place, continuing from the previous call;
    // results beyond the 16-bit range are held to it.
    void process(int16_t* samples, size_t count);

  private:
    double pole_;  // the capacitor's charge kept from one sample to the next
    double previousInput_ = 0;
    double previousOutput_ = 0;
};

}  // namespace emu
