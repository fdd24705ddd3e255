// The intro's spine: start-up and the main loop over the message pairs. The
// keyboard hook is keyboard.h's, the way out exit.h's.
#pragma once

#include <stdint.h>

// The program's entry: never returns; the process ends in exitIntro.
[[noreturn]] void introMain();

// 1-based number of the first line of the pair on screen: 1, 3, ..., 25.
extern uint8_t messageIndex;
