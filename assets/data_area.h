// The intro's data area: everything a group makes its own (the palette, the
// logo and the font sheet, the song, the message lines and the credit lines)
// as one run of bytes that the program is given, not compiled into it. On DOS
// it is the end of INTRO.EXE's image (pc/dos/dos.ld), which a writer replaces
// without a compiler (kit/); on the emulated PC the host hands the machine
// the same bytes. The layout, every number little-endian:
//
//   offset  bytes      field
//   0       2          magic, "IK"
//   2       2          the most bytes the area may take where it is loaded
//   4       2          the bytes of this area, these 6 included
//   6       768        the palette: 256 DAC entries, red, green, blue, 0..63
//   then    2 + n      the logo: n, then an LZ4 block (assets/lz_block.h) of its 35200 bytes
//   then    4 + n      the font sheet: its bytes, n, then its LZ4 block
//   then    4 + n      the song: its bytes (1..65535), n, then its LZ4 block
//   then    1 + 18 m   the message lines: m (an even number, 2..254), then m records (Line)
//   then    ...        the two credit lines, each its characters and a 0 byte
//   then    ...        the group's name (the hosts' titles), its characters and a 0 byte
//
// The program checks every length against the area's end before it reads a
// field, and the decoder checks every block as it unpacks it: a damaged area
// is refused, never read past.
#pragma once

#include <stdint.h>

#include "assets/data.h"

namespace area {

constexpr uint16_t kMagic = 0x4B49;  // 'I', 'K'
constexpr uint16_t kHeaderBytes = 6;
constexpr uint16_t kLimitAt = 2;
constexpr uint16_t kBytesAt = 4;
constexpr uint16_t kPaletteBytes = 768;
constexpr uint8_t kFewestMessageLines = 2;
constexpr uint8_t kMostMessageLines = 254;
constexpr uint8_t kCreditLines = 2;

// An LZ4 block and the bytes it unpacks to.
struct Block {
    const uint8_t* packed;
    uint16_t packedBytes;
    uint16_t bytes;
};

// The fields of an area, pointing into it.
struct Contents {
    const uint8_t* palette;
    Block logo;
    Block font;
    Block song;
    const Line* messageLines;
    uint8_t messageCount;
    const char* creditLines[kCreditLines];
    const char* name;
};

// Finds every field of the `bytes` bytes at `data`: false, with `out` left
// unusable, when the magic is wrong, the area claims more bytes than it has or
// may take, a field runs past its end, the logo or font sheet would unpack to
// another size than their buffers, the song's size is 0, the message count is
// odd or outside 2..254, a line is longer than 17 characters, or a credit line
// or the name has no end.
bool read(const uint8_t* data, uint16_t bytes, Contents& out);

}  // namespace area

// The program's data area, found by openDataArea at start-up.
extern area::Contents introData;

// Takes the platform's data area (pc::dataArea) into introData: false when it
// is refused (area::read).
bool openDataArea();
