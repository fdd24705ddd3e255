// songtool play: a module in real time through the sound card (SDL2 audio, as
// the window program plays the intro), with a one-line view of the order,
// pattern and row on the terminal. Space pauses, Escape or q quits; Ctrl+C
// (or SIGTERM, SIGHUP) quits the same way, with the terminal restored.
// Without a sound device it says so and plays silently in real time.
#pragma once

#include <stdint.h>

#include <cmath>
#include <span>
#include <string>

#include "tools/songpack/module.h"

namespace songplay {

// Plays `bytes` (checked: `module`) for `seconds` of song time (infinity =
// until quit). Returns the exit status: 0 quit or done, 2 the player could
// not play it.
int playLive(const std::string& name, std::span<const uint8_t> bytes,
             const songfile::Module& module, double seconds = INFINITY);

}  // namespace songplay
