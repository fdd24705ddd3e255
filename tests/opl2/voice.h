// Programming the chip the way a player does: a voice of two slots on one
// channel, written register by register, then keyed.
#pragma once

#include <stdint.h>

#include <vector>

#include "pc/emu/opl2/opl2.h"

namespace test {

// The player's channel -> slot offset table (modulator; carrier is +3).
constexpr uint8_t kSlotOffset[9] = {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12};

// One slot's registers, field by field, as written.
struct Slot {
    bool tremolo = false;
    bool vibrato = false;
    bool sustained = true;
    bool keyScaleRate = false;
    int multiple = 1;  // register value: 0 means 1/2
    int keyScaleLevel = 0;
    int totalLevel = 0;
    int attackRate = 15;
    int decayRate = 0;
    int sustainLevel = 0;
    int releaseRate = 15;
    int waveform = 0;
};

// A slot that never sounds: it never leaves its silent start (attack rate 0).
constexpr Slot kSilentSlot{.totalLevel = 63, .attackRate = 0};

struct Voice {
    Slot modulator = kSilentSlot;
    Slot carrier;
    int feedback = 0;
    bool additive = true;  // with a silent modulator: a plain carrier wave
    int fNumber = 0x244;
    int block = 4;
};

// A voice whose wave period is exactly 16 samples (F-number 512, block 7,
// multiple 1): every period holds a sample at the wave's crest.
inline Voice crestVoice() {
    Voice voice;
    voice.fNumber = 512;
    voice.block = 7;
    return voice;
}

inline void writeSlot(opl2::Chip& chip, uint8_t offset, const Slot& s) {
    chip.write(0x20 + offset, uint8_t((s.tremolo << 7) | (s.vibrato << 6) | (s.sustained << 5) |
                                      (s.keyScaleRate << 4) | s.multiple));
    chip.write(0x40 + offset, uint8_t((s.keyScaleLevel << 6) | s.totalLevel));
    chip.write(0x60 + offset, uint8_t((s.attackRate << 4) | s.decayRate));
    chip.write(0x80 + offset, uint8_t((s.sustainLevel << 4) | s.releaseRate));
    chip.write(0xE0 + offset, uint8_t(s.waveform));
}

inline uint8_t blockRegister(const Voice& voice, bool keyOn) {
    return uint8_t((keyOn << 5) | (voice.block << 2) | (voice.fNumber >> 8));
}

// Writes the voice's slots, connection and frequency; the key stays off. The
// chip takes operator and C0h-C8h writes a sample late, so one sample passes
// (a player's writes are that far apart anyway).
inline void program(opl2::Chip& chip, int channel, const Voice& voice) {
    writeSlot(chip, kSlotOffset[channel], voice.modulator);
    writeSlot(chip, kSlotOffset[channel] + 3, voice.carrier);
    chip.write(0xC0 + channel, uint8_t((voice.feedback << 1) | voice.additive));
    chip.write(0xA0 + channel, uint8_t(voice.fNumber & 0xFF));
    chip.write(0xB0 + channel, blockRegister(voice, false));
    chip.render(nullptr, 1);
}

inline void keyOn(opl2::Chip& chip, int channel, const Voice& voice) {
    chip.write(0xB0 + channel, blockRegister(voice, true));
}

inline void keyOff(opl2::Chip& chip, int channel, const Voice& voice) {
    chip.write(0xB0 + channel, blockRegister(voice, false));
}

// A chip with waveform select on (as the player leaves it).
inline opl2::Chip playerReadyChip() {
    opl2::Chip chip;
    chip.write(0x01, 0x20);
    return chip;
}

inline std::vector<int16_t> render(opl2::Chip& chip, size_t samples) {
    std::vector<int16_t> out(samples);
    chip.render(out.data(), samples);
    return out;
}

// Programs and keys the voice on a fresh chip, and renders.
inline std::vector<int16_t> play(const Voice& voice, size_t samples, int channel = 0) {
    opl2::Chip chip = playerReadyChip();
    program(chip, channel, voice);
    keyOn(chip, channel, voice);
    return render(chip, samples);
}

}  // namespace test
