// The patterns of a song source and their rows.
#include "tools/songpack/song_patterns.h"

#include <optional>

namespace songtext {

namespace {

using songfile::kChannels;
using songfile::kRows;

// The fields of a row between its '|'s: the row number, then one a cell. A
// '|' after the last cell is allowed.
std::vector<std::string> rowFields(const std::string& text) {
    // Text without a '|' still gives one field, so addRow can read the first field unasked.
    std::vector<std::string> fields;
    size_t from = 0;
    while (true) {
        const size_t bar = text.find('|', from);
        fields.push_back(
            text.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    // With nine channels, eleven fields are the number, nine cells and what follows a closing '|'.
    // That last one is dropped only if blank; otherwise it stays and addRow reports one cell too
    // many.
    if (fields.size() == size_t(kChannels) + 2 && trim(fields.back()).empty()) fields.pop_back();
    return fields;
}

}  // namespace

// Opens a pattern only when its whole line is good. The one before is closed first, because
// endPattern works on the last pattern in the list, which must still be the old one.
void PatternReader::startPattern(const std::vector<std::string>& w) {
    endPattern();
    // Until this line is known good, its rows are passed over unchecked.
    skippingRows_ = true;
    const auto n = w.size() >= 2 ? decimal(w[1], songfile::kHighestLastPattern) : std::nullopt;
    // Twelve words: 'pattern', the number, 'tracks' and nine track numbers. The count is tested
    // before w[2] is read, so a short line is not read past its end.
    if (!n || w.size() != 3 + size_t(kChannels) || w[2] != "tracks") {
        return errors_.add(
            "a pattern line is 'pattern N tracks t0 t1 ... t8': N 0 to 254, then the "
            "track numbers of channels 0 to 8");
    }
    Pattern p;
    p.number = *n;
    p.line = errors_.line;
    for (int c = 0; c < kChannels; ++c) {
        const auto t = decimal(w[3 + c], songfile::kTrackLimit - 1);
        if (!t) {
            return errors_.add("track '" + w[3 + c] + "' of channel " + std::to_string(c) +
                               ": track numbers are 0 to 575");
        }
        p.tracks[c] = *t;
    }
    // A second pattern of the same number is refused whole: it is not stored and its rows are
    // passed over.
    for (const Pattern& q : song_.patterns) {
        if (q.number == p.number) {
            return errors_.add("pattern " + std::to_string(p.number) +
                               " is given twice (first at line " + std::to_string(q.line) + ")");
        }
    }
    song_.patterns.push_back(p);
    inPattern_ = true;
    skippingRows_ = false;
}

void PatternReader::addRow(const std::string& text) {
    // Has to come before the test below: after a bad pattern line no pattern is open, and each of
    // its rows would be reported as lying outside one.
    if (skippingRows_) return;
    if (!inPattern_) {
        return errors_.add("a row outside a pattern: rows follow a 'pattern N tracks ...' line");
    }
    Pattern& p = song_.patterns.back();
    const std::vector<std::string> fields = rowFields(text);
    const std::string number = trim(fields[0]);
    // The rows stored so far give the number of the next one.
    const int expected = int(p.rows.size());
    // Read up to 99 so that a number like 64 gets past here and is reported as out of order, which
    // says more than a complaint about its form. A single digit, as in "7", is refused by the
    // length.
    const auto row = decimal(number, 99);
    if (!row || number.size() != 2) {
        return errors_.add("a row starts with its number, two digits 00 to 63, then '|'");
    }
    if (expected >= kRows) {
        return errors_.add("pattern " + std::to_string(p.number) + " has a row after row 63");
    }
    // A broken row still counts as the next one, so that one mistake is
    // reported once and not again for every row after it.
    p.rows.emplace_back();
    // Kept in step with the rows, since keepOrCompareTrack reads both by the same index.
    p.rowLines.push_back(errors_.line);
    if (*row != expected) {
        // Silent once the pattern is broken: if row 05 is left out, row 06 is reported and 07
        // onward are not.
        if (!p.broken) {
            errors_.add("row " + number + " where row " + std::to_string(expected) +
                        " comes next; every pattern lists rows 00 to 63 in order");
        }
        p.broken = true;
    }
    if (fields.size() != size_t(kChannels) + 1) {
        p.broken = true;
        return errors_.add("row " + number + " has " + std::to_string(fields.size() - 1) +
                           " cells; a row has 9, one per channel, separated by '|'");
    }
    PatternRow cells;
    for (int c = 0; c < kChannels; ++c) {
        // Each cell is tried even after a bad one, so a row can report several channels at once.
        const std::string why = parseCell(fields[c + 1], cells[c]);
        if (!why.empty()) {
            p.broken = true;
            errors_.add("channel " + std::to_string(c) + ": " + why);
        }
    }
    p.rows.back() = cells;
}

// Also ends the passing over of rows, so a row that follows is reported as outside a pattern.
void PatternReader::otherLine() {
    skippingRows_ = false;
    endPattern();
}

// Must be called after the last line: no later line closes the last pattern, and the numbering can
// be judged only when all patterns are in.
void PatternReader::finish() {
    endPattern();
    checkNumbering();
}

// A pattern's rows are complete: check its count and its shared tracks.
void PatternReader::endPattern() {
    if (!inPattern_) return;
    // Cleared before the checks, so that no early return leaves the pattern open to be checked a
    // second time.
    inPattern_ = false;
    const Pattern& p = song_.patterns.back();
    // Only too few rows can fail here, as addRow stores none beyond 64. The error is placed at the
    // pattern's own line, because the reader has moved on by now.
    if (p.rows.size() != size_t(kRows)) {
        errors_.add(p.line, "pattern " + std::to_string(p.number) + " ends after " +
                                std::to_string(p.rows.size()) + " rows; a pattern has 64");
        return;
    }
    // The cells of a pattern with broken rows are not compared: they would
    // differ for want of the rows that broke.
    if (p.broken) return;
    for (int c = 0; c < kChannels; ++c) keepOrCompareTrack(p, c);
}

// The first pattern to name a track writes it; every later one must agree.
void PatternReader::keepOrCompareTrack(const Pattern& p, int channel) {
    const int number = p.tracks[channel];
    auto it = song_.tracks.find(number);
    if (it == song_.tracks.end()) {
        Track t;
        t.pattern = p.number;
        t.channel = channel;
        // The line of each row is copied with its cell, so that a later mismatch, and
        // songWarnings, can point to the place in the source.
        for (int r = 0; r < kRows; ++r) {
            t.cells[r] = p.rows[r][channel];
            t.lines[r] = p.rowLines[r];
        }
        song_.tracks.emplace(number, t);
        return;
    }
    const Track& t = it->second;
    // Only the first row that differs is reported, as a shifted track would otherwise give up to
    // 64 errors. Two channels of one pattern that name the same track are compared here as well.
    for (int r = 0; r < kRows; ++r) {
        const Cell& here = p.rows[r][channel];
        if (here == t.cells[r]) continue;
        errors_.add(p.rowLines[r],
                    "channel " + std::to_string(channel) + " plays track " +
                        std::to_string(number) + ", which channel " + std::to_string(t.channel) +
                        " of pattern " + std::to_string(t.pattern) + " plays too, and their row " +
                        std::to_string(r) + " differs: '" + cellText(here) + "' here, '" +
                        cellText(t.cells[r]) + "' at line " + std::to_string(t.lines[r]) +
                        "; the cells of one track must agree");
        return;
    }
}

// Patterns 0 to the highest each given, and an order list naming only them.
void PatternReader::checkNumbering() {
    const int lastLine = song_.lastLine;
    if (song_.patterns.empty()) {
        errors_.add(lastLine,
                    "the song has no pattern: it needs 'pattern 0 tracks ...' and its rows");
        return;
    }
    int highest = 0;
    int highestLine = 0;
    std::vector<bool> given;
    for (const Pattern& p : song_.patterns) {
        // Equality counts too, so that a song with only pattern 0 still gets its line noted.
        if (p.number >= highest) {
            highest = p.number;
            highestLine = p.line;
        }
        // Grown as needed, since patterns may come in any order. In the end it reaches exactly to
        // the highest number: with patterns 0 and 3 it has four entries, and 1 and 2 are reported
        // missing at the line of pattern 3.
        if (size_t(p.number) >= given.size()) given.resize(size_t(p.number) + 1);
        given[p.number] = true;
    }
    for (int n = 0; n <= highest; ++n) {
        if (given[n]) continue;
        errors_.add(highestLine, "pattern " + std::to_string(n) +
                                     " is missing: the patterns are numbered from 0 to the "
                                     "highest (" +
                                     std::to_string(highest) + "), each one given");
    }
    song_.lastPattern = highest;
    if (song_.orders.empty()) {
        errors_.add(lastLine, "the song has no order list: it needs an 'order' line");
    }
    for (size_t i = 0; i < song_.orders.size(); ++i) {
        // A lower number that was not given has already been reported as missing, so only numbers
        // above the highest are left to catch.
        if (song_.orders[i] <= highest) continue;
        errors_.add(song_.orderLines[i], "order entry " + std::to_string(i) + " names pattern " +
                                             std::to_string(song_.orders[i]) +
                                             ", but the highest pattern is " +
                                             std::to_string(highest));
    }
}

}  // namespace songtext
