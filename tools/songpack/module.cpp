// The checker of module files: every read goes through `Bytes`, which knows
// the file's length, so a broken file is refused and never read past.
#include "tools/songpack/module.h"

#include <set>
#include <string>

namespace songfile {

namespace {

// The file's bytes, with reads that state what they need.
class Bytes {
  public:
    explicit Bytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    size_t size() const { return bytes_.size(); }
    bool has(size_t at, size_t count) const {
        return at <= bytes_.size() && count <= bytes_.size() - at;
    }
    // Callers test has() first.
    uint8_t byte(size_t at) const { return bytes_[at]; }
    uint16_t word(size_t at) const {
        return static_cast<uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
    }
    template <size_t N>
    void copy(size_t at, std::array<uint8_t, N>& to) const {
        for (size_t i = 0; i < N; ++i) to[i] = bytes_[at + i];
    }

  private:
    std::span<const uint8_t> bytes_;
};

std::string at(size_t offset) {
    return " (offset " + std::to_string(offset) + ")";
}

// Reads one track record at `offset`; on success `record` is complete and
// the result is empty, else it is the reason for refusing the file.
std::string readTrack(const Bytes& file, size_t offset, TrackRecord& record) {
    if (!file.has(offset, 2)) {
        return "the file ends inside the number of a track record" + at(offset);
    }
    record.offset = offset;
    record.number = file.word(offset);
    const std::string which = "track " + std::to_string(record.number);
    if (record.number >= kTrackLimit) {
        return "a track record has number " + std::to_string(record.number) +
               "; track numbers are below 576" + at(offset);
    }
    size_t p = offset + 2;
    record.dataOffset = p;
    record.rows = 0;
    while (record.rows < kRows) {
        if (!file.has(p, 1)) {
            return which + " ends outside the file after " + std::to_string(record.rows) +
                   " rows; a track covers 64" + at(p);
        }
        const uint8_t first = file.byte(p);
        Item item;
        item.offset = p;
        if (first & kStretchBit) {
            item.stretch = true;
            item.rows = first & ~kStretchBit;
            if (item.rows == 0) {
                return which +
                       " holds an empty stretch of 0 rows (byte 80h), which the "
                       "player reads differently in different places" +
                       at(p);
            }
            p += 1;
        } else {
            if (!file.has(p, kEventBytes)) {
                return which + " ends outside the file inside an event" + at(p);
            }
            item.event = decodeEvent(first, file.word(p + 1));
            if (item.event.note > kHighestNote) {
                return which + " row " + std::to_string(record.rows) + " has note " +
                       std::to_string(item.event.note) + "; notes are 1 to 12 (0 = none)" + at(p);
            }
            if (item.event.instrument > kInstrumentCount) {
                return which + " row " + std::to_string(record.rows) + " has instrument " +
                       std::to_string(item.event.instrument) +
                       "; instruments are 1 to 26 (0 = none)" + at(p);
            }
            p += kEventBytes;
        }
        record.rows += item.rows;
        record.items.push_back(item);
    }
    record.endOffset = p;
    return {};
}

// The header: the file's size, the texts, instruments and order list, and
// the counts the player trusts.
std::string readHeader(const Bytes& file, Module& m) {
    if (!file.has(0, kPatternTableAt)) {
        return "the file is " + std::to_string(file.size()) +
               " bytes, shorter than the 1072 bytes of header before the pattern table";
    }
    if (file.size() > kLargestModule) return "the file is " + tooLarge(file.size());
    m.size = file.size();
    file.copy(kTitleAt, m.title);
    file.copy(kAuthorAt, m.author);
    for (int i = 0; i < kInstrumentCount; ++i) {
        const size_t record = kInstrumentsAt + kInstrumentRecordBytes * i;
        file.copy(record, m.instruments[i].name);
        file.copy(record + kNameBytes, m.instruments[i].data);
    }
    m.songLength = file.byte(kSongLengthAt);
    m.lastPattern = file.byte(kLastPatternAt);
    file.copy(kOrderListAt, m.orders);
    file.copy(kReservedAt, m.reserved);
    m.version = file.byte(kVersionAt);

    if (m.songLength < 1 || m.songLength > kOrderEntries) {
        return "songLength is " + std::to_string(m.songLength) + "; it must be 1 to 128" +
               at(kSongLengthAt);
    }
    if (m.lastPattern > kHighestLastPattern) {
        return "lastPattern is " + std::to_string(m.lastPattern) +
               "; at most 254, since the player counts lastPattern + 1 patterns in 8 bits" +
               at(kLastPatternAt);
    }
    // The entries a song can play: songLength of them, and the one after,
    // which a pattern break on the last entry loads (for 128 entries, the
    // first reserved byte).
    for (int i = 0; i <= m.songLength; ++i) {
        const size_t where = kOrderListAt + i;
        const uint8_t pattern = file.byte(where);
        if (pattern > m.lastPattern) {
            return "order entry " + std::to_string(i) + " names pattern " +
                   std::to_string(pattern) + ", but lastPattern is " +
                   std::to_string(m.lastPattern) + at(where);
        }
    }
    return {};
}

// The pattern table and the track count after it.
std::string readPatternTable(const Bytes& file, Module& m) {
    const size_t patterns = m.lastPattern + 1u;
    m.trackCountOffset = kPatternTableAt + kPatternBytes * patterns;
    if (!file.has(kPatternTableAt, kPatternBytes * patterns + 2)) {
        return "the file is " + std::to_string(file.size()) + " bytes, too short for " +
               std::to_string(patterns) + " patterns and the track count (" +
               std::to_string(m.trackCountOffset + 2) + " bytes)";
    }
    m.patterns.resize(patterns);
    for (size_t p = 0; p < patterns; ++p) {
        for (int c = 0; c < kChannels; ++c) {
            m.patterns[p][c] = file.word(kPatternTableAt + kPatternBytes * p + 2 * c);
        }
    }
    m.trackCount = file.word(m.trackCountOffset);
    if (m.trackCount < 1 || m.trackCount > kTrackLimit) {
        return "trackCount is " + std::to_string(m.trackCount) + "; it must be 1 to 576" +
               at(m.trackCountOffset);
    }
    return {};
}

std::string readTracks(const Bytes& file, Module& m) {
    size_t p = m.trackCountOffset + 2;
    m.tracks.reserve(m.trackCount);
    for (int i = 0; i < m.trackCount; ++i) {
        TrackRecord record;
        const std::string why = readTrack(file, p, record);
        if (!why.empty()) {
            return "track record " + std::to_string(i + 1) + " of " + std::to_string(m.trackCount) +
                   ": " + why;
        }
        p = record.endOffset;
        m.tracks.push_back(std::move(record));
    }
    m.trailingBytes = file.size() - p;
    return {};
}

// Every track the patterns of the order list name (with the entry after the
// last) has a record.
std::string checkPlayedTracks(const Bytes&, Module& m) {
    std::set<int> checked;
    for (int i = 0; i <= m.songLength; ++i) {
        const int pattern = m.orders.size() > size_t(i) ? m.orders[i] : m.reserved[0];
        if (!checked.insert(pattern).second) continue;
        for (int c = 0; c < kChannels; ++c) {
            const int number = m.patterns[pattern][c];
            if (m.track(number)) continue;
            return "pattern " + std::to_string(pattern) + " (order entry " + std::to_string(i) +
                   ") has track " + std::to_string(number) + " on channel " + std::to_string(c) +
                   (number >= kTrackLimit ? ", above the highest track number 575"
                                          : ", which no track record defines");
        }
    }
    return {};
}

}  // namespace

std::string tooLarge(size_t bytes) {
    return std::to_string(bytes) + " bytes, " + std::to_string(bytes - kLargestModule) +
           " more than the " + std::to_string(kLargestModule) +
           " a module can be (its positions are 16 bits)";
}

const TrackRecord* Module::track(int number) const {
    for (auto it = tracks.rbegin(); it != tracks.rend(); ++it) {
        if (it->number == number) return &*it;
    }
    return nullptr;
}

LoadResult loadModule(std::span<const uint8_t> bytes) {
    const Bytes file(bytes);
    LoadResult result;
    Module m;
    using Step = std::string (*)(const Bytes&, Module&);
    for (Step step : {readHeader, readPatternTable, readTracks, checkPlayedTracks}) {
        std::string why = step(file, m);
        if (!why.empty()) {
            result.error = std::move(why);
            return result;
        }
    }
    result.module = std::move(m);
    return result;
}

}  // namespace songfile
