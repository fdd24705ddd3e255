// The keyboard hook: INT 9's handler while the intro runs, and the one flag it
// keeps.
#pragma once

#include <stdint.h>

#include "pc/pc.h"

// 1 once the keyboard controller has delivered the Escape key's make code
// (01h), whatever came after it: set by keyboardHandler and read by the main
// path, whose next test of it ends the intro. Nothing else clears it, so a
// press that was over before anyone looked (a tap during start-up or while a
// pair stands) is not lost.
extern volatile uint8_t escapePressed;

// The INT 9 vector found at start-up, put back by the exit sequence.
extern pc::FarPtr savedKeyboardVector;

// The INT 9 handler: Escape's make code sets escapePressed; other keys do nothing.
void keyboardHandler();
