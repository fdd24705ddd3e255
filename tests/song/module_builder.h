// Small module files for the tests: a header, patterns and track records
// laid out as the packed layout has them, each field settable, so that a test
// can break exactly one limit.
#pragma once

#include <stdint.h>

#include <vector>

#include "tools/songpack/module_encode.h"

namespace songtest {

// Packed items of a track.
inline std::vector<uint8_t> stretch(int rows) {
    return {songfile::stretchByte(unsigned(rows))};
}
inline std::vector<uint8_t> event(int note, int octave, int instrument, int command, int param) {
    const auto b = songfile::eventBytes(songfile::Event{
        uint8_t(note), uint8_t(octave), uint8_t(instrument), uint8_t(command), uint8_t(param)});
    return {b.begin(), b.end()};
}

using TrackSpec = songfile::RecordBytes;

struct ModuleSpec {
    int songLength = 1;
    int lastPattern = 0;
    std::vector<uint8_t> orders = {0};
    std::vector<std::vector<uint16_t>> patterns = {{0, 0, 0, 0, 0, 0, 0, 0, 1}};
    std::vector<TrackSpec> tracks;
    int trackCount = -1;  // -1: the number of tracks given

    std::vector<uint8_t> bytes() const {
        songfile::Header header;
        header.songLength = static_cast<uint8_t>(songLength);
        header.lastPattern = static_cast<uint8_t>(lastPattern);
        for (size_t i = 0; i < orders.size(); ++i) header.orders[i] = orders[i];
        header.version = 0x11;
        std::vector<std::array<uint16_t, songfile::kChannels>> table;
        for (const auto& p : patterns) {
            auto& row = table.emplace_back();
            for (size_t c = 0; c < p.size() && c < row.size(); ++c) row[c] = p[c];
        }
        return songfile::encodeModule(
            header, table, tracks,
            trackCount >= 0 ? std::optional<uint16_t>(uint16_t(trackCount)) : std::nullopt);
    }
};

// Track 0: a C-4 of instrument 1 with a tempo event, then 63 empty rows;
// track 1: one stretch of 64 rows.
inline ModuleSpec smallSpec() {
    ModuleSpec m;
    std::vector<uint8_t> t0 = event(1, 4, 1, 7, 50);
    const auto rest = stretch(63);
    t0.insert(t0.end(), rest.begin(), rest.end());
    m.tracks = {{0, t0}, {1, stretch(64)}};
    return m;
}

}  // namespace songtest
