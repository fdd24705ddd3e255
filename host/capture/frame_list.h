// Lists of retrace numbers: "300,400-420,1000-2000/100".
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <set>
#include <string>
#include <vector>

namespace host {

// The longest list one option takes, and the most frames a run writes.
constexpr size_t kMostFrameListChars = 65536;
constexpr uint64_t kMostFrames = 100000;

struct FrameRange {
    uint64_t first, last, step;  // last is first + k * step
};

// Appends the ranges of `text`; false on a malformed or overlong list, with
// `error` saying where.
bool parseFrameRanges(const std::string& text, std::vector<FrameRange>& ranges, std::string& error);

// The retraces that `ranges` name together, however much they overlap, in
// O(n log n) of the ranges and the frames; false when that is none or more
// than kMostFrames.
bool frameSet(const std::vector<FrameRange>& ranges, std::set<uint64_t>& frames,
              std::string& error);

// Both in one.
bool parseFrameList(const std::string& text, std::set<uint64_t>& frames, std::string& error);

}  // namespace host
