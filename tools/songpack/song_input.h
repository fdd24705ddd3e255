// What every songtool command reads: a module file, or a song source, which
// it packs first (as songpack would). A file whose bytes are all text (tabs,
// line ends, printable ASCII and UTF-8) is a source; a module never is, since
// its pattern table holds bytes below 9 (the high bytes of track numbers).
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "tools/songpack/module.h"

namespace songtool {

struct Song {
    std::string name;  // the path, or "the shipped song"
    bool fromSource = false;
    std::vector<uint8_t> bytes;
    songfile::Module module;
    // Values the player takes outside their documented ranges, each line
    // placed: "FILE:LINE: ..." for a source, "FILE: track T row R ..." for a
    // module.
    std::vector<std::string> warnings;
};

// True when `bytes` read as a song source.
bool looksLikeSource(const std::string& bytes);

// Reads, packs if need be, and checks `path` ("" = the shipped song). False,
// with `error` holding every line to print (a source's FILE:LINE errors,
// or one line), when it cannot be played.
bool loadSong(const std::string& path, Song& song, std::string& error);

// The same for bytes already read (a source saved again, for --watch).
bool loadSongBytes(const std::string& name, const std::string& bytes, Song& song,
                   std::string& error);

}  // namespace songtool
