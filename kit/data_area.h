// Making the intro's data area (assets/data_area.h) from checked assets: the
// palette, the pictures and the song packed, the message and credit lines as
// the intro reads them. No file is read or written here: the kit's command
// line and the maker page hand in the bytes.
#pragma once

#include <stdint.h>

#include <array>
#include <span>
#include <string>
#include <vector>

namespace kit {

// What the area holds, each already checked against the rules of its source.
struct AreaAssets {
    std::vector<uint8_t> palette;  // 768 DAC components, 0..63
    std::vector<uint8_t> logo;     // 35200 palette indices
    std::vector<uint8_t> font;     // the font sheet as the intro keeps it
    std::vector<uint8_t> song;     // the packed module
    std::vector<std::string> messageLines;
    std::array<std::string, 2> creditLines;
    std::string name;  // the group's
};

// The bytes of one part of the area, raw and as stored.
struct PartSize {
    std::string name;
    size_t bytes = 0;
    size_t stored = 0;
};

struct AreaResult {
    std::vector<uint8_t> area;  // empty when error is set
    std::string error;          // one line
    std::vector<PartSize> parts;
};

// The area, its room field set to `room` (what the program holds for it; the
// EXE writer sets it again for the program it writes).
AreaResult makeDataArea(const AreaAssets& assets, uint16_t room = 0);

// Sets the room field of an area made by makeDataArea.
void setAreaRoom(std::vector<uint8_t>& area, uint16_t room);

}  // namespace kit
