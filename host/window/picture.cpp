#include "host/window/picture.h"

#include <string.h>

#include <algorithm>

namespace host {

bool Frame::capture(uint8_t newMode, const uint8_t* frameBuffer, const emu::Vga::Dac& newDac) {
    const bool wasGraphics = graphics();
    mode = newMode;
    if (!graphics()) return wasGraphics;
    bool changed = !wasGraphics;
    if (memcmp(pixels.data(), frameBuffer, pixels.size()) != 0) {
        memcpy(pixels.data(), frameBuffer, pixels.size());
        changed = true;
    }
    if (dac != newDac) {
        dac = newDac;
        changed = true;
    }
    return changed;
}

Rect pictureRect(int width, int height) {
    Rect at{0, 0, width, height};
    if (width * 3 > height * 4) {
        at.w = height * 4 / 3;
        at.x = (width - at.w) / 2;
    } else {
        at.h = width * 3 / 4;
        at.y = (height - at.h) / 2;
    }
    return at;
}

ColourTable colourTable(const Frame& frame, const PixelLayout& layout) {
    ColourTable table;
    table.black = layout.opaque;
    for (int i = 0; i < 256; ++i) {
        uint32_t c = layout.opaque;
        if (frame.graphics()) {
            const uint8_t* v = &frame.dac[i * 3];
            c |= uint32_t{emu::dacTo8Bit(v[0])} << layout.redShift |
                 uint32_t{emu::dacTo8Bit(v[1])} << layout.greenShift |
                 uint32_t{emu::dacTo8Bit(v[2])} << layout.blueShift;
        }
        table.colour[i] = c;
    }
    return table;
}

void Scaler::draw(const Frame& frame, const ColourTable& table, uint32_t* out, int pitch, int width,
                  int height, Rect at) {
    const auto fill = [&](int x, int y, int w, int h) {
        for (int row = y; row < y + h; ++row)
            std::fill_n(out + size_t(row) * pitch + x, w, table.black);
    };
    at.w = std::clamp(at.w, 0, width);
    at.h = std::clamp(at.h, 0, height);
    fill(0, 0, width, at.y);
    fill(0, at.y + at.h, width, height - at.y - at.h);
    fill(0, at.y, at.x, at.h);
    fill(at.x + at.w, at.y, width - at.x - at.w, at.h);
    if (at.w == 0 || at.h == 0) return;

    if (columnsFor_ != at.w) {
        columns_.resize(at.w);
        for (int x = 0; x < at.w; ++x) {
            columns_[x] = static_cast<uint16_t>(x * emu::Vga::kWidth / at.w);
        }
        columnsFor_ = at.w;
    }
    // Output rows that show the same source row are copies of the first.
    int previousSource = -1;
    const uint32_t* previousRow = nullptr;
    for (int y = 0; y < at.h; ++y) {
        uint32_t* row = out + size_t(at.y + y) * pitch + at.x;
        const int source = y * emu::Vga::kHeight / at.h;
        if (source == previousSource) {
            memcpy(row, previousRow, size_t(at.w) * sizeof(uint32_t));
            continue;
        }
        const uint8_t* pixels = frame.pixels.data() + source * emu::Vga::kWidth;
        for (int x = 0; x < at.w; ++x) row[x] = table.colour[pixels[columns_[x]]];
        previousSource = source;
        previousRow = row;
    }
}

}  // namespace host
