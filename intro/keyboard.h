// The keyboard hook: INT 9's handler while the intro runs, and the one flag it
// keeps.
#pragma once

#include <stdint.h>

#include "pc/pc.h"

// 1 while the last byte the keyboard controller delivered was the Escape key's
// make code (01h), else 0. Written by keyboardHandler, cleared by the main loop.
extern volatile uint8_t escapePressed;

// The INT 9 vector found at start-up, put back by the exit sequence.
extern pc::FarPtr savedKeyboardVector;

// The INT 9 handler: escapePressed follows the last key event alone.
void keyboardHandler();
