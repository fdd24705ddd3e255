// The intro's spine: start-up, the main loop over the message pairs, the
// keyboard hook and the exit sequence.
#pragma once

#include <stdint.h>

#include "pc/pc.h"

// The program's entry: never returns; the process ends in exitIntro.
[[noreturn]] void introMain();

// 1 once the keyboard controller has delivered the Escape key's make code
// (01h), whatever came after it: set by keyboardHandler and read by the main
// path, whose next test of it ends the intro. Nothing else clears it, so a
// press that was over before anyone looked (a tap during start-up or while a
// pair stands) is not lost.
extern volatile uint8_t escapePressed;

// The INT 9 vector found at start-up, put back by the exit sequence.
extern pc::FarPtr savedKeyboardVector;

// The heap copy of the logo picture (35200 bytes); the font sheet's is
// text/glyphs.h's fontBuffer.
extern pc::FarPtr logoBuffer;

// 1-based number of the first line of the pair on screen: 1, 3, ..., 25.
extern uint8_t messageIndex;

// The INT 9 handler: Escape's make code sets escapePressed; other keys do nothing.
void keyboardHandler();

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

// The two lines printed at exit.
extern const char creditLine1[];
extern const char creditLine2[];
