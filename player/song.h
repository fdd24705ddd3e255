// The song image: the packed layout of the module format, as far as the
// player reads it. Offsets count from the image's first byte; words are
// little-endian.
//
//   offset                   size           field
//   0                        24             title                  (never read)
//   24                       24             author                 (never read)
//   48                       26 x 34        instruments: 23 name bytes, then 11 data bytes
//   932                      1              songLength: order entries played, 1..128
//   933                      1              lastPattern: patterns - 1
//   934                      128            orderList: pattern numbers in playing order
//   1062                     9              zero                   (never read)
//   1071                     1              version                (never read)
//   1072                     18 x patterns  patternTable: per pattern, 9 track-number words
//   1072 + 18 x patterns     2              trackCount
//   next                     ...            track records: a track-number word, then packed items
//
// A packed item covers rows of one channel:
//
//   1nnnnnnn                     an empty stretch of n rows
//   0ppppppp wwwwwwww wwwwwwww   one event: parameter p, then the event word w, low byte first
//
//   w: nnnnooo iiiiicccc         note (bits 12-15), octave (9-11), instrument (4-8), command (0-3)
//
// A track's items end with the one that brings the rows counted from the
// track's start to 64 or more; the next record follows at once.
#pragma once

#include <stdint.h>

#include "common/bits.h"

// The whole image, and so the song copy the player works on.
constexpr uint16_t kSongBytes = 6425;

constexpr uint8_t kInstrumentCount = 26;
constexpr uint16_t kInstrumentRecordBytes = 34;
// The first data byte of instrument 1: the 23 name bytes of its record come first.
constexpr uint16_t kInstrumentDataAt = 48 + 23;
constexpr uint16_t kSongLengthAt = 932;
constexpr uint16_t kLastPatternAt = 933;
constexpr uint16_t kOrderListAt = 934;
constexpr uint16_t kPatternTableAt = 1072;
constexpr uint16_t kPatternBytes = 18;  // 9 track-number words

// Track numbers run from 0 to kTrackLimit - 1.
constexpr uint16_t kTrackLimit = 576;
constexpr uint8_t kRowsPerPattern = 64;

constexpr uint8_t kStretchBit = 0x80;
constexpr uint8_t kStretchRowsMask = 0x7F;
constexpr uint8_t kEventBytes = 3;

// Notes run 1..12 within an octave: the highest is also the octave's size.
constexpr uint8_t kHighestNote = 12;

// The little-endian word at `at`.
inline uint16_t songWord(const uint8_t* song, uint16_t at) {
    return static_cast<uint16_t>(song[at] | (song[at + 1] << 8));
}

// The 11 data bytes of instrument 1..26.
inline const uint8_t* instrumentData(const uint8_t* song, uint8_t instrument) {
    return song + kInstrumentDataAt + kInstrumentRecordBytes * (instrument - 1);
}
