// The plain renderer (Chip::Rendering::plain): the chip's samples one at a
// time, written to be read rather than to be fast. Every sample it works out
// each slot's attenuation and phase increment afresh from the registers, the
// envelope and the LFO (the block renderer keeps them from one change to the
// next), looks at every slot's envelope, and moves every phase on. It shares
// the register decoder and the operator, envelope and LFO code with the block
// renderer (render.cpp), and must give the same samples: the differential
// test (tests/opl2/plain_render_test.cpp) holds the two together.
#include <bit>

#include "pc/emu/opl2/chip_state.h"
#include "pc/emu/opl2/dac.h"

namespace opl2 {

// The slot's output at a wave phase, at the attenuation it has now.
int Chip::Impl::plainWave(int slot, unsigned wavePhase) const {
    const Operator& op = ops[slot];
    const int16_t* output =
        outputTable + (attenuationOf(op, tremoloUnitsOf(slot)) << kAttenuationToLogShift);
    return output[op.wave[wavePhase & (kWaveEntries - 1)]];
}

// The hi-hat, snare drum, tom-tom and top cymbal of this sample: the hi-hat
// and tom-tom into `ahead`, the others into `sum`, at twice the level.
void Chip::Impl::plainDrums(int32_t& sum, int32_t& ahead) const {
    const unsigned hiHatPhase = wavePhaseOf(ops[kHiHatSlot]);
    const unsigned ring = ringBit(hiHatPhase, wavePhaseOf(ops[kTopCymbalSlot]));
    const unsigned hiHatRing = ringBit(hiHatPhase, topCymbalPhaseBefore >> kPhaseToWaveShift);
    if (isHeard(ops[kHiHatSlot])) {
        ahead += 2 * plainWave(kHiHatSlot, hiHatWavePhase(hiHatRing, noise.hiHatBit()));
    }
    if (isHeard(ops[kTomTomSlot])) {
        ahead += 2 * plainWave(kTomTomSlot, wavePhaseOf(ops[kTomTomSlot]));
    }
    if (isHeard(ops[kSnareDrumSlot])) {
        sum += 2 * plainWave(kSnareDrumSlot, snareDrumWavePhase(hiHatPhase, noise.snareDrumBit()));
    }
    if (isHeard(ops[kTopCymbalSlot])) {
        sum += 2 * plainWave(kTopCymbalSlot, topCymbalWavePhase(ring));
    }
}

// This sample's output: each melodic channel's modulator (with its feedback)
// and carrier (FM: modulated by the modulator's output of this sample), and
// in rhythm mode the drums, at twice the level like the bass drum's carrier.
int16_t Chip::Impl::plainSample() {
    int32_t sum = 0;
    int32_t ahead = 0;
    const int melodicChannels = rhythm ? kFirstRhythmChannel : kChannels;
    for (int channel = 0; channel < melodicChannels; ++channel) {
        const int slot = modulatorSlot(channel);
        Operator& modulator = ops[slot];
        Operator& carrier = ops[carrierSlot(channel)];
        const int feedback =
            ((modulator.out1 + modulator.out2) * channels[channel].feedbackFactor) >>
            kFeedbackFactorShift;
        const int modulation = plainWave(slot, wavePhaseOf(modulator) + unsigned(feedback));
        modulator.out2 = modulator.out1;
        modulator.out1 = modulation;
        const int louder = rhythm && channel == 6 ? 2 : 1;
        if (channels[channel].additive) {
            if (isHeard(modulator)) (channel >= kFirstAheadChannel ? ahead : sum) += modulation;
            if (isHeard(carrier)) {
                sum += louder * plainWave(carrierSlot(channel), wavePhaseOf(carrier));
            }
        } else if (isHeard(carrier)) {
            sum += louder *
                   plainWave(carrierSlot(channel), wavePhaseOf(carrier) + unsigned(modulation));
        }
    }
    if (rhythm) {
        noise.catchUp();
        plainDrums(sum, ahead);
        noise.step();
    } else {
        noise.skip(1);
    }
    // This sample's sum reaches the DAC in the next one (see outputCarry).
    const int32_t dac = outputCarry + ahead;
    outputCarry = sum;
    return dacOutput(dac);
}

// Every envelope whose rate may step at its view of the envelope counter.
void Chip::Impl::plainEnvelopes() {
    for (int slot = 0; slot < kOperators; ++slot) {
        const uint32_t counter = envelopeCounterOf(slot);
        if (int(envelopeShiftOf(ops[slot])) <= std::countr_zero(counter)) {
            tickEnvelope(ops[slot], counter);
        }
    }
}

// From this sample to the next: the envelope counter, the LFOs (the late
// slots see them a sample behind), every phase at the increment of the next
// sample's LFO (a keyed-on phase restarts), then the late writes, CSM and
// the timers.
void Chip::Impl::plainMoveOn() {
    ++envelopeCounter;
    if (--samplesToEnvelopeWrap == 0) {
        envelopeCounter += kEnvelopeWrapGain;
        samplesToEnvelopeWrap = kEnvelopeWrapSamples;
    }
    lateTremoloStep = lfo.tremoloStep;
    lateVibratoPhase = uint8_t(lfo.vibratoPhase());
    lfo.advance(1);
    topCymbalPhaseBefore = ops[kTopCymbalSlot].phase;
    for (int slot = 0; slot < kOperators; ++slot) {
        Operator& op = ops[slot];
        const uint32_t step = phaseStepOf(op, vibratoOffsetOf(slot));
        op.phase = op.restartPhase ? step : op.phase + step;
        op.restartPhase = false;
    }
    if (settling) settle();
    if (csmKeyed) keyCsm(false);
    timers.advance(1);
    if (csm && timers.samplesToTimer1Overflow() == 1) keyCsm(true);
}

void Chip::Impl::renderPlain(int16_t* out, size_t samples) {
    for (size_t i = 0; i < samples; ++i) {
        const int16_t value = plainSample();
        if (out) out[i] = value;
        plainEnvelopes();
        plainMoveOn();
    }
}

}  // namespace opl2
