// The song source parser and packer. The notation is documented for the
// musician in docs/song-notation.md; the rules below are the ones the errors
// name.
#include "tools/songpack/song_text.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>

#include "common/text.h"
#include "tools/songpack/instrument_text.h"
#include "tools/songpack/module_encode.h"
#include "tools/songpack/song_lint.h"
#include "tools/songpack/song_words.h"

namespace songtext {

namespace {

using songfile::Event;
using songfile::kChannels;
using songfile::kRows;

constexpr int kHighestPattern = songfile::kHighestLastPattern;

struct Pattern {
    int number = 0;
    int line = 0;
    std::array<int, kChannels> tracks{};
    std::vector<std::array<Cell, kChannels>> rows;
    std::vector<int> rowLines;
    bool broken = false;  // a row broke a rule: its cells are not compared
};

// A track as its first user wrote it.
struct Track {
    int pattern = 0;
    int channel = 0;
    std::array<Cell, kRows> cells;
    std::array<int, kRows> lines{};
};

class Parser {
  public:
    PackResult run(std::string_view source) {
        source = common::withoutByteOrderMark(source);
        int lineNumber = 0;
        size_t start = 0;
        while (start <= source.size()) {
            size_t end = source.find('\n', start);
            if (end == std::string_view::npos) end = source.size();
            ++lineNumber;
            line_ = lineNumber;
            if (end - start > kLongestLine) {
                error("the line is " + std::to_string(end - start) + " characters long; a line " +
                      "holds at most " + std::to_string(kLongestLine));
            } else {
                const std::string text = stripComment(source.substr(start, end - start));
                if (!text.empty()) parseLine(text);
            }
            // A final newline ends the last line; it does not start another.
            if (end + 1 >= source.size()) break;
            start = end + 1;
        }
        lastLine_ = lineNumber;
        line_ = lastLine_;
        endPattern();
        finish();
        PackResult result;
        keepFirstErrors();
        result.errors = std::move(errors_);
        result.errorsNotKept = errorsNotKept_;
        result.warnings = warnings();
        if (result.errors.empty()) pack(result);
        return result;
    }

  private:
    // Each track's cells once, at the lines of its first pattern.
    std::vector<SourceError> warnings() const {
        std::vector<SourceError> out;
        for (const auto& [number, t] : tracks_) {
            for (int r = 0; r < kRows; ++r) {
                if (t.cells[r].empty) continue;
                const std::string why = eventWarning(t.cells[r].event, int(orders_.size()));
                if (!why.empty())
                    out.push_back(
                        {t.lines[r], "channel " + std::to_string(t.channel) + ": " + why});
            }
        }
        std::stable_sort(out.begin(), out.end(), [](const SourceError& a, const SourceError& b) {
            return a.line < b.line;
        });
        return out;
    }

    // The bytes each pattern brings in: its table entry and the tracks it
    // names first.
    static std::vector<PatternSize> patternSizes(
        const std::vector<std::array<uint16_t, kChannels>>& table,
        const std::vector<TrackSize>& tracks) {
        std::map<int, size_t> bytesOf;
        for (const TrackSize& t : tracks) bytesOf[t.number] = t.bytes;
        std::set<int> named;
        std::vector<PatternSize> out;
        for (size_t p = 0; p < table.size(); ++p) {
            PatternSize size{int(p), songfile::kPatternBytes, {}};
            for (uint16_t t : table[p]) {
                if (!named.insert(t).second) continue;
                size.newTracks.push_back(t);
                size.bytes += bytesOf[t];
            }
            out.push_back(size);
        }
        return out;
    }

    void error(int line, std::string rule) {
        errors_.push_back(SourceError{line, std::move(rule)});
        if (errors_.size() >= 2 * kMostErrorsKept) keepFirstErrors();
    }
    // Errors are found mostly in line order but not always (a pattern's row
    // count is reported at its first line): keep the first by line.
    void keepFirstErrors() {
        std::stable_sort(
            errors_.begin(), errors_.end(),
            [](const SourceError& a, const SourceError& b) { return a.line < b.line; });
        if (errors_.size() <= kMostErrorsKept) return;
        errorsNotKept_ += errors_.size() - kMostErrorsKept;
        errors_.resize(kMostErrorsKept);
    }
    void error(std::string rule) { error(line_, std::move(rule)); }

    // A directive that may be given once.
    bool once(const std::string& name) {
        auto [it, fresh] = seen_.emplace(name, line_);
        if (!fresh)
            error("'" + name + "' is given twice (first at line " + std::to_string(it->second) +
                  ")");
        return fresh;
    }

