// A module file in the packed layout the intro's player reads: the checker
// that takes any bytes and either refuses them with a one-line reason or
// returns the module decoded, and the printer of its structure. Shared by
// songpack (which checks what it packs), songtool, the tests and the fuzz
// target; it depends on nothing but the standard library and player/song.h.
//
// The layout is drawn once, in player/song.h, with the offsets this file
// takes from there. What the checker adds to it are the ranges the player
// relies on: songLength 1..128, lastPattern 0..254, trackCount 1..576,
// a parameter 0..127, a note 0..12, and at most kLargestModule bytes in all.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <array>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "player/song.h"

namespace songfile {

constexpr size_t kTitleAt = 0;
constexpr size_t kAuthorAt = 24;
constexpr size_t kTextBytes = 24;
constexpr size_t kInstrumentsAt = 48;
constexpr int kInstrumentCount = ::kInstrumentCount;
constexpr size_t kInstrumentRecordBytes = ::kInstrumentRecordBytes;
constexpr size_t kNameBytes = 23;
constexpr size_t kDataBytes = 11;
constexpr size_t kSongLengthAt = ::kSongLengthAt;
constexpr size_t kLastPatternAt = ::kLastPatternAt;
constexpr size_t kOrderListAt = ::kOrderListAt;
constexpr int kOrderEntries = 128;
constexpr size_t kReservedAt = 1062;
constexpr size_t kReservedBytes = 9;
constexpr size_t kVersionAt = 1071;
constexpr size_t kPatternTableAt = ::kPatternTableAt;
constexpr int kChannels = 9;
constexpr size_t kPatternBytes = 2 * kChannels;
constexpr int kRows = ::kRowsPerPattern;
constexpr int kTrackLimit = ::kTrackLimit;
constexpr int kHighestLastPattern = 254;
constexpr int kHighestNote = ::kHighestNote;
constexpr int kHighestParam = 127;
constexpr int kHighestStretch = 127;
constexpr uint8_t kStretchBit = ::kStretchBit;
constexpr size_t kEventBytes = ::kEventBytes;
// The largest module the intro plays: the format's own limit (16-bit
// positions), which the player's far song copy holds. The checker, the
// renderer, the kit and the build all refuse a larger one.
constexpr size_t kLargestModule = ::kLargestSong;

// One event as the player decodes it. note 0 = none, 1..12 = C to B;
// instrument 0 = none.
struct Event {
    uint8_t note = 0;
    uint8_t octave = 0;
    uint8_t instrument = 0;
    uint8_t command = 0;
    uint8_t param = 0;

    bool operator==(const Event&) const = default;
};

// The event word w of the packed layout, and back.
constexpr uint16_t eventWord(const Event& e) {
    return static_cast<uint16_t>(e.command | e.instrument << 4 | e.octave << 9 | e.note << 12);
}
constexpr Event decodeEvent(uint8_t param, uint16_t word) {
    return Event{static_cast<uint8_t>(bits(word, 12, 4)), static_cast<uint8_t>(bits(word, 9, 3)),
                 static_cast<uint8_t>(bits(word, 4, 5)), static_cast<uint8_t>(bits(word, 0, 4)),
                 param};
}

// One packed item: an empty stretch of `rows` rows, or one event.
struct Item {
    size_t offset = 0;  // of its first byte in the file
    bool stretch = false;
    uint8_t rows = 1;
    Event event;
};

struct TrackRecord {
    uint16_t number = 0;
    size_t offset = 0;      // of the track-number word
    size_t dataOffset = 0;  // of the first packed item (what the player's trackPtr holds)
    size_t endOffset = 0;   // just past the last item
    int rows = 0;           // rows the items cover: 64 or more
    std::vector<Item> items;
};

struct Instrument {
    std::array<uint8_t, kNameBytes> name{};
    std::array<uint8_t, kDataBytes> data{};
};

// The fields before the pattern table, as they stand in the file.
struct Header {
    std::array<uint8_t, kTextBytes> title{};
    std::array<uint8_t, kTextBytes> author{};
    std::array<Instrument, kInstrumentCount> instruments{};  // instrument i at [i - 1]
    uint8_t songLength = 0;
    uint8_t lastPattern = 0;
    std::array<uint8_t, kOrderEntries> orders{};
    std::array<uint8_t, kReservedBytes> reserved{};
    uint8_t version = 0;
};

struct Module : Header {
    size_t size = 0;
    std::vector<std::array<uint16_t, kChannels>> patterns;
    size_t trackCountOffset = 0;
    uint16_t trackCount = 0;
    std::vector<TrackRecord> tracks;  // in file order
    size_t trailingBytes = 0;         // after the last record, never read

    // The record the player takes for track `number`: the last one with that
    // number, as the player's table build leaves it. Null when none.
    const TrackRecord* track(int number) const;
};

struct LoadResult {
    std::optional<Module> module;  // set when the bytes pass every check
    std::string error;             // else: why they are refused, one line
};

// Checks `bytes` against every limit the player relies on and decodes them.
// Refuses (never reading outside `bytes`):
//   - a file shorter than its header, pattern table and track count, or longer than
//     kLargestModule (6425) bytes
//   - songLength outside 1..128, lastPattern above 254, trackCount outside 1..576
//   - a track record whose number is 576 or more, or whose items end outside the file before
//     they cover 64 rows
//   - an empty stretch of 0 rows (byte 80h): the player reads it one way when it builds its
//     track table, another on a row tick and a third when it skips ahead after a jump
//   - a note above 12 or an instrument above 26 in any event
//   - a playable order entry (the first songLength entries, and the one after them, which a
//     pattern break on the last entry reads) above lastPattern
//   - a track number, in a pattern that such an entry names, that no record defines
LoadResult loadModule(std::span<const uint8_t> bytes);

// What every tool says of a module of `bytes` bytes, over kLargestModule:
// "N bytes, M more than the 6425 the intro's player holds (...)".
std::string tooLarge(size_t bytes);

// The module's structure: header, instruments, order list, pattern table and
// every track decoded row by row.
void printModule(const Module& module, std::ostream& out);

// An event in the cell notation of the song source: "C#4 01 8 20",
// "--- .. 4 30"; an event with neither note nor instrument nor effect prints
// as "--- .. 0 ..", so that it is not mistaken for an empty row.
std::string formatEvent(const Event& e);
// The empty cell: "--- .. . ..".
std::string emptyCell();
// "C-", "C#", ... "B-" for notes 1..12.
const char* noteName(int note);

}  // namespace songfile
