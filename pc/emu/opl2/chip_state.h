// The chip's state and the per-sample work on it, shared by the renderer
// (render.cpp) and the register decoder (registers.cpp).
#pragma once

#include <stdint.h>

#include <bit>
#include <utility>
#include <vector>

#include "pc/emu/opl2/envelope.h"
#include "pc/emu/opl2/lfo.h"
#include "pc/emu/opl2/operator.h"
#include "pc/emu/opl2/opl2.h"
#include "pc/emu/opl2/registers.h"
#include "pc/emu/opl2/rhythm.h"
#include "pc/emu/opl2/tables.h"
#include "pc/emu/opl2/timers.h"

namespace opl2 {

constexpr int kFirstRhythmChannel = 7;  // channel 6, the bass drum, plays as usual
constexpr uint32_t kMaxBlockSamples = kTremoloStepSamples;
constexpr int kBlockOutputs = kMaxBlockSamples + 2;
// The envelope counter: 18 bits, one count every two samples, whose carry out
// of the top comes round into the bottom bit. Against a plain count of
// samples its step grid gains two samples at every wrap.
constexpr uint32_t kEnvelopeWrapSamples = (1u << 19) - 2;
constexpr uint32_t kEnvelopeWrapGain = 2;
// The die computes channels 6-8 in the pass of the sample before and outputs
// their carriers a sample later, so the global moves (the envelope counter's
// steps, the LFOs' steps, register BDh) reach their slots a sample after the
// other slots. Their modulators heard by themselves (additive), and in rhythm
// mode the hi-hat and tom-tom in their places, reach the DAC from their own
// pass, a sample ahead of their carriers: so the chip's output runs a sample
// behind its sweep (outputCarry), and those slots are heard in the sample
// before.
constexpr int kFirstAheadChannel = 6;
constexpr uint32_t kAllSlots = (1u << kOperators) - 1;
constexpr uint32_t kLateSlots = 0b111111u << 12;  // the slots of channels 6-8

// A register write that the chip takes a sample after it is made, or a
// channel's note that one of its slots takes late.
struct LateWrite {
    enum class Kind : uint8_t { reg, lateDrumKeys, note };
    Kind kind;
    uint8_t reg;    // reg: the register; note: the slot
    uint8_t value;  // reg, lateDrumKeys: the value
    Note note;
};

// A write from the bus (Chip::writeAt) and the sample that takes it.
struct BusWrite {
    uint64_t sample;
    uint8_t reg;
    uint8_t value;
};

struct Chip::Impl {
    Operator ops[kOperators];
    Channel channels[kChannels];
    bool waveformSelect = false;
    bool noteSelect = false;
    bool csm = false;
    bool csmKeyed = false;
    bool tremoloDeep = false;
    bool vibratoDeep = false;
    bool rhythm = false;
    bool plain = false;  // Rendering::plain (plain_render.cpp)
    Lfo lfo;
    // The sum of the sample before, on its way to the DAC with the
    // modulators of channels 6-8 heard ahead of it (see kFirstAheadChannel).
    int32_t outputCarry = 0;
    // The LFO as the late slots see it (a sample behind); whether they take
    // its last step a sample into the next block, and what stepped then.
    uint16_t lateTremoloStep = 0;
    uint8_t lateVibratoPhase = 0;
    bool lateLfoStepping = false;
    bool lateTremoloStepped = false;
    bool lateVibratoStepped = false;
    Noise noise;
    // The top cymbal's phase in the sample before: the hi-hat, a sample
    // ahead, takes its ring bit from it.
    uint32_t topCymbalPhaseBefore = 0;
    Timers timers;
    // The envelope counter of the next sample (see kEnvelopeWrapSamples), and
    // the samples until it next wraps.
    uint32_t envelopeCounter = 0;
    uint32_t samplesToEnvelopeWrap = kEnvelopeWrapSamples;
    // For each count of trailing zero bits of the envelope counter, the slots
    // (one bit each) whose envelope may step at such a sample.
    uint32_t envelopeDue[kCounterZeros] = {};
    const int16_t* outputTable = tables().output;
    // Something is due after the next sample: late writes or phase restarts.
    bool settling = false;
    std::vector<LateWrite> lateWrites;
    // The samples rendered (or passed by the timers) since reset, and the bus
    // writes still to be taken, in the order of their samples.
    uint64_t rendered = 0;
    std::vector<BusWrite> busWrites;