    void parseLine(const std::string& text) {
        if (text[0] >= '0' && text[0] <= '9') {
            parseRow(text);
            return;
        }
        const auto w = words(text);
        const std::string& key = w[0];
        if (key == "pattern") {
            endPattern();
            parsePattern(w);
            return;
        }
        skippingRows_ = false;
        if (inPattern_) endPattern();
        if (key == "title" || key == "author") {
            if (!once(key)) return;
            parseText(w, key == "title" ? title_ : author_);
        } else if (key == "version") {
            if (!once(key)) return;
            const auto v = w.size() == 2 ? hexByte(w[1]) : std::nullopt;
            if (!v) return error("version wants one byte in hex, like 'version 11'");
            version_ = *v;
        } else if (key == "size") {
            if (!once(key)) return;
            const auto v =
                w.size() == 2 ? decimal(w[1], int(songfile::kLargestModule)) : std::nullopt;
            if (!v || *v == 0) {
                return error("size wants the packed module's length in bytes, 1 to " +
                             std::to_string(songfile::kLargestModule));
            }
            size_ = *v;
            sizeLine_ = line_;
        } else if (key == "namebytes") {
            if (!once(key)) return;
            std::vector<uint8_t> bytes;
            if (!hexBytes(w, 1, bytes) || bytes.size() != songfile::kNameBytes) {
                return error(
                    "namebytes wants the 23 name bytes of an instrument record in hex "
                    "('00*20' is twenty bytes 00)");
            }
            for (size_t i = 0; i < bytes.size(); ++i) nameBytes_[i] = bytes[i];
        } else if (key == "instrument") {
            parseInstrument(w);
        } else if (key == "order") {
            parseOrder(w);
        } else {
            error("unknown word '" + key +
                  "': a line is a header line (title, author, version, size, namebytes), an "
                  "instrument, an order line, a pattern line or a row");
        }
    }

    void parseText(const std::vector<std::string>& w,
                   std::array<uint8_t, songfile::kTextBytes>& to) {
        if (w.size() != 2 || w[1].size() < 2 || w[1].front() != '"' || w[1].back() != '"') {
            return error(w[0] + " wants one quoted text, like " + w[0] + " \"name\"");
        }
        const std::string text = w[1].substr(1, w[1].size() - 2);
        if (text.size() > songfile::kTextBytes) {
            return error(w[0] + " is " + std::to_string(text.size()) +
                         " bytes long; the field holds 24");
        }
        for (char c : text) {
            if (c < 0x20 || c > 0x7E)
                return error(w[0] + " holds a byte that is not printable ASCII");
        }
        to.fill(0);
        for (size_t i = 0; i < text.size(); ++i) to[i] = static_cast<uint8_t>(text[i]);
    }

    void parseInstrument(const std::vector<std::string>& w) {
        const auto n = w.size() >= 2 ? decimal(w[1], songfile::kInstrumentCount) : std::nullopt;
        if (!n || *n == 0)
            return error("instrument wants a number 1 to 26, then its 11 data bytes");
        std::vector<uint8_t> bytes;
        if (isNamedInstrument(w, 2)) {
            InstrumentBytes named;
            const std::string why = parseNamedInstrument(w, 2, named);
            if (!why.empty()) return error("instrument " + std::to_string(*n) + ": " + why);
            bytes.assign(named.begin(), named.end());
        } else if (!hexBytes(w, 2, bytes) || bytes.size() != songfile::kDataBytes) {
            return error("instrument " + std::to_string(*n) +
                         " wants 11 data bytes in hex (modulator 20 40 60 80 E0, carrier 20 40 "
                         "60 80 E0, then C0), or its named fields ('mod mult=1 tl=16 ...')");
        }
        auto [it, fresh] = instrumentLines_.emplace(*n, line_);
        if (!fresh) {
            return error("instrument " + std::to_string(*n) + " is given twice (first at line " +
                         std::to_string(it->second) + ")");
        }
        for (size_t i = 0; i < bytes.size(); ++i) instruments_[*n - 1][i] = bytes[i];
    }

    void parseOrder(const std::vector<std::string>& w) {
        if (w.size() < 2) return error("order wants one or more pattern numbers");
        for (size_t i = 1; i < w.size(); ++i) {
            const auto p = decimal(w[i], kHighestPattern);
            if (!p) return error("order entry '" + w[i] + "': a pattern number is 0 to 254");
            if (orders_.size() == size_t(songfile::kOrderEntries)) {
                return error("the order list holds at most 128 entries");
            }
            orders_.push_back(*p);
            orderLines_.push_back(line_);
        }
    }

