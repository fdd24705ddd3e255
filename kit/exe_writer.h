// Writing a DOS program's data area into its stock MZ file (pc/dos/dos.ld):
// the stock file ends with an empty area; the writer puts the given one in
// its place, sets the area's room field, and mends the header's file length
// and minimum allocation. Everything else (code, the segment's layout, the
// entry point, the stacks) stays byte for byte, so the same stock serves
// every group. No file is read or written here.
#pragma once

#include <stdint.h>

#include <span>
#include <string>
#include <vector>

namespace kit {

// Where a stock file keeps its data area, read from its header.
struct StockLayout {
    size_t areaAt = 0;      // file offset of the empty area
    uint16_t areaRoom = 0;  // the most bytes an area may take
    uint16_t stackTop = 0;  // the end of the program's segment in use
    size_t farBytes = 0;    // far data in front of the segment
};

// The layout of `stock`; false, with `error` set, when it is not a stock file
// of dos.ld (no MZ header of ours, relocations, no empty area at its end).
bool readStock(std::span<const uint8_t> stock, StockLayout& layout, std::string& error);

struct ExeResult {
    std::vector<uint8_t> exe;  // empty when error is set
    std::string error;         // one line
    StockLayout layout;
};

// The stock file with `area` (made by makeDataArea) as its data area. Refuses,
// saying how many bytes are over, an area larger than the stock's room.
ExeResult writeExe(std::span<const uint8_t> stock, std::span<const uint8_t> area);

}  // namespace kit
