// The player's only road to the OPL2 (YM3812) at the AdLib ports: one
// register write with its bus waits, the presence test and reset, the map of
// channels to operator registers, and the copy of register BDh.
//
//   port  dir  meaning
//   388h  W    register index
//   388h  R    status:  xy------   x = IRQ, y = timer-1 flag; an empty bus reads FFh
//   389h  W    data for the indexed register
//
// Registers the player writes (c = channel 0..8, op = operatorBase[c] - 20h;
// each carrier register is its modulator's plus 3):
//
//   01h        --w-----   waveform select enable: 0 in the sweep, then 20h
//   02h        pppppppp   timer-1 preset: 1 in the presence test, 0 in the sweep
//   20h+op     tvskmmmm   tremolo, vibrato, sustain, key-scale rate, multiple
//   40h+op     kkllllll   key-scale level, total level (attenuation, 0 = loudest)
//   60h+op     aaaadddd   attack rate, decay rate
//   80h+op     ssssrrrr   sustain level, release rate
//   A0h+c      ffffffff   F-number, low 8 bits
//   B0h+c      --kbbbff   key-on, block, F-number bits 8-9
//   BDh        av000000   AM depth, vibrato depth; rhythm mode and drum keys stay 0
//   C0h+c      ----fffc   feedback, connection (1 = additive, 0 = FM)
//   E0h+op     ------ww   waveform
//
// Every other register from 01h to FFh is written only by the reset; register
// 0 is never written.
#pragma once

#include <stdint.h>

constexpr uint16_t kOplIndexPort = 0x388;
constexpr uint16_t kOplStatusPort = 0x388;
constexpr uint16_t kOplDataPort = 0x389;

constexpr uint8_t kOplWaveformSelect = 0x01;
constexpr uint8_t kOplTimer1Preset = 0x02;
constexpr uint8_t kOplDepthRegister = 0xBD;
// The largest total level (the most attenuation) of an operator's level
// register, 6 bits.
constexpr uint8_t kMaxLevel = 63;

// 1 once oplReset has found the chip; never set back to 0.
extern uint8_t oplPresent;
// The value last sent to register BDh; only its depth bits 7 and 6 change.
extern uint8_t rhythmShadow;

// Register number of each channel's modulator in the 20h group.
extern const uint8_t operatorBase[9];

// Writes `value` to OPL register `reg`, waiting out the chip's bus times with
// status reads: 6 after the index, 22 after the data. Reads and changes nothing
// of the player.
void oplWrite(uint8_t reg, uint8_t value);

// The presence test and reset. Writes 1 to the timer-1 preset and reads the
// status once; with the timer-1 flag set (no chip) it returns having done
// nothing more. Otherwise sets oplPresent, writes 3Fh to 40h-5Fh (every
// operator silent) and 0 to every other register from 01h to FFh in ascending
// order, then 20h to register 01h. rhythmShadow is left as it is.
void oplReset();