    void parsePattern(const std::vector<std::string>& w) {
        // Until this line is known good, its rows are passed over unchecked.
        skippingRows_ = true;
        const auto n = w.size() >= 2 ? decimal(w[1], kHighestPattern) : std::nullopt;
        if (!n || w.size() != 3 + size_t(kChannels) || w[2] != "tracks") {
            return error(
                "a pattern line is 'pattern N tracks t0 t1 ... t8': N 0 to 254, then the "
                "track numbers of channels 0 to 8");
        }
        Pattern p;
        p.number = *n;
        p.line = line_;
        for (int c = 0; c < kChannels; ++c) {
            const auto t = decimal(w[3 + c], songfile::kTrackLimit - 1);
            if (!t) {
                return error("track '" + w[3 + c] + "' of channel " + std::to_string(c) +
                             ": track numbers are 0 to 575");
            }
            p.tracks[c] = *t;
        }
        for (const Pattern& q : patterns_) {
            if (q.number == p.number) {
                return error("pattern " + std::to_string(p.number) +
                             " is given twice (first at line " + std::to_string(q.line) + ")");
            }
        }
        patterns_.push_back(p);
        inPattern_ = true;
        skippingRows_ = false;
    }

    void parseRow(const std::string& text) {
        if (skippingRows_) return;
        if (!inPattern_) {
            return error("a row outside a pattern: rows follow a 'pattern N tracks ...' line");
        }
        Pattern& p = patterns_.back();
        std::vector<std::string> fields;
        size_t from = 0;
        while (true) {
            const size_t bar = text.find('|', from);
            fields.push_back(
                text.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
            if (bar == std::string::npos) break;
            from = bar + 1;
        }
        if (fields.size() == size_t(kChannels) + 2 && trim(fields.back()).empty())
            fields.pop_back();
        const int expected = int(p.rows.size());
        const auto row = decimal(trim(fields[0]), 99);
        if (!row || trim(fields[0]).size() != 2) {
            return error("a row starts with its number, two digits 00 to 63, then '|'");
        }
        if (expected >= kRows) {
            return error("pattern " + std::to_string(p.number) + " has a row after row 63");
        }
        // A broken row still counts as the next one, so that one mistake is
        // reported once and not again for every row after it.
        std::array<Cell, kChannels> cells;
        p.rows.push_back(cells);
        p.rowLines.push_back(line_);
        if (*row != expected) {
            if (!p.broken) {
                error("row " + trim(fields[0]) + " where row " + std::to_string(expected) +
                      " comes next; every pattern lists rows 00 to 63 in order");
            }
            p.broken = true;
        }
        if (fields.size() != size_t(kChannels) + 1) {
            p.broken = true;
            return error("row " + trim(fields[0]) + " has " + std::to_string(fields.size() - 1) +
                         " cells; a row has 9, one per channel, separated by '|'");
        }
        for (int c = 0; c < kChannels; ++c) {
            const std::string why = parseCell(fields[c + 1], cells[c]);
            if (!why.empty()) {
                p.broken = true;
                error("channel " + std::to_string(c) + ": " + why);
            }
        }
        p.rows.back() = cells;
    }

    // A pattern's rows are complete: check its count and its shared tracks.
    void endPattern() {
        if (!inPattern_) return;
        inPattern_ = false;
        Pattern& p = patterns_.back();
        if (p.rows.size() != size_t(kRows)) {
            error(p.line, "pattern " + std::to_string(p.number) + " ends after " +
                              std::to_string(p.rows.size()) + " rows; a pattern has 64");
            return;
        }
        // The cells of a pattern with broken rows are not compared: they
        // would differ for want of the rows that broke.
        if (p.broken) return;
        for (int c = 0; c < kChannels; ++c) {
            const int number = p.tracks[c];
            auto it = tracks_.find(number);
            if (it == tracks_.end()) {
                Track t;
                t.pattern = p.number;
                t.channel = c;
                for (int r = 0; r < kRows; ++r) {
                    t.cells[r] = p.rows[r][c];
                    t.lines[r] = p.rowLines[r];
                }
                tracks_.emplace(number, t);
                continue;
            }
            const Track& t = it->second;
            for (int r = 0; r < kRows; ++r) {
                if (p.rows[r][c] == t.cells[r]) continue;
                error(p.rowLines[r],
                      "channel " + std::to_string(c) + " plays track " + std::to_string(number) +
                          ", which channel " + std::to_string(t.channel) + " of pattern " +
                          std::to_string(t.pattern) + " plays too, and their row " +
                          std::to_string(r) + " differs: '" + cellText(p.rows[r][c]) + "' here, '" +
                          cellText(t.cells[r]) + "' at line " + std::to_string(t.lines[r]) +
                          "; the cells of one track must agree");
                break;
            }
        }
    }

    void finish() {
        if (patterns_.empty()) {
            error(lastLine_,
                  "the song has no pattern: it needs 'pattern 0 tracks ...' and its rows");
            return;
        }
        int highest = 0;
        int highestLine = 0;
        for (const Pattern& p : patterns_) {
            if (p.number >= highest) {
                highest = p.number;
                highestLine = p.line;
            }
        }
        for (int n = 0; n <= highest; ++n) {
            bool found = false;
            for (const Pattern& p : patterns_) found = found || p.number == n;
            if (!found) {
                error(highestLine,
                      "pattern " + std::to_string(n) +
                          " is missing: the patterns are numbered from 0 to the highest (" +
                          std::to_string(highest) + "), each one given");
            }
        }
        lastPattern_ = highest;
        if (orders_.empty()) {
            error(lastLine_, "the song has no order list: it needs an 'order' line");
        }
        for (size_t i = 0; i < orders_.size(); ++i) {
            if (orders_[i] > highest) {
                error(orderLines_[i], "order entry " + std::to_string(i) + " names pattern " +
                                          std::to_string(orders_[i]) +
                                          ", but the highest pattern is " +
                                          std::to_string(highest));
            }
        }
    }

    void pack(PackResult& result) {
        songfile::Header header;
        header.title = title_;
        header.author = author_;
        for (int i = 0; i < songfile::kInstrumentCount; ++i) {
            header.instruments[i].name = nameBytes_;
            header.instruments[i].data = instruments_[i];
        }
        header.songLength = static_cast<uint8_t>(orders_.size());
        header.lastPattern = static_cast<uint8_t>(lastPattern_);
        for (size_t i = 0; i < orders_.size(); ++i) {
            header.orders[i] = static_cast<uint8_t>(orders_[i]);
        }
        header.version = version_;
        std::vector<std::array<uint16_t, kChannels>> table(size_t(lastPattern_) + 1);
        for (const Pattern& p : patterns_) {
            for (int c = 0; c < kChannels; ++c) table[p.number][c] = uint16_t(p.tracks[c]);
        }
        std::vector<songfile::RecordBytes> records;
        for (const auto& [number, track] : tracks_) {  // in increasing number
            std::array<std::optional<Event>, kRows> rows;
            int events = 0;
            for (int r = 0; r < kRows; ++r) {
                if (track.cells[r].empty) continue;
                rows[r] = track.cells[r].event;
                ++events;
            }
            records.push_back({uint16_t(number), songfile::encodeRows(rows)});
            result.trackSizes.push_back(TrackSize{number, 2 + records.back().items.size(), events});
        }
        result.patternSizes = patternSizes(table, result.trackSizes);
        result.image = songfile::encodeModule(header, table, records);
        std::vector<uint8_t>& out = result.image;
        result.packedBytes = out.size();
        if (size_ && out.size() != size_) {
            const long over = long(out.size()) - long(size_);
            result.errors.push_back(SourceError{
                sizeLine_, "the packed song is " + std::to_string(out.size()) + " bytes, " +
                               std::to_string(over > 0 ? over : -over) +
                               (over > 0 ? " more" : " fewer") + " than 'size' asks for"});
        } else if (out.size() > songfile::kLargestModule) {
            result.errors.push_back(
                SourceError{lastLine_, "the packed song is " + songfile::tooLarge(out.size())});
        } else {
            const auto check = songfile::loadModule(out);
            if (!check.module) {
                result.errors.push_back(SourceError{
                    lastLine_, "the packed song fails the module check: " + check.error});
            }
        }
        if (!result.errors.empty()) out.clear();
    }

    int line_ = 0;
    int lastLine_ = 0;
    std::vector<SourceError> errors_;
    size_t errorsNotKept_ = 0;
    std::map<std::string, int> seen_;
    std::array<uint8_t, songfile::kTextBytes> title_{};
    std::array<uint8_t, songfile::kTextBytes> author_{};
    uint8_t version_ = 0;
    size_t size_ = 0;
    int sizeLine_ = 0;
    std::array<uint8_t, songfile::kNameBytes> nameBytes_{};
    std::array<std::array<uint8_t, songfile::kDataBytes>, songfile::kInstrumentCount>
        instruments_{};
    std::map<int, int> instrumentLines_;
    std::vector<int> orders_;
    std::vector<int> orderLines_;
    std::vector<Pattern> patterns_;
    bool inPattern_ = false;
    bool skippingRows_ = false;  // the rows of a broken pattern line
    int lastPattern_ = 0;
    std::map<int, Track> tracks_;
};

}  // namespace

PackResult packSong(std::string_view source) {
    return Parser().run(source);
}

}  // namespace songtext
