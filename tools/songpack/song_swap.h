// Live reload: a new version of the playing song put in place of the old
// between two ticks, as a tracker takes an edit while it plays. The player's
// state goes on as it is (tempo, speed, volumes, the notes sounding, the
// effects in force); only what depends on the song's bytes is made again
// from the new song: the track table, and each channel's read position and
// stretch count at the row playing, as playing the new pattern up to there
// would have left them. A song position past the new order list goes back
// to the top.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <span>

#include "player/state.h"
#include "tools/songpack/module.h"

namespace songplay {

// `song` is the player's song copy of `copyBytes` bytes; `bytes` the new
// module (at most copyBytes), `module` those bytes as songfile::loadModule
// decoded them. Call it only while no tick runs.
void swapSong(uint8_t* song, size_t copyBytes, PlayerState& state, std::span<const uint8_t> bytes,
              const songfile::Module& module);

}  // namespace songplay
