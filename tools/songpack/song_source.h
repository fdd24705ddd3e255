// A song as its source text was read (before packing), and the errors found
// reading it. The reader fills it line by line (song_reader.cpp, with
// song_patterns.cpp for the patterns and their rows); the packer
// (song_pack.cpp) turns a song read without errors into the module.
#pragma once

#include <stdint.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "tools/songpack/song_text.h"
#include "tools/songpack/song_words.h"

namespace songtext {

using PatternRow = std::array<Cell, songfile::kChannels>;

struct Pattern {
    int number = 0;
    int line = 0;
    std::array<int, songfile::kChannels> tracks{};
    std::vector<PatternRow> rows;
    std::vector<int> rowLines;
    bool broken = false;  // a row broke a rule: its cells are not compared
};

// A track as its first user wrote it.
struct Track {
    int pattern = 0;
    int channel = 0;
    std::array<Cell, songfile::kRows> cells;
    std::array<int, songfile::kRows> lines{};
};

struct SongSource {
    std::array<uint8_t, songfile::kTextBytes> title{};
    std::array<uint8_t, songfile::kTextBytes> author{};
    uint8_t version = 0;
    size_t size = 0;  // the packed length asked for, or 0
    int sizeLine = 0;
    std::array<uint8_t, songfile::kNameBytes> nameBytes{};
    std::array<std::array<uint8_t, songfile::kDataBytes>, songfile::kInstrumentCount> instruments{};
    std::vector<int> orders;
    std::vector<int> orderLines;
    std::vector<Pattern> patterns;  // in the order given
    std::map<int, Track> tracks;    // by number
    int lastPattern = 0;
    int lastLine = 0;
};

// The errors found so far, and the line being read, which an error names
// unless it says otherwise.
class ErrorLog {
  public:
    int line = 0;

    void add(int at, std::string rule) {
        errors_.push_back(SourceError{at, std::move(rule)});
        if (errors_.size() >= 2 * kMostErrorsKept) keepFirst();
    }
    void add(std::string rule) { add(line, std::move(rule)); }
    // Errors are found mostly in line order but not always (a pattern's row
    // count is reported at its first line): keep the first by line.
    void keepFirst() {
        std::stable_sort(
            errors_.begin(), errors_.end(),
            [](const SourceError& a, const SourceError& b) { return a.line < b.line; });
        if (errors_.size() <= kMostErrorsKept) return;
        notKept_ += errors_.size() - kMostErrorsKept;
        errors_.resize(kMostErrorsKept);
    }
    // The first kept, in line order, and how many were found after them.
    void moveInto(PackResult& result) {
        keepFirst();
        result.errors = std::move(errors_);
        result.errorsNotKept = notKept_;
    }

  private:
    std::vector<SourceError> errors_;
    size_t notKept_ = 0;
};

}  // namespace songtext
