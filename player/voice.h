// Voice programming: the linear pitch space, note starts with their
// instrument, and the volume stage.
//
// Linear pitch: 0..2713, 344 steps per octave. Pitch p is block p / 344 and
// F-number (p % 344) + 342, so within a block one step is one F-number unit
// and the F-numbers in use run from 342 to 685. Note n of octave o has pitch
// (F[n] - 342) + 344 o.
#pragma once

#include <stdint.h>

#include "player/song.h"
#include "player/state.h"

constexpr uint16_t kPitchStepsPerOctave = 344;
constexpr uint16_t kLowestFNumber = 342;
// Note 12 of octave 7, the top of the space (and allowed itself).
constexpr int16_t kTopPitch = 2713;

// F-numbers of notes 1 to 12.
extern const uint16_t fNumberTable[12];
// Loudness 0 (silent) .. 63 (full) of the channel volume 0..63.
extern const uint8_t volumeCurve[64];

// The pitch of `note` in `octave`; only the octave's low three bits count.
// Note 0 (a channel that has played no note yet) gives the bottom of the
// octave, F-number 342, one step below note 1; a note above 12 counts as 12.
uint16_t pitchOf(uint8_t note, uint8_t octave);

// Sends `pitch`, held to 0..2713, to the channel with key-on: A0h+c, then
// B0h+c. A sounding note changes pitch without starting again.
void setFrequency(uint8_t channel, int16_t pitch);

// Starts the event in evNote, evOctave, evInstrument, evCommand (and evParam
// for command 3) on the channel: loads modulatorLevel and carrierLevel from the
// instrument, runs setLevels for command 3, writes the ten operator registers,
// applyVolume, C0h+c, then the frequency with a key-off just before the key-on:
// 16 writes. With evInstrument 0 it writes nothing.
void noteOn(SongRef song, PlayerState& state, uint8_t channel);

// Rewrites the channel's carrier level (43h+op) and then its modulator level
// (40h+op) from voice.instrument, voice.volume and the base levels; an FM
// instrument keeps its modulator at the base level. With no instrument yet it
// writes nothing.
void applyVolume(SongRef song, PlayerState& state, uint8_t channel);
