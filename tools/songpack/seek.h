// Starting a song anywhere: the player's state as playing it from the top
// would leave it just before the row tick of (order, row). The player plays
// the song from the top as it always does, in the emulated PC's program, but
// without waiting for the timer: playerInit in polling mode, then one
// playerTick after the other, each making its register writes and tempo
// changes, until the song position is next to play the row asked for. Then
// the player's timer handler is hooked and the tempo the song had set is put
// back, so that the next tick is the row tick of that row.
#pragma once

#include <stdint.h>

#include <string>

struct PlayerState;

namespace songplay {

struct Position {
    int order = 0;
    int row = 0;
};

// "ORDER" or "ORDER:ROW" (decimal; ROW 0 to 63). False with `error` set
// otherwise.
bool parsePosition(const std::string& text, Position& out, std::string& error);

// The most ticks a seek plays: every order entry at the slowest speed.
constexpr uint64_t kMostSeekTicks = 128ull * 64 * 31;

// True once `state` is about to play `target`: the next tick is its row tick.
bool isJustBefore(const PlayerState& state, Position target);

// Runs inside the emulated PC's program, with the music not started: starts
// the player on `song` and `state` (playerInit) at `target` as above, and
// leaves it playing from the timer interrupt. False when the song does not
// reach the position within kMostSeekTicks (the player then plays from the
// top); `ticks` counts the ticks played to get there.
bool startAt(const uint8_t* song, PlayerState* state, Position target, uint64_t& ticks);

}  // namespace songplay
