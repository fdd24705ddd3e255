// Writing the packed module layout of module.h: the one encoder of it, used by
// the song source packer and by the tests that build modules byte by byte
// (hostile ones included, so nothing here checks what it is given).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "tools/songpack/module.h"

namespace songfile {

// A track record: its number, then its packed items as they are.
struct RecordBytes {
    uint16_t number = 0;
    std::vector<uint8_t> items;
};

// A word, low byte first.
void appendWord(std::vector<uint8_t>& out, uint16_t value);
// The three bytes of an event item: the parameter, then the event word.
std::array<uint8_t, kEventBytes> eventBytes(const Event& e);
// The one byte of an empty stretch of `rows` rows (0..127).
uint8_t stretchByte(unsigned rows);
// The packed items of a track given row by row (no event = an empty row):
// each run of empty rows as one stretch.
std::vector<uint8_t> encodeRows(std::span<const std::optional<Event>> rows);

// The whole file: header, the pattern table (one entry per pattern given),
// the track count (the number of records unless given) and the records.
std::vector<uint8_t> encodeModule(const Header& header,
                                  std::span<const std::array<uint16_t, kChannels>> patterns,
                                  std::span<const RecordBytes> records,
                                  std::optional<uint16_t> trackCount = std::nullopt);

}  // namespace songfile
