// songtool play for composing: a song (a module, or a source packed first)
// in real time through the sound card, from the top or from any order and
// row, with the tracker view of the playing rows on the terminal, channels
// muted and soloed by key while it plays, and, with --watch, the source
// packed again whenever it is saved and put in at once at the same order and
// row (a broken edit is shown and the last good song goes on).
//
//   keys  Space pause, q or Escape quit, 1-9 mute or unmute a channel,
//         shifted 1-9 (! @ # ...) that channel alone, 0 all channels
#pragma once

#include <cmath>
#include <optional>
#include <string>

#include "tools/songpack/seek.h"
#include "tools/songpack/song_input.h"

namespace songplay {

struct SessionOptions {
    std::optional<Position> from;
    bool watch = false;         // reload the source when it is saved
    std::string reloadLog;      // where to note each reload's times (for the benchmark)
    double seconds = INFINITY;  // of song time
};

// Returns the exit status: 0 quit or done, 2 the player could not play it.
int playSession(const songtool::Song& song, const std::string& path, const SessionOptions& options);

}  // namespace songplay
