#include "host/capture/frame_list.h"

#include <stdlib.h>

#include <algorithm>
#include <map>

namespace host {

namespace {

bool number(const std::string& s, uint64_t& out) {
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 12) {
        return false;
    }
    out = strtoull(s.c_str(), nullptr, 10);
    return true;
}

bool parseItem(const std::string& item, FrameRange& r, std::string& error) {
    r = {0, 0, 1};
    std::string range = item;
    const auto slash = item.find('/');
    if (slash != std::string::npos) {
        range = item.substr(0, slash);
        if (!number(item.substr(slash + 1), r.step) || r.step == 0) {
            error = "bad step in '" + item + "'";
            return false;
        }
    }
    const auto dash = range.find('-');
    const bool ok = dash == std::string::npos ? number(range, r.first) && (r.last = r.first, true)
                                              : number(range.substr(0, dash), r.first) &&
                                                    number(range.substr(dash + 1), r.last);
    if (!ok || r.first == 0 || r.last < r.first) {
        error = "'" + item + "' is not a retrace number (from 1) or a range 'a-b[/step]'";
        return false;
    }
    r.last = r.first + (r.last - r.first) / r.step * r.step;
    return true;
}

// Ranges of one step and one residue merged where they overlap or touch.
std::vector<FrameRange> merged(std::vector<FrameRange> ranges) {
    std::sort(ranges.begin(), ranges.end(),
              [](const FrameRange& a, const FrameRange& b) { return a.first < b.first; });
    std::vector<FrameRange> out;
    for (const FrameRange& r : ranges) {
        if (!out.empty() && r.first <= out.back().last + r.step) {
            out.back().last = std::max(out.back().last, r.last);
        } else {
            out.push_back(r);
        }
    }
    return out;
}

// Whether `r` lies inside one of the merged unit-step ranges `plain`.
bool covered(const FrameRange& r, const std::vector<FrameRange>& plain) {
    auto it = std::upper_bound(plain.begin(), plain.end(), r.first,
                               [](uint64_t v, const FrameRange& p) { return v < p.first; });
    return it != plain.begin() && std::prev(it)->last >= r.last;
}

}  // namespace

bool parseFrameRanges(const std::string& text, std::vector<FrameRange>& ranges,
                      std::string& error) {
    if (text.size() > kMostFrameListChars) {
        error = "a list of " + std::to_string(text.size()) + " characters; at most " +
                std::to_string(kMostFrameListChars) + " (give ranges, 'a-b/step')";
        return false;
    }
    size_t at = 0;
    for (;;) {
        const size_t comma = text.find(',', at);
        FrameRange r;
        if (!parseItem(text.substr(at, comma - at), r, error)) return false;
        ranges.push_back(r);
        if (comma == std::string::npos) return true;
        at = comma + 1;
    }
}

bool frameSet(const std::vector<FrameRange>& ranges, std::set<uint64_t>& frames,
              std::string& error) {
    // Each step and residue apart: within one, overlapping ranges merge.
    std::map<std::pair<uint64_t, uint64_t>, std::vector<FrameRange>> classes;
    for (const FrameRange& r : ranges) classes[{r.step, r.first % r.step}].push_back(r);
    std::vector<FrameRange> plain;
    if (classes.count({1, 0})) plain = merged(classes[{1, 0}]);
    frames.clear();
    for (const auto& [key, members] : classes) {
        const bool unit = key.first == 1;
        for (const FrameRange& r : unit ? plain : merged(members)) {
            if (!unit && covered(r, plain)) continue;
            const uint64_t count = (r.last - r.first) / r.step + 1;
            for (uint64_t i = 0; i < count && frames.size() <= kMostFrames; ++i) {
                frames.insert(r.first + i * r.step);
            }
            if (frames.size() > kMostFrames) {
                error = "more than " + std::to_string(kMostFrames) + " frames asked for";
                return false;
            }
        }
    }
    if (frames.empty()) {
        error = "no frames listed";
        return false;
    }
    return true;
}

bool parseFrameList(const std::string& text, std::set<uint64_t>& frames, std::string& error) {
    std::vector<FrameRange> ranges;
    return parseFrameRanges(text, ranges, error) && frameSet(ranges, frames, error);
}

}  // namespace host
