// Voice programming: pitches, note starts and the volume stage.
#include "player/voice.h"

#include "player/effects.h"
#include "player/opl.h"
#include "player/song.h"

const uint16_t fNumberTable[12] = {0x157, 0x16B, 0x181, 0x198, 0x1B0, 0x1CA,
                                   0x1E5, 0x202, 0x220, 0x241, 0x263, 0x287};

const uint8_t volumeCurve[64] = {
    0,  3,  5,  8,  10, 13, 15, 17, 18, 20, 22, 23, 25, 26, 28, 29, 30, 32, 33, 34, 35, 36,
    37, 38, 39, 40, 41, 42, 43, 43, 44, 45, 46, 47, 47, 48, 49, 49, 50, 51, 51, 52, 53, 53,
    54, 54, 55, 56, 56, 57, 57, 58, 58, 59, 59, 60, 60, 61, 61, 62, 62, 63, 63, 63,
};

namespace {

// The instrument's data bytes 0..10.
enum InstrumentByte : uint8_t {
    kModulatorCharacter,
    kModulatorLevel,
    kModulatorAttackDecay,
    kModulatorSustainRelease,
    kModulatorWaveform,
    kCarrierCharacter,
    kCarrierLevel,
    kCarrierAttackDecay,
    kCarrierSustainRelease,
    kCarrierWaveform,
    kFeedbackConnection,
};

constexpr uint8_t kCarrierOffset = 3;
constexpr uint8_t kLevelMask = 0x3F;
constexpr uint8_t kKeyScaleMask = 0xC0;
constexpr uint8_t kAdditive = 0x01;
constexpr uint8_t kKeyOn = 0x20;

// Channel registers, addressed with the channel number.
constexpr uint8_t kFrequencyLow = 0xA0;
constexpr uint8_t kKeyBlockFrequency = 0xB0;
constexpr uint8_t kFeedback = 0xC0;
// Operator register groups, addressed with op = operatorBase[c] - 20h; the
// carrier's register is the modulator's plus 3.
constexpr uint8_t kCharacterGroup = 0x20;
constexpr uint8_t kLevelGroup = 0x40;
constexpr uint8_t kOperatorGroups[5] = {kCharacterGroup, kLevelGroup, 0x60, 0x80, 0xE0};

uint8_t operatorOffset(uint8_t channel) {
    return static_cast<uint8_t>(operatorBase[channel] - kCharacterGroup);
}

// The F-number of a note: note 0 is the bottom of the block, above 12 is 12.
uint16_t fNumberOf(uint8_t note) {
    if (note == 0) return kLowestFNumber;
    if (note > kHighestNote) note = kHighestNote;
    return fNumberTable[note - 1];
}

// Level register value: the key-scale bits of the instrument byte, and a total
// level of base plus the attenuation, capped at 63.
uint8_t scaledLevel(uint8_t data, uint8_t base, uint8_t attenuation) {
    uint8_t level = static_cast<uint8_t>(attenuation + (base & kLevelMask));
    if (level > kMaxLevel) level = kMaxLevel;
    return static_cast<uint8_t>((data & kKeyScaleMask) | level);
}

}  // namespace

uint16_t pitchOf(uint8_t note, uint8_t octave) {
    return static_cast<uint16_t>(fNumberOf(note) - kLowestFNumber +
                                 (octave & 7) * kPitchStepsPerOctave);
}

void setFrequency(uint8_t channel, int16_t pitch) {
    if (pitch < 0) pitch = 0;
    if (pitch > kTopPitch) pitch = kTopPitch;
    const uint16_t p = static_cast<uint16_t>(pitch);
    const uint8_t block = static_cast<uint8_t>(p / kPitchStepsPerOctave);
    const uint16_t fNumber = static_cast<uint16_t>(p % kPitchStepsPerOctave + kLowestFNumber);
    oplWrite(static_cast<uint8_t>(kFrequencyLow + channel), static_cast<uint8_t>(fNumber));
    oplWrite(static_cast<uint8_t>(kKeyBlockFrequency + channel),
             static_cast<uint8_t>(kKeyOn | (block << 2) | (fNumber >> 8)));
}

void noteOn(SongRef song, PlayerState& state, uint8_t channel) {
    const uint8_t instrument = state.evInstrument;
    if (instrument == 0) return;
    state.modulatorLevel[channel] = instrumentByte(song, instrument, kModulatorLevel) & kLevelMask;
    state.carrierLevel[channel] = instrumentByte(song, instrument, kCarrierLevel) & kLevelMask;
    if (state.evCommand == kSetLevelsCommand) setLevels(song, state, channel);

    // Modulator then carrier, group by group: 20h, 40h, 60h, 80h, E0h.
    const uint8_t op = operatorOffset(channel);
    for (uint8_t g = 0; g < 5; ++g) {
        const uint8_t reg = static_cast<uint8_t>(kOperatorGroups[g] + op);
        oplWrite(reg, instrumentByte(song, instrument, kModulatorCharacter + g));
        oplWrite(static_cast<uint8_t>(reg + kCarrierOffset),
                 instrumentByte(song, instrument, kCarrierCharacter + g));
    }
    applyVolume(song, state, channel);
    oplWrite(static_cast<uint8_t>(kFeedback + channel),
             instrumentByte(song, instrument, kFeedbackConnection));

    // Straight from the table and the event's octave: no slide, no clamp. The
    // key-off just before the key-on restarts the envelope of a sounding note.
    const uint16_t fNumber = fNumberOf(state.evNote);
    const uint8_t high = static_cast<uint8_t>(fNumber >> 8);
    oplWrite(static_cast<uint8_t>(kFrequencyLow + channel), static_cast<uint8_t>(fNumber));
    oplWrite(static_cast<uint8_t>(kKeyBlockFrequency + channel), high);
    oplWrite(static_cast<uint8_t>(kKeyBlockFrequency + channel),
             static_cast<uint8_t>(kKeyOn | ((state.evOctave & 7) << 2) | high));
}

void applyVolume(SongRef song, PlayerState& state, uint8_t channel) {
    const ChannelVoice& voice = state.voice[channel];
    if (voice.instrument == 0) return;
    const uint8_t instrument = voice.instrument;
    // Loudness v attenuates by 63 - v, which is v XOR 63.
    const uint8_t attenuation = volumeCurve[voice.volume] ^ kMaxLevel;
    const uint8_t modulator = static_cast<uint8_t>(kLevelGroup + operatorOffset(channel));
    oplWrite(static_cast<uint8_t>(modulator + kCarrierOffset),
             scaledLevel(instrumentByte(song, instrument, kCarrierLevel),
                         state.carrierLevel[channel], attenuation));
    if (instrumentByte(song, instrument, kFeedbackConnection) & kAdditive) {
        oplWrite(modulator, scaledLevel(instrumentByte(song, instrument, kModulatorLevel),
                                        state.modulatorLevel[channel], attenuation));
    } else {
        // FM: only the carrier is heard, so the volume leaves the modulator alone.
        oplWrite(modulator,
                 static_cast<uint8_t>(
                     (instrumentByte(song, instrument, kModulatorLevel) & kKeyScaleMask) |
                     state.modulatorLevel[channel]));
    }
}
