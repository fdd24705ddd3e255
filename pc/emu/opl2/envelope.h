// The envelope generator: attack, decay, sustain and release of one slot's
// 9-bit attenuation, stepped on the chip's global envelope counter, as the
// die does it (pinned sample for sample by the die fixtures, die_test.cpp).
//
// The effective rate (0..63) is 4 x R + the key-scale number (a quarter of it
// without KSR), held to 63. Its top two bits `hi` set the spacing of the
// steps, its low two bits `lo` add steps in a pattern of eight. Below hi 12 a
// step of one falls only on a counter value with 12 - hi trailing zero bits,
// in the slots (counter >> (12 - hi)) & 7 of kSlotSteps; from hi 12 every
// counter value may step, by the pattern of stepAt(). Decay and release add
// the step (linear in dB); attack adds (~attenuation x step) >> 3.
//
// A step taken at counter c is heard from the next sample: a sample's
// attenuation is the one before its own step. Each change of phase costs the
// envelope a sample without a step of the new phase (EnvelopeHold): the
// key-on sample takes no step; an attack that reaches 0 stays attack one more
// sample, and an attack found at 0 (a note retriggered at full level) spends
// its next sample so, whatever its rate; a decay that reaches its sustain
// level (or starts there) turns to sustain in the next sample, without a
// step. The key-off sample steps at the rate of the decay or sustain that the
// key-off ended (an attack ended holds). An attack rate of 60 or more sets
// the attenuation to 0, but only in the key-on sample; reached later in an
// attack, it freezes the envelope. Outside the attack an attenuation of 504
// or more is silence: it is forced to 511 and the slot is not heard in the
// sum.
#pragma once

#include <stdint.h>

#include "pc/emu/opl2/operator.h"

namespace opl2 {

constexpr int kImmediateAttackRate = 60;
constexpr int kFirstFastRateHi = 12;  // rates 48..63 may step on every sample

// Which slots of eight step, below rate 48, for the four values of `lo`.
constexpr uint8_t kSlotSteps[4][8] = {
    {0, 1, 0, 1, 0, 1, 0, 1},
    {0, 1, 0, 1, 1, 1, 0, 1},
    {0, 1, 1, 1, 0, 1, 1, 1},
    {0, 1, 1, 1, 1, 1, 1, 1},
};
// Rates 48..59: whether the larger of the two steps falls, by `lo` and
// ((counter + 1) >> 1) & 3.
constexpr uint8_t kFastLargerStep[4][4] = {
    {0, 0, 0, 0},
    {1, 0, 0, 0},
    {1, 0, 1, 0},
    {1, 1, 1, 0},
};
constexpr int kTopRateStep = 4;  // rates 60..63

// The fewest trailing zero bits that the envelope counter must have for the
// slot's envelope to step: 12 - hi below rate 48, 0 above, kEnvelopeNever
// when it cannot move (rate 0, a frozen attack, or silence outside it).
uint8_t envelopeShiftOf(const Operator& op);

// Moves the slot's envelope on at a counter value with at least the slot's
// envelope shift of trailing zero bits. The envelope phase may change.
void tickEnvelope(Operator& op, uint32_t counter);

// The key-scale number of a note: block x 2 plus F-number bit 9, or bit 8
// with the note-select bit set.
int keyScaleNumber(const Note& note, bool noteSelect);

// Recomputes the slot's effective rates and sustain stop (a decay already
// past a new sustain level stops).
void refreshEnvelope(Operator& op, int keyScaleNumber);

// Key on (the attack starts, the phase restarts after this sample) or off
// (release), on a change of the slot's key; `counter` is the envelope
// counter of the sample the change belongs to.
void updateKey(Operator& op, uint32_t counter);

}  // namespace opl2
