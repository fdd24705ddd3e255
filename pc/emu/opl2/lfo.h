// The chip's two low-frequency oscillators, shared by all slots that enable
// them: tremolo (AM, a triangle of attenuation) and vibrato (a stepped
// deviation of the F-number). Both move on whole runs of 64 samples, so the
// sample loop sees them constant within such a run.
#pragma once

#include <stdint.h>

namespace opl2 {

constexpr uint32_t kTremoloStepSamples = 64;
constexpr int kTremoloSteps = 210;  // 0..105..1: 13440 samples, 3.7 Hz
constexpr int kTremoloPeak = 105;
constexpr int kTremoloDeepShift = 2;     // up to 26 units, 4.875 dB
constexpr int kTremoloShallowShift = 4;  // up to 6 units, 1.125 dB
constexpr int kVibratoPhaseShift = 10;   // 8 phases of 1024 samples: 8192, 6.1 Hz
constexpr uint32_t kVibratoPeriodSamples = 8u << kVibratoPhaseShift;

struct Lfo {
    uint16_t tremoloStep = 0;     // 0..209
    uint16_t tremoloSamples = 0;  // 0..63 within the step
    uint16_t vibratoSamples = 0;  // 0..8191

    // The tremolo attenuation at a step, in 0.1875 dB units.
    static int tremoloUnitsAt(unsigned step, bool deep) {
        const int level = int(step <= kTremoloPeak ? step : kTremoloSteps - step);
        return level >> (deep ? kTremoloDeepShift : kTremoloShallowShift);
    }

    unsigned vibratoPhase() const { return vibratoSamples >> kVibratoPhaseShift; }

    // The vibrato's change to an F-number in a phase: its top three bits (one
    // bit fewer when shallow) times 0, 1/2, 1, 1/2, 0, -1/2, -1, -1/2.
    static int vibratoOffsetAt(unsigned phase, unsigned fNumber, bool deep) {
        const int largest = int(fNumber >> (deep ? 7 : 8));
        const int magnitude = (phase & 3) == 0 ? 0 : (phase & 1) ? largest >> 1 : largest;
        return phase & 4 ? -magnitude : magnitude;
    }

    // The samples until the tremolo next steps (and the vibrato may).
    uint32_t samplesToNextStep() const { return kTremoloStepSamples - tremoloSamples; }

    // `samples` on, at most up to the next step.
    void advance(uint32_t samples) {
        tremoloSamples = static_cast<uint16_t>(tremoloSamples + samples);
        if (tremoloSamples == kTremoloStepSamples) {
            tremoloSamples = 0;
            if (++tremoloStep == kTremoloSteps) tremoloStep = 0;
        }
        vibratoSamples =
            static_cast<uint16_t>((vibratoSamples + samples) & (kVibratoPeriodSamples - 1));
    }
};

}  // namespace opl2
