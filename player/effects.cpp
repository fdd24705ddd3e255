// The effect commands and their dispatch tables.
#include "player/effects.h"

#include "player/clock.h"
#include "player/opl.h"
#include "player/sequencer.h"
#include "player/song.h"
#include "player/voice.h"

namespace {

constexpr uint8_t kArpeggioSteps = 3;
constexpr uint8_t kHighestOctave = 7;
constexpr uint8_t kMaxSpeed = 31;
constexpr uint8_t kPatternBreakRowMask = 0x3F;
constexpr uint8_t kAmDepthBit = 0x80;
constexpr uint8_t kVibratoDepthBit = 0x40;
constexpr uint8_t kExtendedEntries = 10;
constexpr uint8_t kLevelStep = 7;

uint8_t tens(uint8_t param) {
    return static_cast<uint8_t>(param / 10);
}
uint8_t units(uint8_t param) {
    return static_cast<uint8_t>(param % 10);
}

int16_t basePitch(const ChannelVoice& voice) {
    return static_cast<int16_t>(pitchOf(voice.note, voice.octave));
}

// Sets or clears one depth bit of register BDh and sends the whole shadow.
void setDepthBit(uint8_t bit, uint8_t on) {
    rhythmShadow =
        on ? static_cast<uint8_t>(rhythmShadow | bit) : static_cast<uint8_t>(rhythmShadow & ~bit);
    oplWrite(kOplDepthRegister, rhythmShadow);
}

}  // namespace

void arpeggioReset(SongRef, PlayerState& state, uint8_t channel, uint8_t) {
    state.voice[channel].arpStep = 0;
}

void arpeggioTick(SongRef, PlayerState& state, uint8_t channel, uint8_t param) {
    if (param == 0) return;
    ChannelVoice& voice = state.voice[channel];
    const uint8_t step = voice.arpStep;
    voice.arpStep = static_cast<uint8_t>(step + 1 == kArpeggioSteps ? 0 : step + 1);
    uint8_t note = voice.note;
    if (step == 1) note = static_cast<uint8_t>(note + tens(param));
    if (step == 2) note = static_cast<uint8_t>(note + units(param));
    uint8_t octave = voice.octave;
    // At most 12 + 12: one wrap brings the note back into 1..12.
    if (note > kHighestNote) {
        note = static_cast<uint8_t>(note - kHighestNote);
        ++octave;
    }
    if (octave > kHighestOctave) {
        octave = kHighestOctave;
        note = kHighestNote;
    }
    setFrequency(channel, static_cast<int16_t>(pitchOf(note, octave) + voice.slide));
}

void slideUp(SongRef, PlayerState& state, uint8_t channel, uint8_t param) {
    ChannelVoice& voice = state.voice[channel];
    const int16_t base = basePitch(voice);
    voice.slide = static_cast<int16_t>(voice.slide + param);
    int16_t pitch = static_cast<int16_t>(base + voice.slide);
    if (pitch >= kTopPitch) {
        voice.slide = static_cast<int16_t>(kTopPitch - base);
        pitch = kTopPitch;
    }
    setFrequency(channel, pitch);
}

void slideDown(SongRef, PlayerState& state, uint8_t channel, uint8_t param) {
    ChannelVoice& voice = state.voice[channel];
    const int16_t base = basePitch(voice);
    voice.slide = static_cast<int16_t>(voice.slide - param);
    int16_t pitch = static_cast<int16_t>(base + voice.slide);
    if (pitch < 0) {
        voice.slide = static_cast<int16_t>(-base);
        pitch = 0;
    }
    setFrequency(channel, pitch);
}

void setLevels(SongRef, PlayerState& state, uint8_t channel) {
    // Digit d gives 63 - 7d, which is 7d XOR 63; tens 10..12 store 121, 114
    // and 107, of which the volume stage uses the low six bits.
    const uint8_t t = tens(state.evParam);
    const uint8_t u = units(state.evParam);
    if (t != 0) state.carrierLevel[channel] = static_cast<uint8_t>((kLevelStep * t) ^ kMaxLevel);
    if (u != 0) state.modulatorLevel[channel] = static_cast<uint8_t>((kLevelStep * u) ^ kMaxLevel);
}

void setVolume(SongRef song, PlayerState& state, uint8_t channel, uint8_t param) {
    // The volume curve ends at 63: a louder setting is full volume.
    state.voice[channel].volume = param > kFullVolume ? kFullVolume : param;
    applyVolume(song, state, channel);
}

void positionJump(SongRef, PlayerState&, uint8_t, uint8_t param) {
    jumpOrder = param;
    jumpRow = 0;
    jumpPending = 1;
}

