// An 8-bit indexed PNG read in two steps around an inflater that lies
// outside: the maker page's WebAssembly has no zlib, and the browser inflates
// the image data in between. The same rules as readIndexedPng's judge it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "indexed_png.h"
#include "png_header.h"

namespace assetc {

struct PngParts {
    PngHeader header;
    bool interlaced = false;
    std::vector<Rgb8> palette;
    std::vector<uint8_t> imageData;  // the IDAT chunks' zlib stream, joined
};

// The chunks of `file`: the signature, each chunk's length and CRC, IHDR
// first, the header's rules (pngHeaderFault), PLTE before the image data,
// no unknown critical chunk, IEND. Throws AssetError naming `path`.
PngParts readPngParts(const std::string& path, std::span<const uint8_t> file,
                      const SizeRule& sizeRule);

// How many bytes the image data inflates to: each row (of each interlace
// pass) behind its filter byte.
size_t inflatedBytes(const PngParts& parts);

// The picture the inflated image data holds, its rows unfiltered (and put
// back in place when interlaced). Throws AssetError naming `path` when the
// data is of another length or a row has an unknown filter.
IndexedPicture pictureOf(const std::string& path, const PngParts& parts,
                         std::span<const uint8_t> inflated);

}  // namespace assetc
