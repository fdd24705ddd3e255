// An 8-bit indexed picture as the intro's tools hand it around: one palette
// index a pixel and the palette the picture stores.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace artwork {

// One palette entry as a picture stores it, 8 bits a component.
struct Rgb8 {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    bool operator==(const Rgb8&) const = default;
};

struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<Rgb8> palette;    // in index order
    std::vector<uint8_t> pixels;  // width * height indices, row after row from the top

    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

}  // namespace artwork
