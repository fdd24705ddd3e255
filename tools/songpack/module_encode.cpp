#include "tools/songpack/module_encode.h"

namespace songfile {

void appendWord(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

std::array<uint8_t, kEventBytes> eventBytes(const Event& e) {
    const uint16_t w = eventWord(e);
    return {e.param, static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(w >> 8)};
}

uint8_t stretchByte(unsigned rows) {
    return static_cast<uint8_t>(kStretchBit | rows);
}

std::vector<uint8_t> encodeRows(std::span<const std::optional<Event>> rows) {
    std::vector<uint8_t> out;
    unsigned empty = 0;
    auto flush = [&] {
        while (empty) {
            const unsigned n = empty < kHighestStretch ? empty : kHighestStretch;
            out.push_back(stretchByte(n));
            empty -= n;
        }
    };
    for (const auto& row : rows) {
        if (!row) {
            ++empty;
            continue;
        }
        flush();
        const auto b = eventBytes(*row);
        out.insert(out.end(), b.begin(), b.end());
    }
    flush();
    return out;
}

std::vector<uint8_t> encodeModule(const Header& header,
                                  std::span<const std::array<uint16_t, kChannels>> patterns,
                                  std::span<const RecordBytes> records,
                                  std::optional<uint16_t> trackCount) {
    std::vector<uint8_t> out(kPatternTableAt, 0);
    auto put = [&out](size_t at, std::span<const uint8_t> bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) out[at + i] = bytes[i];
    };
    put(kTitleAt, header.title);
    put(kAuthorAt, header.author);
    for (size_t i = 0; i < header.instruments.size(); ++i) {
        const size_t at = kInstrumentsAt + kInstrumentRecordBytes * i;
        put(at, header.instruments[i].name);
        put(at + kNameBytes, header.instruments[i].data);
    }
    out[kSongLengthAt] = header.songLength;
    out[kLastPatternAt] = header.lastPattern;
    put(kOrderListAt, header.orders);
    put(kReservedAt, header.reserved);
    out[kVersionAt] = header.version;
    for (const auto& pattern : patterns) {
        for (uint16_t track : pattern) appendWord(out, track);
    }
    appendWord(out, trackCount ? *trackCount : static_cast<uint16_t>(records.size()));
    for (const RecordBytes& r : records) {
        appendWord(out, r.number);
        out.insert(out.end(), r.items.begin(), r.items.end());
    }
    return out;
}

}  // namespace songfile
