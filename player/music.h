// The music: the embedded song played by the module player from the timer
// interrupt. startMusic and stopMusic are the whole interface between the
// main program and the player.
#pragma once

#include <stdint.h>

// What became of startMusic (and allocSong): anything but `started` leaves
// nothing taken or hooked.
enum class MusicStart : uint8_t {
    started,
    noMemory,     // a heap block could not be had
    damagedSong,  // the data area's song block does not unpack to its size
};

// Copies the song into a heap block, takes the player's state block, resets
// the chip, builds the track table, hooks INT 8 and sets the timer to 50 Hz.
MusicStart startMusic();

// Timer rate and INT 8 handed back, the chip silenced, then both heap blocks
// freed.
void stopMusic();
