/*
 * Judges a PNG header by its pixel format first and its size second, and words the fault for an
 * error message.
 */
#include "png_header.h"

#include <algorithm>
#include <climits>

namespace assetc {
namespace {

constexpr int kIndexedColour = 3;

// Used for the error text only; a value outside the listed ones, such as 1, reads "unknown"
// instead of failing.
std::string colourTypeName(int colourType) {
    switch (colourType) {
        case 0:
            return "greyscale";
        case 2:
            return "RGB";
        case kIndexedColour:
            return "indexed";
        case 4:
            return "greyscale with alpha";
        case 6:
            return "RGBA";
        default:
            return "unknown";
    }
}

}  // namespace

// A truecolour file with bitDepth 8 and colourType 2 is refused as "8-bit RGB picture". Sides
// above INT_MAX are clamped to it, so the size rule is never handed a negative number.
std::string pngHeaderFault(const PngHeader& header, const SizeRule& sizeRule) {
    if (header.colourType != kIndexedColour || header.bitDepth != 8) {
        return std::to_string(header.bitDepth) + "-bit " + colourTypeName(header.colourType) +
               " picture; the intro's pictures are 8-bit indexed (one palette index a pixel)";
    }
    // Headers claim up to 2^31 - 1 pixels a side; the rule is asked before
    // any pixel memory is taken.
    return sizeRule(static_cast<int>(std::min<uint32_t>(header.width, INT_MAX)),
                    static_cast<int>(std::min<uint32_t>(header.height, INT_MAX)));
}

}  // namespace assetc
