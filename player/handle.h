// The music handle, the one record holding the playing song, and the player's
// start: the song copy, the state block and playerInit with its track table.
#pragma once

#include <stdint.h>

#include "player/music.h"
#include "player/song.h"
#include "player/state.h"

// The song copy is a DOS memory block of its own, so that a song of up to
// kLargestSong bytes fits; the state is a near heap block in the data segment.
struct MusicHandle {
    uint8_t reserved[256];  // no operation reads or writes it
    uint8_t statusFlag;     // set to 0 by freeSong; nothing else touches it
    pc::FarPtr songCopy;    // the song of the data area, unpacked; songBytes long
    uint16_t songBytes;
    PlayerState* playerState;  // the heap block of the state, sizeof(PlayerState)
};

// The program's one handle; only startMusic and stopMusic use it.
extern MusicHandle musicHandle;

// The song copy and the state in use, saved by playerInit for timerHandler.
extern SongRef songPointer;
extern PlayerState* statePointer;

// Takes the song copy (the data area's song, unpacked into a DOS memory block
// of its size) and then the state block (1314 bytes, near heap); the state is
// left as the heap gives it. Anything but `started` leaves nothing allocated
// and both blocks null: either could not be had, or the song's block is damaged.
MusicStart allocSong(MusicHandle& handle);

// Sets statusFlag to 0 and gives both blocks back; the pointers become null.
void freeSong(MusicHandle& handle);

// Starts the player on `song` (a song copy of `songBytes` bytes) and `state`
// (a block of sizeof(PlayerState) bytes): saves both for the tick, resets the chip, clears
// the state, records where each track's packed rows begin (trackPtr), sets
// tickCount and speed to 6, and ends with timerStart(pollingMode). Reads of the
// song: lastPattern, trackCount and the track records only.
void playerInit(SongRef song, PlayerState* state, uint8_t pollingMode, uint16_t songBytes);
