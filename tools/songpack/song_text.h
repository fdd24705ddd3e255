// The song source: a text file in a tracker-like notation (described in
// docs/song-notation.md), and its packing into the module layout of
// tools/songpack/module.h.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

namespace songtext {

// The longest line a source may have (comments included): far more than any
// row, header or instrument line needs, and a bound on what one line costs.
constexpr size_t kLongestLine = 1024;
// The largest source: 255 full patterns with a comment on every line still
// fit several times over.
constexpr size_t kLargestSource = 8u << 20;
// Errors kept and shown; those after them are only counted.
constexpr size_t kMostErrorsKept = 20;

// One broken rule of the source, at its 1-based line.
struct SourceError {
    int line = 0;
    std::string rule;
};

// Per track: its number and how many bytes its record takes (number word
// included), for a composer who packs to a size.
struct TrackSize {
    int number = 0;
    size_t bytes = 0;
    int events = 0;
};

// Per pattern: its entry in the pattern table and the records of the tracks
// it is the first to name (in pattern order), which it alone brings in.
struct PatternSize {
    int number = 0;
    size_t bytes = 0;  // the table entry and those records
    std::vector<int> newTracks;
};

struct PackResult {
    std::vector<uint8_t> image;         // the packed module; empty when errors is not
    std::vector<SourceError> errors;    // the first kMostErrorsKept, in line order
    size_t errorsNotKept = 0;           // found after those
    std::vector<SourceError> warnings;  // values the player takes outside their ranges
    // Sizes, also of a song too large to keep: in the order of the records,
    // and of the patterns.
    std::vector<TrackSize> trackSizes;
    std::vector<PatternSize> patternSizes;
    size_t packedBytes = 0;  // the whole module, also when too large
};

// Parses and packs a whole source. Every error found is counted; the image
// is produced only from a source without any, and it passes the module
// checker (songfile::loadModule). Warnings do not stop it.
PackResult packSong(std::string_view source);

}  // namespace songtext