    Impl() {
        for (int slot = 0; slot < kOperators; ++slot) refreshSlot(slot);
    }

    static bool isLateSlot(int slot) { return (kLateSlots >> slot) & 1; }
    int tremoloUnitsOf(int slot) const {
        return Lfo::tremoloUnitsAt(isLateSlot(slot) ? lateTremoloStep : lfo.tremoloStep,
                                   tremoloDeep);
    }
    int vibratoOffsetOf(int slot) const {
        return Lfo::vibratoOffsetAt(isLateSlot(slot) ? lateVibratoPhase : lfo.vibratoPhase(),
                                    ops[slot].note.fNumber, vibratoDeep);
    }
    uint32_t envelopeCounterOf(int slot) const {
        return envelopeCounter - (isLateSlot(slot) ? 1 : 0);
    }

    // Files the slot under the samples where its envelope may step.
    void fileEnvelope(int slot) {
        Operator& op = ops[slot];
        const uint8_t shift = envelopeShiftOf(op);
        if (shift == op.envelopeShift) return;
        op.envelopeShift = shift;
        for (int zeros = 0; zeros < kCounterZeros; ++zeros) {
            if (op.envelopeShift <= zeros) {
                envelopeDue[zeros] |= 1u << slot;
            } else {
                envelopeDue[zeros] &= ~(1u << slot);
            }
        }
    }

    // The fewest trailing zero bits of the envelope counter at which one of
    // `slots` may step; kEnvelopeNever if none can (envelopeDue grows with
    // the count, and its last entry holds every slot that can step).
    uint8_t fewestDueZeros(uint32_t slots) const {
        if (!(envelopeDue[kCounterZeros - 1] & slots)) return kEnvelopeNever;
        uint8_t zeros = 0;
        while (!(envelopeDue[zeros] & slots)) ++zeros;
        return zeros;
    }

    // What the sample loop keeps of a slot, after its envelope moved.
    void envelopeMoved(int slot) {
        refreshAttenuation(ops[slot], tremoloUnitsOf(slot), outputTable);
        fileEnvelope(slot);
    }

    // The slot's envelope at a counter value where it may step, and what the
    // sample loop keeps of it; a tick that moved nothing leaves that as it is.
    void stepEnvelope(int slot, uint32_t counter) {
        Operator& op = ops[slot];
        const uint16_t envelope = op.envelope;
        const EnvelopePhase phase = op.envelopePhase;
        const EnvelopeHold hold = op.hold;
        tickEnvelope(op, counter);
        if (op.envelope != envelope || op.envelopePhase != phase || op.hold != hold) {
            envelopeMoved(slot);
        }
    }

    // Everything a slot derives, after a register or key change.
    void refreshSlot(int slot) {
        Operator& op = ops[slot];
        refreshOperator(op, noteSelect);
        refreshPhaseStep(op, vibratoOffsetOf(slot));
        envelopeMoved(slot);
    }

    void rekey(int slot) {
        updateKey(ops[slot], envelopeCounterOf(slot));
        if (ops[slot].restartPhase) settling = true;
        envelopeMoved(slot);
    }

    // The slot takes a note: its frequency and its channel's key.
    void takeNote(int slot, const Note& note) {
        ops[slot].note = note;
        ops[slot].keyedByChannel = note.keyOn;
        refreshSlot(slot);
        rekey(slot);
    }

    // The LFOs have stepped: the slots of `slots` (one bit each) that follow
    // them. The vibrato's new deviation already moved the phase from the
    // block's last sample on.
    void refreshLfoSlots(uint32_t slots, bool tremoloChanged, bool vibratoChanged) {
        if (!tremoloChanged && !vibratoChanged) return;
        for (; slots; slots &= slots - 1) {
            const int slot = std::countr_zero(slots);
            Operator& op = ops[slot];
            if (tremoloChanged && op.tremolo) {
                refreshAttenuation(op, tremoloUnitsOf(slot), outputTable);
            }
            if (vibratoChanged && op.vibrato) {
                const uint32_t before = op.phaseStep;
                refreshPhaseStep(op, vibratoOffsetOf(slot));
                op.phase += op.phaseStep - before;
            }
        }
    }

    // Whether a late slot follows an LFO.
    bool lateSlotsFollowLfo() const {
        for (uint32_t slots = kLateSlots; slots; slots &= slots - 1) {
            const Operator& op = ops[std::countr_zero(slots)];
            if (op.tremolo || op.vibrato) return true;
        }
        return false;
    }

