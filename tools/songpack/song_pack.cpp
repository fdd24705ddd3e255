// A song read from its source, packed into the module layout.
#include "tools/songpack/song_pack.h"

#include <optional>
#include <set>

#include "tools/songpack/module_encode.h"
#include "tools/songpack/song_lint.h"

namespace songtext {

namespace {

using songfile::kChannels;
using songfile::kRows;
using PatternTable = std::vector<std::array<uint16_t, kChannels>>;

// The casts narrow to a byte, so the order count, each order and the last pattern must already fit
// one. All instruments get the same name bytes.
songfile::Header headerOf(const SongSource& song) {
    songfile::Header header;
    header.title = song.title;
    header.author = song.author;
    for (int i = 0; i < songfile::kInstrumentCount; ++i) {
        header.instruments[i].name = song.nameBytes;
        header.instruments[i].data = song.instruments[i];
    }
    header.songLength = static_cast<uint8_t>(song.orders.size());
    header.lastPattern = static_cast<uint8_t>(song.lastPattern);
    for (size_t i = 0; i < song.orders.size(); ++i) {
        header.orders[i] = static_cast<uint8_t>(song.orders[i]);
    }
    header.version = song.version;
    return header;
}

// Indexed by pattern number, so the patterns may stand in any order in the source. No number may
// exceed lastPattern: with lastPattern 3 the table has entries 0 to 3.
PatternTable patternTable(const SongSource& song) {
    PatternTable table(size_t(song.lastPattern) + 1);
    for (const Pattern& p : song.patterns) {
        for (int c = 0; c < kChannels; ++c) table[p.number][c] = uint16_t(p.tracks[c]);
    }
    return table;
}

// The bytes each pattern brings in: its table entry and the tracks it names
// first.
std::vector<PatternSize> patternSizes(const PatternTable& table,
                                      const std::vector<TrackSize>& tracks) {
    std::map<int, size_t> bytesOf;
    for (const TrackSize& t : tracks) bytesOf[t.number] = t.bytes;
    std::set<int> named;
    std::vector<PatternSize> out;
    for (size_t p = 0; p < table.size(); ++p) {
        PatternSize size{int(p), songfile::kPatternBytes, {}};
        for (uint16_t t : table[p]) {
            // The insert fails for a track already named, by a lower pattern or an earlier
            // channel, so its bytes are counted once. If patterns 0 and 1 both name track 7,
            // pattern 0 carries its whole size and pattern 1 nothing for it.
            if (!named.insert(t).second) continue;
            size.newTracks.push_back(t);
            size.bytes += bytesOf[t];
        }
        out.push_back(size);
    }
    return out;
}

// What is wrong with the packed image as a whole, or "" when nothing is.
std::optional<SourceError> wholeError(const SongSource& song, const std::vector<uint8_t>& out) {
    // A size of 0 means that none was asked for. The difference is taken in signed numbers, as
    // unsigned ones would wrap: 1000 bytes where 1010 were asked for gives -10, told as 10 fewer.
    if (song.size && out.size() != song.size) {
        const long over = long(out.size()) - long(song.size);
        return SourceError{song.sizeLine, "the packed song is " + std::to_string(out.size()) +
                                              " bytes, " + std::to_string(over > 0 ? over : -over) +
                                              (over > 0 ? " more" : " fewer") +
                                              " than 'size' asks for"};
    }
    if (out.size() > songfile::kLargestModule) {
        return SourceError{song.lastLine, "the packed song is " + songfile::tooLarge(out.size())};
    }
    // The image is decoded again just as loadSongBytes does with a module, so an image that would
    // not load is reported here, at the source's last line.
    const auto check = songfile::loadModule(out);
    if (!check.module) {
        return SourceError{song.lastLine, "the packed song fails the module check: " + check.error};
    }
    return std::nullopt;
}

}  // namespace

std::vector<SourceError> songWarnings(const SongSource& song) {
    std::vector<SourceError> out;
    for (const auto& [number, t] : song.tracks) {
        for (int r = 0; r < kRows; ++r) {
            if (t.cells[r].empty) continue;
            const std::string why = eventWarning(t.cells[r].event, int(song.orders.size()));
            if (!why.empty())
                out.push_back({t.lines[r], "channel " + std::to_string(t.channel) + ": " + why});
        }
    }
    // The tracks are walked by number, which need not be the order of the lines. Cells of one row
    // share a line, and the stable sort leaves their warnings in track order.
    std::stable_sort(out.begin(), out.end(),
                     [](const SourceError& a, const SourceError& b) { return a.line < b.line; });
    return out;
}

// Relies on the checks of PatternReader, above all on lastPattern, which its finish step sets and
// the pattern table is sized by.
void packRead(const SongSource& song, PackResult& result) {
    const PatternTable table = patternTable(song);
    std::vector<songfile::RecordBytes> records;
    for (const auto& [number, track] : song.tracks) {  // in increasing number
        // The optional keeps an empty cell apart from an event whose fields are all zero.
        std::array<std::optional<songfile::Event>, kRows> rows;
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
    result.image = songfile::encodeModule(headerOf(song), table, records);
    // Taken before the check of the whole, so the size can still be told when an error empties the
    // image.
    result.packedBytes = result.image.size();
    if (const auto error = wholeError(song, result.image)) {
        result.errors.push_back(*error);
        result.image.clear();
    }
}

}  // namespace songtext
