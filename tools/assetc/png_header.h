// What a PNG's header says, and the rules the intro's pictures keep on it:
// judged before any pixel is read, by every reader of the pictures (libpng's
// in assetc and the kit, the maker page's own).
#pragma once

#include <cstdint>
#include <string>

#include "indexed_png.h"

namespace assetc {

struct PngHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    int bitDepth = 0;
    int colourType = 0;  // as the file stores it: 3 is indexed
};

// "" for an 8-bit indexed picture of a size `sizeRule` accepts, else what is
// wrong with it (without the file's name).
std::string pngHeaderFault(const PngHeader& header, const SizeRule& sizeRule);

}  // namespace assetc
