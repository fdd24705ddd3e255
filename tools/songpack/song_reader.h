// Reads a song source line by line into a SongSource, logging every broken
// rule at its line.
#pragma once

#include <string_view>

#include "tools/songpack/song_source.h"

namespace songtext {

// The song as far as it could be read; `errors` holds what broke.
SongSource readSong(std::string_view source, ErrorLog& errors);

}  // namespace songtext
