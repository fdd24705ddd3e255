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
PC_STATE const uint8_t* songPointer;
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
void buildTrackTable(const uint8_t* song, PlayerState* state) {
    const uint8_t patterns = static_cast<uint8_t>(song[kLastPatternAt] + 1);
    uint16_t at = static_cast<uint16_t>(kPatternTableAt + kPatternBytes * patterns);
    uint16_t records = songWord(song, at);
    at = static_cast<uint16_t>(at + 2);
    for (; records != 0; --records) {
        if (at > kSongBytes - 2) return;
        const uint16_t track = songWord(song, at);
        at = static_cast<uint16_t>(at + 2);
        const uint16_t first = at;
        uint8_t rows = 0;  // at most 63 + 127
        while (rows < kRowsPerPattern) {
            if (at >= kSongBytes) return;
            const uint8_t item = song[at];
            if (item & kStretchBit) {
                rows = static_cast<uint8_t>(rows + (item & kStretchRowsMask));
                ++at;
            } else {
                if (at > kSongBytes - kEventBytes) return;
                ++rows;
                at = static_cast<uint16_t>(at + kEventBytes);
            }
        }
        if (track < kTrackLimit) state->trackPtr[track] = first;
    }
}

}  // namespace

bool allocSong(MusicHandle& handle) {
    handle.songCopy = static_cast<uint8_t*>(pc::nearAlloc(kSongBytes));
    if (!handle.songCopy) return false;
    handle.playerState = static_cast<PlayerState*>(pc::nearAlloc(kStateBytes));
    if (!handle.playerState) {
        pc::nearFree(handle.songCopy);
        handle.songCopy = nullptr;
        return false;
    }
    // A shorter song is followed by zeros, as the walk above and the
    // sequencer may read up to kSongBytes; the build refuses a longer one.
    const area::Block& song = introData.song;
    for (uint16_t i = 0; i < kSongBytes; ++i) handle.songCopy[i] = 0;
    if (song.bytes <= kSongBytes)
        unpackNear(handle.songCopy, song.bytes, song.packed, song.packedBytes);
    return true;
}

void freeSong(MusicHandle& handle) {
    handle.statusFlag = 0;
    pc::nearFree(handle.songCopy);
    pc::nearFree(handle.playerState);
    handle.songCopy = nullptr;
    handle.playerState = nullptr;
}

void playerInit(const uint8_t* song, PlayerState* state, uint8_t mode) {
    songPointer = song;
    statePointer = state;
    oplReset();
    uint8_t* bytes = reinterpret_cast<uint8_t*>(state);
    for (uint16_t i = 0; i < kStateBytes; ++i) bytes[i] = 0;
    buildTrackTable(song, state);
    state->tickCount = kStartSpeed;
    state->speed = kStartSpeed;
    // The state is complete before the handler can see it.
    timerStart(mode);
}

bool startMusic() {
    if (!allocSong(musicHandle)) return false;
    playerInit(musicHandle.songCopy, musicHandle.playerState, 0);
    return true;
}

void stopMusic() {
    if (!musicHandle.playerState) return;  // the music never started
    playerStop();
    freeSong(musicHandle);
}
