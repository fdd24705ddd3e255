// The ways out of the intro: the exit sequence, and the exit when start-up
// cannot get its memory. Neither returns.
#pragma once

// Takes everything apart and ends the process with exit code 0. Called from the
// main loop and from deep inside a transition; relies on no state of its callers.
[[noreturn]] void exitIntro();

// exitIntro when Escape is pending: what start-up gives the glyph primitives
// as their glyphBreakCheck.
void endIfEscapePressed();

// The way out when a heap block cannot be had at start-up: gives back the logo
// buffer if it was taken (the caller stops the music first if it had started),
// returns to text mode, says so on standard output, hands INT 9 back and exits
// with code 1.
[[noreturn]] void leaveForLackOfMemory();

// The way out when the data area is refused (openDataArea), before anything
// is taken: says so on standard output and exits with code 1.
[[noreturn]] void leaveForDamagedData();

// The way out when the area's song block does not unpack (startMusic, which
// then has taken nothing): as leaveForLackOfMemory, with its own line.
[[noreturn]] void leaveForDamagedSong();