void patternBreak(SongRef, PlayerState& state, uint8_t, uint8_t param) {
    jumpRow = param & kPatternBreakRowMask;
    jumpOrder = static_cast<uint8_t>(state.orderPos + 1);
    jumpPending = 1;
}

void setSpeed(SongRef, PlayerState& state, uint8_t, uint8_t param) {
    if (param == 0) {
        setTimerDivisor(kStoppedDivisor);
    } else if (param <= kMaxSpeed) {
        state.speed = param;
        state.tickCount = param;
    } else if (pollingMode != kPollingMode) {
        setTimerDivisor(static_cast<uint16_t>(kPitInputHz / param));
    }
}

void tonePortaRow(SongRef song, PlayerState& state, uint8_t channel, uint8_t param) {
    if (state.evNote == 0) return;
    state.voice[channel].portaTarget = pitchOf(state.evNote, state.evOctave);
    tonePortaTick(song, state, channel, param);
}

void tonePortaTick(SongRef, PlayerState& state, uint8_t channel, uint8_t) {
    ChannelVoice& voice = state.voice[channel];
    const int16_t base = basePitch(voice);
    const int16_t target = static_cast<int16_t>(voice.portaTarget);
    int16_t pitch = static_cast<int16_t>(base + voice.slide);
    if (pitch < target) {
        pitch = static_cast<int16_t>(pitch + voice.portaSpeed);
        voice.slide = static_cast<int16_t>(voice.slide + voice.portaSpeed);
        if (pitch > target) pitch = target;
    } else if (pitch > target) {
        pitch = static_cast<int16_t>(pitch - voice.portaSpeed);
        voice.slide = static_cast<int16_t>(voice.slide - voice.portaSpeed);
        if (pitch < target) pitch = target;
    }
    if (pitch == target) voice.slide = static_cast<int16_t>(target - base);
    setFrequency(channel, pitch);
}

void extendedRow(SongRef song, PlayerState& state, uint8_t channel, uint8_t param) {
    const uint8_t t = tens(param);
    if (t < kExtendedEntries && extendedRowEffects[t]) {
        extendedRowEffects[t](song, state, channel, units(param));
    }
}

void extendedTick(SongRef song, PlayerState& state, uint8_t channel, uint8_t param) {
    const uint8_t t = tens(param);
    if (t < kExtendedEntries && extendedTickEffects[t]) {
        extendedTickEffects[t](song, state, channel, units(param));
    }
}

void setAmDepth(SongRef, PlayerState&, uint8_t, uint8_t units) {
    setDepthBit(kAmDepthBit, units);
}

void setVibratoDepth(SongRef, PlayerState&, uint8_t, uint8_t units) {
    setDepthBit(kVibratoDepthBit, units);
}

void volumeUp(SongRef song, PlayerState& state, uint8_t channel, uint8_t units) {
    ChannelVoice& voice = state.voice[channel];
    const uint8_t volume = static_cast<uint8_t>(voice.volume + units);
    voice.volume = volume > kFullVolume ? kFullVolume : volume;
    applyVolume(song, state, channel);
}

void volumeDown(SongRef song, PlayerState& state, uint8_t channel, uint8_t units) {
    ChannelVoice& voice = state.voice[channel];
    voice.volume = voice.volume < units ? 0 : static_cast<uint8_t>(voice.volume - units);
    applyVolume(song, state, channel);
}

const EffectHandler rowEffects[16] = {
    arpeggioReset,  // 0 arpeggio
    slideUp,        // 1 slide up
    slideDown,      // 2 slide down
    nullptr,        // 3 set levels: inside noteOn
    setVolume,      // 4 set volume
    positionJump,   // 5 position jump
    patternBreak,   // 6 pattern break
    setSpeed,       // 7 speed or tempo
    tonePortaRow,   // 8 tone portamento
    extendedRow,    // 9 extended
};

const EffectHandler tickEffects[16] = {
    arpeggioTick,   // 0 arpeggio
    slideUp,        // 1 slide up
    slideDown,      // 2 slide down
    nullptr,        // 3
    nullptr,        // 4
    nullptr,        // 5
    nullptr,        // 6
    nullptr,        // 7
    tonePortaTick,  // 8 tone portamento
    extendedTick,   // 9 extended
};

const ExtendedHandler extendedRowEffects[10] = {
    setAmDepth,       // 0 AM depth
    setVibratoDepth,  // 1 vibrato depth
    volumeUp,         // 2 volume up on every tick of the row
    volumeDown,       // 3 volume down on every tick of the row
    volumeUp,         // 4 volume up once
    volumeDown,       // 5 volume down once
};

const ExtendedHandler extendedTickEffects[10] = {
    nullptr,     // 0
    nullptr,     // 1
    volumeUp,    // 2 volume up on every tick of the row
    volumeDown,  // 3 volume down on every tick of the row
};
