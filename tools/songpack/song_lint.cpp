/*
 * Words the warnings for values that play but have no documented meaning. eventWarning judges a
 * single event and needs only the song length besides; moduleWarnings finds the tracks that the
 * played orders lead to and passes it their events with their place. An empty string means nothing
 * to report, and the song itself is never changed.
 */
#include "tools/songpack/song_lint.h"

#include <set>

namespace songtext {

namespace {

constexpr int kVolumeCommand = 4, kJumpCommand = 5, kBreakCommand = 6, kSpeedCommand = 7;
constexpr int kLevelsCommand = 3, kExtendedCommand = 9, kLastCommand = 9;
constexpr int kLoudest = 63, kLastRow = 63, kExtendedKinds = 6, kDigits = 10;

std::string commandWarning(int command, int param, int songLength) {
    const std::string p = std::to_string(param);
    switch (command) {
        case kVolumeCommand:
            if (param > kLoudest)
                return "volume " + p + " is above 63, the loudest; the player plays it at 63";
            return {};
        case kJumpCommand:
            // Orders count from 0, so with 12 entries a jump to 11 is good and one to 12 is
            // reported.
            if (param >= songLength) {
                return "jump to order " + p + ", past the order list's " +
                       std::to_string(songLength) + " entries; the player goes to order 0";
            }
            return {};
        case kBreakCommand:
            // The mask keeps the low six bits: a break to row 70 is told as row 6.
            if (param > kLastRow) {
                return "break to row " + p + ", past row 63; the player breaks to row " +
                       std::to_string(param & kLastRow);
            }
            return {};
        case kSpeedCommand:
            if (param == 0)
                return "speed 0 is no speed; the player slows its timer to 18.2 ticks a second";
            return {};
        case kLevelsCommand:
            // The tens must fit one decimal digit: 99 gives 9 and passes, 100 gives 10 and is
            // reported.
            if (param / kDigits >= kDigits)
                return "set levels " + p + ": the carrier's digit is above 9";
            return {};
        case kExtendedCommand:
            // The tens digit picks the kind, so 59 passes as kind 5 and 60 is reported as kind 6.
            if (param / kDigits >= kExtendedKinds) {
                return "extended command " + p + ": tens digit " + std::to_string(param / kDigits) +
                       " does nothing; the extended commands are 0 to 5";
            }
            return {};
        default:
            return {};
    }
}

}  // namespace

std::string eventWarning(const songfile::Event& e, int songLength) {
    // The table has 16 digits, so the command must be below 16; command 10 is shown as A.
    if (e.command > kLastCommand) {
        static const char kHex[] = "0123456789ABCDEF";
        return std::string("command ") + kHex[e.command] + " does nothing; the commands are 0 to 9";
    }
    return commandWarning(e.command, e.param, songLength);
}

std::vector<std::string> moduleWarnings(const songfile::Module& m) {
    // A set, so a track that several patterns share is reported once, and tracks come out in
    // increasing number. Only the first songLength orders are followed.
    std::set<int> reached;
    for (int i = 0; i < m.songLength; ++i) {
        for (uint16_t t : m.patterns[m.orders[i]]) reached.insert(t);
    }
    std::vector<std::string> out;
    for (int number : reached) {
        const songfile::TrackRecord* t = m.track(number);
        if (!t) continue;
        int row = 0;
        for (const songfile::Item& item : t->items) {
            // A stretch is not judged as an event, and neither is an item from row 64 on.
            const std::string why = item.stretch || row >= songfile::kRows
                                        ? ""
                                        : eventWarning(item.event, m.songLength);
            if (!why.empty()) {
                out.push_back("track " + std::to_string(number) + " row " + std::to_string(row) +
                              " (offset " + std::to_string(item.offset) + "): " + why);
            }
            // Also done for items passed over, or the rows named after them would be wrong: an
            // item of 5 rows at row 3 puts the next at row 8.
            row += item.rows;
        }
    }
    return out;
}

}  // namespace songtext
