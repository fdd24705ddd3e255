#include "pc/emu/opl2/envelope.h"

#include <bit>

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

// The shift of a rate: the fewest trailing zero bits of the counter at which
// it may step; kEnvelopeNever for rate 0.
uint8_t shiftOfRate(int rate) {
    const int hi = rate >> 2;
    if (hi == 0) return kEnvelopeNever;
    return static_cast<uint8_t>(hi < kFirstFastRateHi ? 12 - hi : 0);
}

bool reachedSustain(const Operator& op) {
    return (op.envelope >> 4) >= op.sustainStop;
}

// Holds the envelope in the sample of counter value `counter`.
void holdAt(Operator& op, EnvelopeHold hold, uint32_t counter) {
    op.hold = hold;
    op.holdCounter = counter;
}

// A decay or release step, silence outside the attack.
void linearStep(Operator& op, int step) {
    const int env = op.envelope + step;
    op.envelope = static_cast<uint16_t>(env >= kSilentFrom ? kEnvelopeSilent : env);
}

// The attack has reached 0 at `counter`: it stays attack in the next sample.
void endAttack(Operator& op, uint32_t counter) {
    op.envelope = 0;
    op.envelopePhase = EnvelopePhase::decay;
    holdAt(op, EnvelopeHold::attackEnd, counter + 1);
}

// The key-off sample: the envelope steps at the rate of the decay or sustain
// that the key-off ended; an attack ended holds.
void keyOffStep(Operator& op, uint32_t counter) {
    if (op.keyedOffFrom == EnvelopePhase::attack || op.envelope >= kEnvelopeSilent) return;
    const int rate = op.rate[static_cast<int>(op.keyedOffFrom)];
    if (int(shiftOfRate(rate)) > std::countr_zero(counter)) return;
    linearStep(op, stepAt(rate, counter));
}

// What the envelope does in the sample for which it was held.
void takeHold(Operator& op, uint32_t counter) {
    const EnvelopeHold hold = op.hold;
    op.hold = EnvelopeHold::none;
    switch (hold) {
        case EnvelopeHold::none:
            break;
        case EnvelopeHold::keyOn:
            // An immediate attack, in its key-on sample.
            if (op.envelopePhase == EnvelopePhase::attack &&
                currentRate(op) >= kImmediateAttackRate) {
                endAttack(op, counter);
            }
            break;
        case EnvelopeHold::keyOff:
            keyOffStep(op, counter);
            break;
        case EnvelopeHold::attackEnd:
            // The decay starts; found at its sustain level, it turns to
            // sustain in the next sample, without a step.
            if (op.envelopePhase == EnvelopePhase::decay && reachedSustain(op)) {
                holdAt(op, EnvelopeHold::toSustain, counter + 1);
            }
            break;
        case EnvelopeHold::toSustain:
            if (op.envelopePhase == EnvelopePhase::decay && reachedSustain(op)) {
                op.envelopePhase = EnvelopePhase::sustain;
            }
            break;
    }
}

}  // namespace

uint8_t envelopeShiftOf(const Operator& op) {
    // A held envelope is looked at in the very next sample.
    if (op.hold != EnvelopeHold::none) return 0;
    const int rate = currentRate(op);
    // An attack at 0 ends in the next sample, whatever its rate.
    if (op.envelopePhase == EnvelopePhase::attack && op.envelope == 0) return 0;
    if (op.envelopePhase == EnvelopePhase::attack && rate >= kImmediateAttackRate) {
        return kEnvelopeNever;  // frozen
    }
    if (op.envelopePhase != EnvelopePhase::attack && op.envelope >= kEnvelopeSilent) {
        return kEnvelopeNever;
    }
    return shiftOfRate(rate);
}

void tickEnvelope(Operator& op, uint32_t counter) {
    if (op.hold != EnvelopeHold::none) {
        if (op.holdCounter == counter) {
            takeHold(op, counter);
            return;
        }
        op.hold = EnvelopeHold::none;  // its sample passed unseen
    }
    const int rate = currentRate(op);
    switch (op.envelopePhase) {
        case EnvelopePhase::attack: {
            if (op.envelope == 0) {
                // Found at 0 (keyed on at full level): this sample is the
                // attack's last, as the one after an attack reaches 0.
                op.envelopePhase = EnvelopePhase::decay;
                if (reachedSustain(op)) holdAt(op, EnvelopeHold::toSustain, counter + 1);
                return;
            }
            if (rate >= kImmediateAttackRate) return;  // frozen
            const int env = op.envelope + ((~op.envelope * stepAt(rate, counter)) >> 3);
            if (env <= 0) {
                endAttack(op, counter);
            } else {
                op.envelope = static_cast<uint16_t>(env);
            }
            return;
        }
        case EnvelopePhase::decay:
            linearStep(op, stepAt(rate, counter));
            // Reached, the sustain level is taken in the next sample.
            if (reachedSustain(op)) holdAt(op, EnvelopeHold::toSustain, counter + 1);
            return;
        case EnvelopePhase::sustain:
        case EnvelopePhase::release:
            linearStep(op, stepAt(rate, counter));
            return;
    }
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
        holdAt(op, EnvelopeHold::keyOn, counter);
    } else if (!keyed && attacking) {
        op.keyedOffFrom = op.envelopePhase;
        op.envelopePhase = EnvelopePhase::release;
        if (op.envelope >= kSilentFrom) op.envelope = kEnvelopeSilent;
        holdAt(op, EnvelopeHold::keyOff, counter);
    }
}

}  // namespace opl2
