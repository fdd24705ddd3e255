// A song read from its source, packed into the module layout: the image,
// the sizes of its parts, and the warnings of the values it holds.
#pragma once

#include <vector>

#include "tools/songpack/song_source.h"

namespace songtext {

// Each track's out-of-range values once, at the lines of its first pattern.
std::vector<SourceError> songWarnings(const SongSource& song);

// Fills in the image and the sizes of a song read without errors; errors of
// the whole (its size, the module check) go to result.errors and leave the
// image empty.
void packRead(const SongSource& song, PackResult& result);

}  // namespace songtext