    void write(uint8_t reg, uint8_t value);
    void writeNow(uint8_t reg, uint8_t value);
    void writeOperator(uint8_t reg, uint8_t value);
    void writeRhythm(uint8_t value);
    void writeChannelNote(int channel, uint8_t reg, uint8_t value);
    void keyLateDrums(uint8_t value);
    void settle();
    void takeLateLfo(uint32_t slots);
    void keyCsm(bool keyed);
    void render(int16_t* out, size_t samples);
    uint32_t blockLength(size_t samples) const;
    void renderBlockOf(int16_t* out, uint32_t block);
    void toDac(int16_t* out, const int32_t* sum, const int32_t* ahead, uint32_t samples);
    void moveOnAfter(uint32_t block);
    template <bool kRhythm>
    void carriersPass(const int32_t* modulatorOutputs, int32_t* sum, uint32_t samples);
    size_t takeBusWrites(size_t samples);
    void renderPlain(int16_t* out, size_t samples);
    int16_t plainSample();
    int plainWave(int slot, unsigned wavePhase) const;
    void plainDrums(int32_t& sum, int32_t& ahead) const;
    void plainEnvelopes();
    void plainMoveOn();
    template <bool kRhythm, bool kAdditive>
    void renderBlock(int16_t* out, uint32_t samples);

    // One sample of a channel's modulator, modulated by its own last two
    // outputs (the feedback). `outputs` points at this sample's place in the
    // channel's outputs, after those of the two samples before. An additive
    // channel's modulator is heard in `sum`, on channels 6-8 in `ahead` (see
    // outputCarry; kAdditive: there may be one).
    template <int kIndex, bool kAdditive>
    void modulatorSample(int32_t* outputs, int32_t& sum, int32_t& ahead) {
        const Channel& channel = channels[kIndex];
        Operator& modulator = ops[modulatorSlot(kIndex)];
        const int feedback =
            ((outputs[-1] + outputs[-2]) * channel.feedbackFactor) >> kFeedbackFactorShift;
        const int value = slotOutput(modulator, feedback);
        *outputs = value;
        if (kAdditive && channel.additive && modulator.heard) {
            (kIndex >= kFirstAheadChannel ? ahead : sum) += value;
        }
        advancePhase(modulator);
    }

    // One sample of the modulators of channels kIndex..., each at a fixed
    // place; `outputs` holds kBlockOutputs outputs a channel.
    template <bool kAdditive, int... kIndex>
    void modulatorsSample(int32_t* outputs, int32_t& sum, int32_t& ahead,
                          std::integer_sequence<int, kIndex...>) {
        (modulatorSample<kIndex, kAdditive>(outputs + kIndex * kBlockOutputs, sum, ahead), ...);
    }

    // A channel's carrier over a block (see render.cpp).
    void carrierPass(int channel, uint32_t samples, const int32_t* modulatorOutputs, int32_t* sum);

    // One sample of the hi-hat, snare drum, tom-tom and top cymbal: the
    // hi-hat and tom-tom into `ahead`, the others into `sum`.
    void rhythmSample(int32_t& sum, int32_t& ahead) {
        Operator& hiHat = ops[kHiHatSlot];
        Operator& tomTom = ops[kTomTomSlot];
        Operator& snare = ops[kSnareDrumSlot];
        Operator& cymbal = ops[kTopCymbalSlot];
        const unsigned hiHatPhase = wavePhaseOf(hiHat);
        const unsigned cymbalPhase = wavePhaseOf(cymbal);
        const unsigned hiHatRing = ringBit(hiHatPhase, topCymbalPhaseBefore >> kPhaseToWaveShift);
        const unsigned ring = ringBit(hiHatPhase, cymbalPhase);
        int first = 0;
        int second = 0;
        if (hiHat.heard) first += waveOutput(hiHat, hiHatWavePhase(hiHatRing, noise.hiHatBit()));
        if (tomTom.heard) first += slotOutput(tomTom, 0);
        if (snare.heard) {
            second += waveOutput(snare, snareDrumWavePhase(hiHatPhase, noise.snareDrumBit()));
        }
        if (cymbal.heard) second += waveOutput(cymbal, topCymbalWavePhase(ring));
        topCymbalPhaseBefore = cymbal.phase;
        advancePhase(hiHat);
        advancePhase(tomTom);
        advancePhase(snare);
        advancePhase(cymbal);
        sum += 2 * second;
        ahead += 2 * first;
    }
};

}  // namespace opl2
