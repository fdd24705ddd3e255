// Reading the intro's pictures: 8-bit indexed PNGs with their palette.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "indexed_picture.h"

namespace assetc {

// A decoded indexed picture (its palette the PLTE chunk), as the artwork
// generator draws them.
using artwork::IndexedPicture;
using artwork::Rgb8;

// The largest picture file read: far more than any 320-pixel-wide picture of
// the intro takes, even stored uncompressed with comments.
constexpr size_t kLargestPictureFile = 1u << 20;

// What is wrong with a picture of this width and height ("" when nothing).
using SizeRule = std::function<std::string(int width, int height)>;

// Reads `path` and checks that it is an 8-bit indexed PNG of a size `sizeRule`
// accepts, judged on the header before any pixel is read (so a header that
// claims a huge picture costs nothing). Throws AssetError naming `path` when
// the file cannot be read, is larger than kLargestPictureFile, is no PNG, is
// damaged, is not 8-bit indexed or has the wrong size.
IndexedPicture readIndexedPng(const std::string& path, const SizeRule& sizeRule);
// The same for a file already read, named `path` in the messages.
IndexedPicture decodeIndexedPng(const std::string& path, const std::vector<uint8_t>& file,
                                const SizeRule& sizeRule);

}  // namespace assetc
