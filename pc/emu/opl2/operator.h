// One operator slot: its decoded registers, its phase generator and its wave
// output; and the channel registers that its two slots share.
#pragma once

#include <stdint.h>

#include "pc/emu/opl2/tables.h"

namespace opl2 {

// The 20-bit phase counter is kept in the top 20 bits of a 32-bit word, so
// that it wraps by itself; its top 10 bits index the wave.
constexpr int kPhaseBits = 20;
constexpr int kPhaseAlignShift = 32 - kPhaseBits;
constexpr int kPhaseToWaveShift = 32 - 10;
constexpr int kEnvelopeSilent = 511;       // 9-bit attenuation, 0.1875 dB units
constexpr int kSilentFrom = 504;           // outside the attack, this and more is silence
constexpr int kAttenuationToLogShift = 3;  // attenuation x 8 in the log domain
constexpr int kFeedbackShiftBase = 9;      // (out[n-1] + out[n-2]) >> (9 - FB)
constexpr int kFeedbackFactorShift = 16;
// The trailing zero bits of the 32-bit envelope counter: 0..32 (32 for 0).
constexpr int kCounterZeros = 33;
// The envelope shift of a slot whose envelope cannot move: more trailing zero
// bits than the counter can have.
constexpr uint8_t kEnvelopeNever = kCounterZeros;

enum class EnvelopePhase : uint8_t { attack, decay, sustain, release };
// What the envelope does in one sample after a change of phase, instead of a
// step of its rate (see envelope.h): the key-on sample, the key-off sample,
// the sample after an attack reached 0, the sample that turns a decay to
// sustain.
enum class EnvelopeHold : uint8_t { none, keyOn, keyOff, attackEnd, toSustain };

// A channel's frequency and key as registers A0h-B8h hold them; each slot
// takes its own copy (the modulators of channels 0-2 take it a sample late).
struct Note {
    uint16_t fNumber = 0;  // 10 bits
    uint8_t block = 0;     // 3 bits
    bool keyOn = false;
};

struct Channel {
    Note note;
    uint8_t feedback = 0;   // 3 bits, 0 = none
    bool additive = false;  // connection bit: both slots heard

    // The feedback as a factor for the sample loop: (x * factor) >> 16 is
    // x >> (9 - FB), and 0 for FB = 0.
    int32_t feedbackFactor = 0;
};

struct Operator {
    // Registers 20h, 40h, 60h, 80h, E0h.
    bool tremolo = false;
    bool vibrato = false;
    bool sustained = false;
    bool keyScaleRate = false;
    uint8_t multipleTimesTwo = 1;
    uint8_t keyScaleLevel = 0;  // 0..3 as written
    uint8_t totalLevel = 0;
    uint8_t attackRate = 0;
    uint8_t decayRate = 0;
    uint8_t sustainLevel = 0;  // 0..15 as written
    uint8_t releaseRate = 0;
    uint8_t waveform = 0;
    Note note;  // its channel's, as this slot has taken it

    // Derived from the registers above and the channel's frequency.
    uint16_t levelOffset = 0;  // total level + key-scale level, envelope units
    uint8_t sustainStop = 0;   // envelope >> 4 at which the decay stops
    uint8_t rate[4] = {};      // effective rate (0..63) per envelope phase
    const uint16_t* wave = nullptr;

    // Running state.
    uint32_t phase = 0;      // aligned: see kPhaseAlignShift
    uint32_t phaseStep = 0;  // this sample's, vibrato included, aligned
    // The output table from the slot's attenuation on: envelope + levels +
    // tremolo, x 8, held at 511 x 8 (see waveOutput).
    const int16_t* output = nullptr;
    uint16_t envelope = kEnvelopeSilent;
    EnvelopePhase envelopePhase = EnvelopePhase::release;
    uint8_t envelopeShift = kEnvelopeNever;  // which samples may step it: see envelope.h
    // What the envelope does at the counter value `holdCounter`: see envelope.h.
    EnvelopeHold hold = EnvelopeHold::none;
    uint32_t holdCounter = 0;
    EnvelopePhase keyedOffFrom = EnvelopePhase::release;  // for the key-off sample
    // Heard in the output sum: not when silent outside the attack (its value
    // still modulates and feeds back).
    bool heard = false;
    // The phase restarts after the next sample (the key-on sample plays the old one).
    bool restartPhase = false;
    bool keyedByChannel = false;
    bool keyedByRhythm = false;
    bool keyedByCsm = false;
    int32_t out1 = 0;  // this slot's output one sample ago
    int32_t out2 = 0;  // and two samples ago (the feedback uses both)
};

// The phase increment per sample for an F-number, block and multiple:
// (F-number << block) >> 1, times the multiple, in a 20-bit phase. The chip
// counts it in a 19-bit phase, so with MULT 0 (x 1/2) an odd product loses
// its half.
constexpr uint32_t phaseStepFor(unsigned fNumber, unsigned block, unsigned multipleTimesTwo) {
    return (((fNumber << block) >> 1) * multipleTimesTwo) & ~1u;
}

// The slot's 13-bit output at a 10-bit wave phase: the log-sine entry plus the
// attenuation through the exponent (one lookup of the precomputed output,
// already offset by the attenuation).
inline int waveOutput(const Operator& op, unsigned wavePhase) {
    return op.output[op.wave[wavePhase & (kWaveEntries - 1)]];
}

// The slot's output with `modulation` (a 13-bit level) added to its phase.
inline int slotOutput(const Operator& op, int modulation) {
    return waveOutput(op, (op.phase >> kPhaseToWaveShift) + unsigned(modulation));
}

// The slot's 10-bit wave phase.
inline unsigned wavePhaseOf(const Operator& op) {
    return op.phase >> kPhaseToWaveShift;
}

inline void advancePhase(Operator& op) {
    op.phase += op.phaseStep;
}

// The slot's attenuation: envelope, total and key-scale level and tremolo
// added in 0.1875 dB units, held at the 9-bit maximum.
inline int attenuationOf(const Operator& op, int tremoloUnits) {
    const int sum = op.envelope + op.levelOffset + (op.tremolo ? tremoloUnits : 0);
    return sum < kEnvelopeSilent ? sum : kEnvelopeSilent;
}

// Whether the slot is heard in the output sum: not when silent outside the
// attack.
inline bool isHeard(const Operator& op) {
    return op.envelopePhase == EnvelopePhase::attack || op.envelope < kSilentFrom;
}

// The slot's phase increment, aligned, with the vibrato's F-number change.
inline uint32_t phaseStepOf(const Operator& op, int vibratoOffset) {
    const int fNumber = op.note.fNumber + (op.vibrato ? vibratoOffset : 0);
    return phaseStepFor(unsigned(fNumber), op.note.block, op.multipleTimesTwo) << kPhaseAlignShift;
}

// What the sample loop keeps of the slot's attenuation. `outputTable` is
// tables().output.
inline void refreshAttenuation(Operator& op, int tremoloUnits, const int16_t* outputTable) {
    op.output = outputTable + (attenuationOf(op, tremoloUnits) << kAttenuationToLogShift);
    op.heard = isHeard(op);
}

inline void refreshPhaseStep(Operator& op, int vibratoOffset) {
    op.phaseStep = phaseStepOf(op, vibratoOffset);
}

// Recomputes the channel's feedback factor.
void refreshFeedbackFactor(Channel& channel);

// Recomputes what the slot derives from its registers and its note (but not
// the LFO-dependent attenuation and phase step, nor the envelope shift).
void refreshOperator(Operator& op, bool noteSelect);

}  // namespace opl2
