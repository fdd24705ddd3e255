#include "pc/emu/opl2/envelope.h"

#include "pc/emu/opl2/registers.h"

namespace opl2 {
namespace {

constexpr int kMaxRate = 63;
// SL 15 stops the decay at 93 dB: the 5-bit comparison value 31, not 15.
constexpr int kSustainLevelAllTheWayDown = 31;

// The effective rate of a 4-bit rate register; R = 0 never moves.
int effectiveRate(int registerRate, int keyScale) {
    if (registerRate == 0) return 0;
    const int rate = 4 * registerRate + keyScale;
    return rate < kMaxRate ? rate : kMaxRate;
}

// The step that a rate takes at a counter value where its slots fall.
int stepAt(int rate, uint32_t counter) {
    const int hi = rate >> 2;
    const int lo = rate & 3;
    if (hi < kFirstFastRateHi) return kSlotSteps[lo][(counter >> (12 - hi)) & 7];
    if (hi == 15) return kTopRateStep;
    const bool larger = kFastLargerStep[lo][((counter + 1) >> 1) & 3];
    if (hi == kFirstFastRateHi) return (larger || (counter & 1) == 0) ? 1 : 0;
    return (larger ? 2 : 1) << (hi - kFirstFastRateHi - 1);
}

// A decay that has reached the sustain level stops there.
void stopDecayAtSustain(Operator& op) {
    if (op.envelopePhase == EnvelopePhase::decay && (op.envelope >> 4) >= op.sustainStop) {
        op.envelopePhase = EnvelopePhase::sustain;
    }
}

int currentRate(const Operator& op) {
    return op.rate[static_cast<int>(op.envelopePhase)];
}

}  // namespace

uint8_t envelopeShiftOf(const Operator& op) {
    const int rate = currentRate(op);
    // An attack at 0 ends in the next sample, whatever its rate.
    if (op.envelopePhase == EnvelopePhase::attack && op.envelope == 0) return 0;
    if (op.envelopePhase == EnvelopePhase::attack && rate >= kImmediateAttackRate) {
        return op.hold == EnvelopeHold::keyOn ? 0 : kEnvelopeNever;
    }
    if (op.envelopePhase != EnvelopePhase::attack && op.envelope >= kEnvelopeSilent) {
        return kEnvelopeNever;
    }
    const int hi = rate >> 2;
    if (hi == 0) return kEnvelopeNever;
    return static_cast<uint8_t>(hi < kFirstFastRateHi ? 12 - hi : 0);
}

void tickEnvelope(Operator& op, uint32_t counter) {
    const int rate = currentRate(op);
    int env = op.envelope;
    if (op.hold != EnvelopeHold::none && op.holdCounter == counter) {
        const bool keyOn = op.hold == EnvelopeHold::keyOn;
        op.hold = EnvelopeHold::none;
        if (!keyOn || op.envelopePhase != EnvelopePhase::attack || rate < kImmediateAttackRate) {
            return;
        }
        env = 0;  // an immediate attack, in its key-on sample
    } else {
        op.hold = EnvelopeHold::none;  // its sample passed without a step
        switch (op.envelopePhase) {
            case EnvelopePhase::attack:
                if (env == 0) break;
                if (rate >= kImmediateAttackRate) return;  // frozen
                env += (~env * stepAt(rate, counter)) >> 3;
                break;
            case EnvelopePhase::decay:
            case EnvelopePhase::sustain:
            case EnvelopePhase::release:
                env += stepAt(rate, counter);
                if (env >= kSilentFrom) env = kEnvelopeSilent;
                break;
        }
    }
    if (op.envelopePhase == EnvelopePhase::attack && env <= 0) {
        // Attack for one more sample, then decay.
        env = 0;
        op.envelopePhase = EnvelopePhase::decay;
        op.hold = EnvelopeHold::skip;
        op.holdCounter = counter + 1;
    }
    op.envelope = static_cast<uint16_t>(env);
    stopDecayAtSustain(op);
}

int keyScaleNumber(const Note& note, bool noteSelect) {
    return note.block * 2 + bits(note.fNumber, noteSelect ? 8 : 9, 1);
}

void refreshEnvelope(Operator& op, int keyScale) {
    const int scale = op.keyScaleRate ? keyScale : keyScale >> 2;
    op.rate[0] = static_cast<uint8_t>(effectiveRate(op.attackRate, scale));
    op.rate[1] = static_cast<uint8_t>(effectiveRate(op.decayRate, scale));
    op.rate[3] = static_cast<uint8_t>(effectiveRate(op.releaseRate, scale));
    // A sustained envelope holds while keyed; a percussive one goes on at the
    // release rate.
    op.rate[2] = op.sustained ? 0 : op.rate[3];
    op.sustainStop =
        static_cast<uint8_t>(op.sustainLevel == 15 ? kSustainLevelAllTheWayDown : op.sustainLevel);
    stopDecayAtSustain(op);
}

void updateKey(Operator& op, uint32_t counter) {
    const bool keyed = op.keyedByChannel || op.keyedByRhythm || op.keyedByCsm;
    const bool attacking = op.envelopePhase != EnvelopePhase::release;
    if (keyed && !attacking) {
        op.restartPhase = true;
        op.envelopePhase = EnvelopePhase::attack;
        op.hold = EnvelopeHold::keyOn;
        op.holdCounter = counter;
    } else if (!keyed && attacking) {
        op.envelopePhase = EnvelopePhase::release;
        if (op.envelope >= kSilentFrom) op.envelope = kEnvelopeSilent;
        op.hold = EnvelopeHold::skip;
        op.holdCounter = counter;
    }
}

}  // namespace opl2
