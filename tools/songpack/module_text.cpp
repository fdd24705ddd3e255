#include "tools/songpack/module_text.h"

#include <stdio.h>

#include <optional>
#include <set>

#include "tools/songpack/instrument_text.h"
#include "tools/songpack/song_text.h"

namespace songtext {

namespace {

using songfile::Event;
using songfile::Module;

std::string hex(uint8_t b) {
    char text[4];
    snprintf(text, sizeof text, "%02X", b);
    return text;
}

// A text field as the notation writes it: printable ASCII but '"', then zeros.
std::optional<std::string> quoted(const std::array<uint8_t, songfile::kTextBytes>& field) {
    size_t end = field.size();
    while (end > 0 && field[end - 1] == 0) --end;
    std::string text;
    for (size_t i = 0; i < end; ++i) {
        if (field[i] < 0x20 || field[i] > 0x7E || field[i] == '"') return std::nullopt;
        text += static_cast<char>(field[i]);
    }
    return "\"" + text + "\"";
}

// The track's rows, from its items (the first 64 rows they cover).
std::array<std::optional<Event>, songfile::kRows> rowsOf(const songfile::TrackRecord& t) {
    std::array<std::optional<Event>, songfile::kRows> rows;
    int row = 0;
    for (const auto& item : t.items) {
        if (!item.stretch && row < songfile::kRows) rows[row] = item.event;
        row += item.rows;
    }
    return rows;
}

// What the notation cannot say about the header, or "".
std::string headerFault(const Module& m) {
    for (int i = 1; i < songfile::kInstrumentCount; ++i) {
        if (m.instruments[i].name != m.instruments[0].name) {
            return "instrument " + std::to_string(i + 1) +
                   " has other name bytes than instrument 1; the notation gives all 26 the same";
        }
    }
    for (uint8_t b : m.reserved) {
        if (b)
            return "the reserved bytes 1062-1070 are not all zero; the notation has no place for "
                   "them";
    }
    for (int i = m.songLength; i < songfile::kOrderEntries; ++i) {
        if (m.orders[i]) {
            return "order entry " + std::to_string(i) +
                   " is past the song's length but not zero; the notation writes zeros there";
        }
    }
    if (!quoted(m.title)) return "the title is not printable text without '\"' padded with zeros";
    if (!quoted(m.author)) return "the author is not printable text without '\"' padded with zeros";
    if (m.trailingBytes) {
        return std::to_string(m.trailingBytes) +
               " bytes follow the last track record; the notation has no place for them";
    }
    return {};
}

// What the notation cannot say about the track records, or "".
std::string recordFault(const Module& m) {
    std::set<int> named;
    for (const auto& p : m.patterns) named.insert(p.begin(), p.end());
    int previous = -1;
    for (const auto& t : m.tracks) {
        if (t.number <= previous) {
            return "track record " + std::to_string(t.number) + " (offset " +
                   std::to_string(t.offset) +
                   ") is not in increasing order of number; the notation packs them so";
        }
        previous = t.number;
        if (!named.count(t.number)) {
            return "track " + std::to_string(t.number) +
                   " is named by no pattern; the notation packs only the tracks patterns name";
        }
    }
    return {};
}

std::string cell(const std::optional<Event>& e) {
    return e ? songfile::formatEvent(*e) : songfile::emptyCell();
}

std::string instrumentLines(const Module& m, bool raw) {
    std::string out;
    for (int i = 0; i < songfile::kInstrumentCount; ++i) {
        const auto& data = m.instruments[i].data;
        bool any = false;
        for (uint8_t b : data) any = any || b;
        if (!any) continue;
        char number[16];
        snprintf(number, sizeof number, "instrument %-2d ", i + 1);
        out += number;
        const auto named = raw ? std::nullopt : namedInstrument(data);
        if (named) {
            out += *named;
        } else {
            for (uint8_t b : data) {
                out += ' ';
                out += hex(b);
            }
        }
        out += "\n";
    }
    return out;
}

// Pattern `p` with its 64 rows; false, with `error` set, when it names a
// track no record defines (an unplayed pattern may): the notation needs its rows.
bool patternText(const Module& m, size_t p, std::string& out, std::string& error) {
    out += "\npattern " + std::to_string(p) + " tracks";
    std::array<std::array<std::optional<Event>, songfile::kRows>, songfile::kChannels> rows;
    for (int c = 0; c < songfile::kChannels; ++c) {
        out += " " + std::to_string(m.patterns[p][c]);
        const songfile::TrackRecord* t = m.track(m.patterns[p][c]);
        if (!t) {
            error = "pattern " + std::to_string(p) + " names track " +
                    std::to_string(m.patterns[p][c]) +
                    ", which no record defines; the notation needs its rows";
            return false;
        }
        rows[c] = rowsOf(*t);
    }
    out += "\n";
    for (int r = 0; r < songfile::kRows; ++r) {
        char number[8];
        snprintf(number, sizeof number, "%02d", r);
        out += number;
        for (int c = 0; c < songfile::kChannels; ++c) out += " | " + cell(rows[c][r]);
        out += " |\n";
    }
    return true;
}

}  // namespace

const char* const kNotationLine =
    "; A song in the notation of docs/song-notation.md; songpack packs it into a module.\n";

TextResult moduleText(const Module& m, std::span<const uint8_t> bytes, const TextOptions& options) {
    TextResult result;
    if (std::string why = headerFault(m); !why.empty()) {
        result.error = why;
        return result;
    }
    if (std::string why = recordFault(m); !why.empty()) {
        result.error = why;
        return result;
    }
    std::string out = kNotationLine;
    out += "; Written by songtool text; songpack packs it back to the same bytes.\n\n";
    out += "title " + *quoted(m.title) + "\n";
    out += "author " + *quoted(m.author) + "\n";
    out += "version " + hex(m.version) + "\n";
    out += "namebytes";
    for (uint8_t b : m.instruments[0].name) {
        out += ' ';
        out += hex(b);
    }
    out += "\n\n";
    out += instrumentLines(m, options.rawInstruments);
    for (int i = 0; i < m.songLength; ++i) {
        out += (i % 16 ? " " : "\norder ") + std::to_string(m.orders[i]);
    }
    out += "\n";
    for (size_t p = 0; p < m.patterns.size(); ++p) {
        if (!patternText(m, p, out, result.error)) return result;
    }
    // The notation's packing decides; anything it gives back otherwise
    // (stretches split or running past row 63, a bare note, ...) is refused.
    const PackResult packed = packSong(out);
    if (!packed.errors.empty()) {
        result.error = "the notation cannot hold it: " + packed.errors.front().rule;
        return result;
    }
    size_t differs = 0;
    while (differs < bytes.size() && differs < packed.image.size() &&
           bytes[differs] == packed.image[differs]) {
        ++differs;
    }
    if (differs != bytes.size() || packed.image.size() != bytes.size()) {
        result.error = "the notation packs it differently from offset " + std::to_string(differs) +
                       " on (its tracks are packed in another way, e.g. an empty stretch split in "
                       "two)";
        return result;
    }
    result.ok = true;
    result.text = std::move(out);
    return result;
}

}  // namespace songtext
