#include "tools/songpack/oplog.h"

#include <stdio.h>

namespace songplay {

namespace {

std::string tickText(uint64_t tick, bool stopping) {
    return stopping ? "stop" : std::to_string(tick);
}

// A file name as a comment shows it: one line, printable.
std::string printable(const std::string& text) {
    std::string out;
    for (const char c : text) out += c >= 0x20 && c < 0x7F ? c : '?';
    return out;
}

}  // namespace

std::string oplogText(const std::string& source, const PlayResult& played) {
    std::string out =
        "; OPL2 register writes of the intro's player playing " + printable(source) +
        "\n; tick register value (hex), or tick divisor N; tick 0 is playerInit's set-up, n the\n"
        "; n-th timer tick, stop playerStop\n";
    size_t next = 0;
    auto divisorsUpTo = [&](size_t writes) {
        for (; next < played.divisors.size() && played.divisors[next].writesBefore <= writes;
             ++next) {
            const DivisorWrite& d = played.divisors[next];
            out += tickText(d.tick, d.stopping) + " divisor " + std::to_string(d.divisor) + "\n";
        }
    };
    char line[16];
    for (size_t i = 0; i < played.writes.size(); ++i) {
        divisorsUpTo(i);
        const TimedWrite& w = played.writes[i];
        snprintf(line, sizeof line, " %02X %02X\n", w.reg, w.value);
        out += tickText(w.tick, w.stopping) + line;
    }
    divisorsUpTo(played.writes.size());
    return out;
}

}  // namespace songplay
