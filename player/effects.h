// The effect commands: two dispatch tables by command (row tick, later ticks),
// two by the tens digit of the extended command 9, and one short handler per
// effect.
//
//   command  effect            rowEffects      tickEffects
//   0        arpeggio          arpeggioReset   arpeggioTick
//   1        slide up          slideUp         slideUp
//   2        slide down        slideDown       slideDown
//   3        set levels        -               -             (setLevels, run by noteOn)
//   4        set volume        setVolume       -
//   5        position jump     positionJump    -
//   6        pattern break     patternBreak    -
//   7        speed or tempo    setSpeed        -
//   8        tone portamento   tonePortaRow    tonePortaTick
//   9        extended          extendedRow     extendedTick
//   10..15   none              -               -
//
//   9, tens  extendedRowEffects  extendedTickEffects
//   0        setAmDepth          -
//   1        setVibratoDepth     -
//   2        volumeUp            volumeUp
//   3        volumeDown          volumeDown
//   4        volumeUp            -
//   5        volumeDown          -
//   6..9     -                   -
//
// Commands 0, 3 and 9 read their parameter as two decimal digits, tens and
// units; 1, 2, 4, 5, 7 and 8 as a number; 6 its low six bits.
#pragma once

#include <stdint.h>

#include "player/song.h"
#include "player/state.h"

constexpr uint8_t kSetLevelsCommand = 3;
constexpr uint8_t kTonePortamentoCommand = 8;

// A handler of the command tables, for `channel`, with the song copy and the
// state in use. `param` is the row's parameter on the row tick (evParam, which
// the voice's param holds too by then) and the voice's param on later ticks.
using EffectHandler = void (*)(SongRef song, PlayerState& state, uint8_t channel, uint8_t param);
// A handler of the extended tables: `units` is the parameter's units digit.
using ExtendedHandler = void (*)(SongRef song, PlayerState& state, uint8_t channel, uint8_t units);

// Indexed by the command 0..15; a null entry does nothing.
extern const EffectHandler rowEffects[16];
extern const EffectHandler tickEffects[16];
// Indexed by the tens digit 0..9 of a command-9 parameter; a null entry does
// nothing, and so do tens digits 10 to 12 (parameters 100..127).
extern const ExtendedHandler extendedRowEffects[10];
extern const ExtendedHandler extendedTickEffects[10];

// Arpeggio, row: starts the cycle again from the plain note (arpStep 0).
void arpeggioReset(SongRef song, PlayerState& state, uint8_t channel, uint8_t param);
// Arpeggio, later ticks: plays note, note + tens, note + units in turn (with
// the slide); nothing with parameter 0.
void arpeggioTick(SongRef song, PlayerState& state, uint8_t channel, uint8_t param);
// Slide up: raises the sounding pitch by param on every tick, up to 2713.
void slideUp(SongRef song, PlayerState& state, uint8_t channel, uint8_t param);
// Slide down: lowers the sounding pitch by param on every tick, down to 0.
void slideDown(SongRef song, PlayerState& state, uint8_t channel, uint8_t param);
// Set levels, inside noteOn: a nonzero tens digit d sets the carrier's base
// level to 63 - 7d, a nonzero units digit the modulator's (9 = loudest).
void setLevels(SongRef song, PlayerState& state, uint8_t channel);
// Set volume: the channel volume becomes param, 63 (full) for anything above.
void setVolume(SongRef song, PlayerState& state, uint8_t channel, uint8_t param);
// Position jump: after this row, continue at order entry param, row 0.
void positionJump(SongRef song, PlayerState& state, uint8_t channel, uint8_t param);
// Pattern break: after this row, continue at the next order entry, row param & 63.
void patternBreak(SongRef song, PlayerState& state, uint8_t channel, uint8_t param);
// Speed or tempo: 1..31 ticks per row from this row on; 32..127 ticks per
// second (not in polling mode); 0 the timer's slowest rate, 18.2 Hz.
void setSpeed(SongRef song, PlayerState& state, uint8_t channel, uint8_t param);
// Tone portamento, row: the row's note becomes the glide's target (the note
// itself is not started) and the glide makes its first step.
void tonePortaRow(SongRef song, PlayerState& state, uint8_t channel, uint8_t param);
// Tone portamento, later ticks: glides the sounding pitch towards the target
// by portaSpeed and stops exactly on it.
void tonePortaTick(SongRef song, PlayerState& state, uint8_t channel, uint8_t param);
// Extended command, row: runs extendedRowEffects by the tens digit.
void extendedRow(SongRef song, PlayerState& state, uint8_t channel, uint8_t param);
// Extended command, later ticks: runs extendedTickEffects by the tens digit.
void extendedTick(SongRef song, PlayerState& state, uint8_t channel, uint8_t param);
// AM depth (register BDh bit 7): deep tremolo with units nonzero, shallow with 0.
void setAmDepth(SongRef song, PlayerState& state, uint8_t channel, uint8_t units);
// Vibrato depth (register BDh bit 6): deep with units nonzero, shallow with 0.
void setVibratoDepth(SongRef song, PlayerState& state, uint8_t channel, uint8_t units);
// Volume up by units, to 63 at most.
void volumeUp(SongRef song, PlayerState& state, uint8_t channel, uint8_t units);
// Volume down by units, to 0 at least.
void volumeDown(SongRef song, PlayerState& state, uint8_t channel, uint8_t units);
