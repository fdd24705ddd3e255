#include "host/capture/frame_list.h"

#include <stdlib.h>

#include <sstream>

namespace host {

namespace {

bool number(const std::string& s, uint64_t& out) {
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 12) {
        return false;
    }
    out = strtoull(s.c_str(), nullptr, 10);
    return true;
}

}  // namespace

bool parseFrameList(const std::string& text, std::set<uint64_t>& frames, std::string& error) {
    std::istringstream items(text);
    std::string item;
    constexpr uint64_t kMostFrames = 100000;
    while (std::getline(items, item, ',')) {
        uint64_t first = 0, last = 0, step = 1;
        std::string range = item;
        const auto slash = item.find('/');
        if (slash != std::string::npos) {
            range = item.substr(0, slash);
            if (!number(item.substr(slash + 1), step) || step == 0) {
                error = "bad step in '" + item + "'";
                return false;
            }
        }
        const auto dash = range.find('-');
        const bool ok = dash == std::string::npos ? number(range, first) && (last = first, true)
                                                  : number(range.substr(0, dash), first) &&
                                                        number(range.substr(dash + 1), last);
        if (!ok || first == 0 || last < first) {
            error = "'" + item + "' is not a retrace number (from 1) or a range 'a-b[/step]'";
            return false;
        }
        for (uint64_t f = first; f <= last; f += step) {
            frames.insert(f);
            if (frames.size() > kMostFrames) {
                error = "more than 100000 frames asked for";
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

}  // namespace host
