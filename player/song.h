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
#include "pc/pc.h"

// The shipped song's image.
constexpr uint16_t kSongBytes = 6425;
// The largest song the format can address: every position in it is 16 bits.
// The song copy is a far block of its own, so this is the one limit.
constexpr uint16_t kLargestSong = 65535;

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

// The song copy as the player reads it. On DOS it is a far block of its own,
// read through FS, which selectSong loads where the player starts work (its
// set-up, each timer tick; the interrupt entry gives FS back on return); on
// the emulated PC the same block seen as ordinary bytes.
#if defined(PC_DOS)
struct SongRef {
    uint16_t segment;
};
inline void selectSong(SongRef song) {
    asm volatile("movw %w0, %%fs" : : "r"(static_cast<uint32_t>(song.segment)));
}
inline uint8_t songByte(SongRef, uint16_t at) {
    uint8_t value;
    asm volatile("movb %%fs:(%1), %0" : "=q"(value) : "r"(static_cast<uint32_t>(at)));
    return value;
}
inline SongRef songRefOf(pc::FarPtr block) {
    return SongRef{block.segment};
}
#else
using SongRef = const uint8_t*;
inline void selectSong(SongRef) {}
inline uint8_t songByte(SongRef song, uint16_t at) {
    return song[at];
}
inline SongRef songRefOf(pc::FarPtr block) {
    return pc::farBytes(block);
}
#endif

// The little-endian word at `at`.
inline uint16_t songWord(SongRef song, uint16_t at) {
    return static_cast<uint16_t>(songByte(song, at) |
                                 (songByte(song, static_cast<uint16_t>(at + 1)) << 8));
}

// Data byte `i` (0..10) of instrument 1..26.
inline uint8_t instrumentByte(SongRef song, uint8_t instrument, uint8_t i) {
    return songByte(song, static_cast<uint16_t>(kInstrumentDataAt +
                                                kInstrumentRecordBytes * (instrument - 1) + i));
}
