// The row sequencer.
#include "player/sequencer.h"

#include "pc/pc.h"
#include "player/effects.h"
#include "player/opl.h"
#include "player/song.h"
#include "player/voice.h"

PC_STATE uint8_t jumpPending;
PC_STATE uint8_t jumpRow;
PC_STATE uint8_t jumpOrder;

namespace {

// A channel with no track: inside a stretch for the rest of the pattern.
constexpr uint8_t kSilentTrack = kStretchMark | kRowsToPassMask;

// Later ticks: each channel's command in force, except inside a stretch.
void betweenTick(SongRef song, PlayerState& state) {
    for (uint8_t c = 0; c < kChannels; ++c) {
        if (state.skipCount[c] & kStretchMark) continue;
        const ChannelVoice& voice = state.voice[c];
        const EffectHandler effect = tickEffects[voice.command];
        if (effect) effect(song, state, c, voice.param);
    }
}

// Decodes the event at `at` into the event fields. A note above 12 or an
// instrument above 26 is read as none: the song has no pitch or record for it.
void decodeEvent(SongRef song, PlayerState& state, uint16_t at) {
    state.evParam = songByte(song, at);
    const uint16_t word = songWord(song, static_cast<uint16_t>(at + 1));
    state.evCommand = static_cast<uint8_t>(bits(word, 0, 4));
    state.evInstrument = static_cast<uint8_t>(bits(word, 4, 5));
    state.evOctave = static_cast<uint8_t>(bits(word, 9, 3));
    state.evNote = static_cast<uint8_t>(bits(word, 12, 4));
    if (state.evNote > kHighestNote) state.evNote = 0;
    if (state.evInstrument > kInstrumentCount) state.evInstrument = 0;
}

// The row tick of one channel: one packed item, or one row of a stretch.
void playChannelRow(SongRef song, PlayerState& state, uint8_t c) {
    if (state.skipCount[c] & kRowsToPassMask) {
        --state.skipCount[c];  // the stretch mark stays
        return;
    }
    state.skipCount[c] = 0;
    const uint16_t at = state.chanPtr[c];
    const uint8_t item = songByte(song, at);
    if (item & kStretchBit) {
        // This row is the first of the stretch's n rows: n - 1 still to pass,
        // and the mark set. A stretch of 0 rows (80h) leaves 127 rows to pass
        // with the mark clear: no further item in this pattern, and the tick
        // effect of the last command keeps running.
        state.chanPtr[c] = static_cast<uint16_t>(at + 1);
        state.skipCount[c] = static_cast<uint8_t>(item - 1);
        return;
    }
    state.chanPtr[c] = static_cast<uint16_t>(at + kEventBytes);
    decodeEvent(song, state, at);

    ChannelVoice& voice = state.voice[c];
    if (state.evInstrument != 0) {
        voice.instrument = state.evInstrument;
        voice.volume = kFullVolume;
    }
    const bool startsNote = state.evNote != 0 && state.evCommand != kTonePortamentoCommand;
    if (startsNote) {
        voice.note = state.evNote;
        voice.octave = state.evOctave;
        voice.slide = 0;
    } else {
        applyVolume(song, state, c);
    }
    voice.command = state.evCommand;
    voice.param = state.evParam;
    if (state.evParam != 0) voice.portaSpeed = state.evParam;

    const EffectHandler effect = rowEffects[state.evCommand];
    if (effect) effect(song, state, c, state.evParam);
    if (startsNote) noteOn(song, state, c);
}

// After a jump to row R of a pattern just loaded: moves each channel over
// rows 0..R-1 of its track without playing them. Every channel ends with the
// stretch mark set, so no tick effect runs for the rest of the jump's row.
void skipAhead(SongRef song, PlayerState& state) {
    for (uint8_t c = 0; c < kChannels; ++c) {
        uint16_t at = state.chanPtr[c];
        if (at == 0) continue;  // no track: already silent for the pattern
        uint8_t pending = 0;
        for (uint8_t passed = 0; passed < state.row; ++passed) {
            if (pending != 0) {
                --pending;
                continue;
            }
            const uint8_t item = songByte(song, at);
            if (item & kStretchBit) {
                ++at;
                // A stretch of 0 rows gives 255: nothing more is read here.
                pending = static_cast<uint8_t>((item & kStretchRowsMask) - 1);
            } else {
                at = static_cast<uint16_t>(at + kEventBytes);
            }
        }
        state.chanPtr[c] = at;
        state.skipCount[c] = static_cast<uint8_t>(pending | kStretchMark);
    }
}

// Carries out the jump request of this row.
void jump(SongRef song, PlayerState& state) {
    state.orderPos = jumpOrder;
    state.row = jumpRow;
    if (state.row == 0) return;
    if (state.orderPos < songByte(song, kSongLengthAt)) {
        loadPatternTracks(song, state);
        skipAhead(song, state);
    } else {
        // The order wrap will discard this position: the tracks of the entry
        // past the song are not loaded, and only the stretch marks, which hold
        // for the rest of this row, are kept from the skip-ahead.
        for (uint8_t c = 0; c < kChannels; ++c) state.skipCount[c] = kStretchMark;
    }
}

}  // namespace

void loadPatternTracks(SongRef song, PlayerState& state) {
    const uint8_t pattern = songByte(song, kOrderListAt + state.orderPos);
    const uint16_t entries = static_cast<uint16_t>(kPatternTableAt + kPatternBytes * pattern);
    for (uint8_t c = 0; c < kChannels; ++c) {
        const uint16_t track = songWord(song, static_cast<uint16_t>(entries + 2 * c));
        const uint16_t at = track < kTrackLimit ? state.trackPtr[track] : 0;
        state.chanPtr[c] = at;
        state.skipCount[c] = at != 0 ? 0 : kSilentTrack;
    }
}

void playerTick(SongRef song, PlayerState& state) {
    if (!oplPresent) return;
    const uint8_t ticksLeft = static_cast<uint8_t>(state.tickCount - 1);
    if (ticksLeft != 0) {
        state.tickCount = ticksLeft;
        betweenTick(song, state);
        return;
    }

    state.tickCount = state.speed;
    if (state.row == 0) loadPatternTracks(song, state);
    jumpPending = 0;
    for (uint8_t c = 0; c < kChannels; ++c) playChannelRow(song, state, c);

    if (jumpPending) {
        jump(song, state);
    } else {
        ++state.row;
        if (state.row < kRowsPerPattern) return;
        state.row = 0;
        ++state.orderPos;
    }
    // The order wrap: only after a pattern's last row and after a jump.
    if (state.orderPos >= songByte(song, kSongLengthAt)) {
        state.orderPos = 0;
        state.row = 0;
    }
}
