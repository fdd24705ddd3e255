// The row sequencer: one playerTick per timer tick walks the song's order
// list, its patterns and their packed tracks, in place, and follows jumps.
//
// A row lasts `speed` ticks: one row tick, which reads one packed item per
// channel, runs the row effects and starts notes, then speed - 1 later ticks,
// which run the tick effects of the commands in force.
#pragma once

#include <stdint.h>

#include "player/song.h"
#include "player/state.h"

// The jump request of the current row: set by positionJump and patternBreak,
// cleared at the start of every row tick and carried out at its end. When
// several channels ask on one row, the highest-numbered channel's request wins
// whole, since each handler writes both jumpOrder and jumpRow.
extern uint8_t jumpPending;
extern uint8_t jumpRow;    // 0..63
extern uint8_t jumpOrder;  // 0..128

// One tick. Does nothing at all while oplPresent is 0. Counts tickCount down;
// on the tick that reaches 0 (a row tick) reloads it from speed, loads the
// pattern's tracks on row 0, reads one item per channel (an event: updates the
// voice, runs its row effect and starts its note; an empty stretch: marks the
// channel and counts the stretch down), then moves on a row, to the next order
// entry after row 63, or to the jump requested, and back to (0, 0) at or past
// songLength. On the other ticks runs the tick effect of each channel's command
// unless the channel is inside an empty stretch.
void playerTick(SongRef song, PlayerState& state);

// Points the nine channels at the tracks of the pattern orderList[orderPos]:
// chanPtr from trackPtr, skipCount cleared. A channel whose track the song
// does not define (number 576 or more, or no record) reads nothing for the
// rest of the pattern: its skipCount becomes the stretch mark with 127 rows to
// pass, so it is silent and runs no tick effect.
void loadPatternTracks(SongRef song, PlayerState& state);
