// The music handle, the start and stop of the music, and playerInit with the
// track table.
#include "player/music.h"

#include "assets/data_area.h"
#include "assets/unpack.h"
#include "pc/pc.h"
#include "player/clock.h"
#include "player/handle.h"
#include "player/opl.h"
#include "player/song.h"

PC_STATE MusicHandle musicHandle;
PC_STATE SongRef songPointer;
PC_STATE PlayerState* statePointer;

namespace {

constexpr uint16_t kStateBytes = sizeof(PlayerState);
constexpr uint8_t kStartSpeed = 6;

// Walks the track records and notes in trackPtr where each track's packed rows
// begin. A record is taken only when its items, counted to 64 rows, lie wholly
// inside the image, and only when its number is below 576: a broken song then
// leaves tracks undefined (silent) instead of sending the sequencer or this
// walk outside the song or the state block. An empty stretch of 0 rows (byte
// 80h) counts no rows, so the track goes on with the next byte.
void buildTrackTable(SongRef song, PlayerState* state, uint16_t songBytes) {
    const uint8_t patterns = static_cast<uint8_t>(songByte(song, kLastPatternAt) + 1);
    uint16_t at = static_cast<uint16_t>(kPatternTableAt + kPatternBytes * patterns);
    uint16_t records = songWord(song, at);
    at = static_cast<uint16_t>(at + 2);
    for (; records != 0; --records) {
        if (at > songBytes - 2) return;
        const uint16_t track = songWord(song, at);
        at = static_cast<uint16_t>(at + 2);
        const uint16_t first = at;
        uint8_t rows = 0;  // at most 63 + 127
        while (rows < kRowsPerPattern) {
            if (at >= songBytes) return;
            const uint8_t item = songByte(song, at);
            if (item & kStretchBit) {
                rows = static_cast<uint8_t>(rows + (item & kStretchRowsMask));
                ++at;
            } else {
                if (at > songBytes - kEventBytes) return;
                ++rows;
                at = static_cast<uint16_t>(at + kEventBytes);
            }
        }
        if (track < kTrackLimit) state->trackPtr[track] = first;
    }
}

}  // namespace

MusicStart allocSong(MusicHandle& handle) {
    const area::Block& song = introData.song;
    handle.songCopy = pc::farAlloc(song.bytes);
    if (pc::isNull(handle.songCopy)) return MusicStart::noMemory;
    handle.songBytes = song.bytes;
    handle.playerState = static_cast<PlayerState*>(pc::nearAlloc(kStateBytes));
    // A damaged block never writes past the copy, and is not played.
    const MusicStart found =
        !handle.playerState ? MusicStart::noMemory
        : !unpackFar(handle.songCopy, song.bytes, song.packed, song.packedBytes)
            ? MusicStart::damagedSong
            : MusicStart::started;
    if (found != MusicStart::started) {
        if (handle.playerState) pc::nearFree(handle.playerState);
        pc::farFree(handle.songCopy);
        handle.songCopy = pc::FarPtr{0, 0};
        handle.playerState = nullptr;
    }
    return found;
}

void freeSong(MusicHandle& handle) {
    handle.statusFlag = 0;
    pc::farFree(handle.songCopy);
    pc::nearFree(handle.playerState);
    handle.songCopy = pc::FarPtr{0, 0};
    handle.playerState = nullptr;
}

void playerInit(SongRef song, PlayerState* state, uint8_t mode, uint16_t songBytes) {
    songPointer = song;
    statePointer = state;
    oplReset();
    uint8_t* bytes = reinterpret_cast<uint8_t*>(state);
    for (uint16_t i = 0; i < kStateBytes; ++i) bytes[i] = 0;
    selectSong(song);
    buildTrackTable(song, state, songBytes);
    state->tickCount = kStartSpeed;
    state->speed = kStartSpeed;
    // The state is complete before the handler can see it.
    timerStart(mode);
}

MusicStart startMusic() {
    const MusicStart found = allocSong(musicHandle);
    if (found != MusicStart::started) return found;
    playerInit(songRefOf(musicHandle.songCopy), musicHandle.playerState, 0, musicHandle.songBytes);
    return found;
}

void stopMusic() {
    if (!musicHandle.playerState) return;  // the music never started
    playerStop();
    freeSong(musicHandle);
}
