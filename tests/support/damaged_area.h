// Data areas with one part broken, as a damaged INTRO.EXE's would be.
#pragma once

#include <stdint.h>

#include <algorithm>
#include <vector>

#include "assets/data_area.h"
#include "assets/shipped_area.h"

namespace test {

// The shipped area with the song's packed bytes all zero: the area itself
// reads, but the first sequence's match has distance 0, which the decoder
// refuses.
inline std::vector<uint8_t> areaWithDamagedSong() {
    std::vector<uint8_t> bytes = area::shippedAreaCopy();
    area::Contents c{};
    if (!area::read(bytes.data(), static_cast<uint16_t>(bytes.size()), c)) return {};
    const auto at = c.song.packed - bytes.data();
    std::fill(bytes.begin() + at, bytes.begin() + at + c.song.packedBytes, uint8_t{0});
    return bytes;
}

// The shipped area whose header's magic is not the intro's: refused whole.
inline std::vector<uint8_t> areaWithBrokenHeader() {
    std::vector<uint8_t> bytes = area::shippedAreaCopy();
    bytes[0] = 'X';
    return bytes;
}

}  // namespace test
