#include "host/window/picture.h"

#include <string.h>

#include <algorithm>

namespace host {
namespace {

// Eight bytes at a time: emscripten's memcmp goes byte by byte, and the page
// compares a frame at every retrace.
bool samePixels(const uint8_t* a, const uint8_t* b) {
    for (size_t i = 0; i < emu::Vga::kFrameBytes; i += 8) {
        uint64_t x, y;
        memcpy(&x, a + i, 8);
        memcpy(&y, b + i, 8);
        if (x != y) return false;
    }
    return true;
}

}  // namespace

bool Frame::capture(const emu::Vga& vga, const emu::Memory& memory, uint64_t frame) {
    if (vga.textMode()) return captureText(emu::TextScreen::scan(memory, frame), vga.dac());
    return capture(vga.mode(), memory.data() + emu::Vga::kFrameBufferAddress, vga.dac());
}

bool Frame::capture(uint8_t newMode, const uint8_t* frameBuffer, const emu::Vga::Dac& newDac) {
    if (newMode == emu::Vga::kTextMode) newMode = 0;  // the text screen has its own call
    const bool wasLit = lit(), wasGraphics = graphics();
    mode = newMode;
    width = emu::Vga::kWidth;
    height = emu::Vga::kHeight;
    if (!graphics()) return wasLit;
    bool changed = !wasGraphics;
    pixels.resize(emu::Vga::kFrameBytes);
    if (changed || !samePixels(pixels.data(), frameBuffer)) {
        memcpy(pixels.data(), frameBuffer, pixels.size());
        changed = true;
    }
    if (dac != newDac) {
        dac = newDac;
        changed = true;
    }
    return changed;
}

bool Frame::captureText(const emu::TextScreen& screen, const emu::Vga::Dac& newDac) {
    if (textMode() && screen == text && newDac == dac) return false;
    mode = emu::Vga::kTextMode;
    width = emu::TextScreen::kWidth;
    height = emu::TextScreen::kHeight;
    text = screen;
    dac = newDac;
    pixels.resize(size_t(width) * height);
    text.draw(pixels.data());
    return true;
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
        if (frame.lit()) {
            const uint8_t* v = &frame.dac[i * 3];
            c |= uint32_t{emu::dacTo8Bit(v[0])} << layout.redShift |
                 uint32_t{emu::dacTo8Bit(v[1])} << layout.greenShift |
                 uint32_t{emu::dacTo8Bit(v[2])} << layout.blueShift;
        }
        table.colour[i] = c;
    }
    return table;
}

RowRange changedRows(const Frame& before, const Frame& after) {
    const int rows = after.height;
    if (before.mode != after.mode || before.dac != after.dac || before.width != after.width ||
        before.height != after.height) {
        return {0, rows};
    }
    if (!after.lit()) return {0, 0};
    const size_t width = size_t(after.width);
    const auto same = [&](int row) {
        return memcmp(&before.pixels[row * width], &after.pixels[row * width], width) == 0;
    };
    int first = 0;
    while (first < rows && same(first)) ++first;
    if (first == rows) return {0, 0};
    int end = rows;
    while (same(end - 1)) --end;
    return {first, end};
}

Rect Scaler::draw(const Frame& frame, const ColourTable& table, uint32_t* out, int pitch, int width,
                  int height, Rect at, RowRange rows) {
    const int sourceWidth = frame.width, sourceHeight = frame.height;
    at.w = std::clamp(at.w, 0, width);
    at.h = std::clamp(at.h, 0, height);
    const bool whole = rows.first <= 0 && rows.end >= sourceHeight;
    if (whole) {
        const auto fill = [&](int x, int y, int w, int h) {
            for (int row = y; row < y + h; ++row) {
                std::fill_n(out + size_t(row) * pitch + x, w, table.black);
            }
        };
        fill(0, 0, width, at.y);
        fill(0, at.y + at.h, width, height - at.y - at.h);
        fill(0, at.y, at.x, at.h);
        fill(at.x + at.w, at.y, width - at.x - at.w, at.h);
    }
    if (at.w == 0 || at.h == 0 || rows.first >= rows.end) return Rect{};

    if (columnsFor_ != at.w || columnsFrom_ != sourceWidth) {
        columns_.resize(at.w);
        for (int x = 0; x < at.w; ++x) columns_[x] = static_cast<uint16_t>(x * sourceWidth / at.w);
        columnsFor_ = at.w;
        columnsFrom_ = sourceWidth;
    }
    // The output rows y with y * sourceHeight / at.h in [rows.first, rows.end).
    const int firstY = (std::max(rows.first, 0) * at.h + sourceHeight - 1) / sourceHeight;
    const int endY = (std::min(rows.end, sourceHeight) * at.h + sourceHeight - 1) / sourceHeight;
    const int repeat = at.w % sourceWidth == 0 ? at.w / sourceWidth : 0;
    // Output rows that show the same source row are copies of the first.
    int previousSource = -1;
    const uint32_t* previousRow = nullptr;
    for (int y = firstY; y < endY; ++y) {
        uint32_t* row = out + size_t(at.y + y) * pitch + at.x;
        const int source = y * sourceHeight / at.h;
        if (source == previousSource) {
            memcpy(row, previousRow, size_t(at.w) * sizeof(uint32_t));
            continue;
        }
        const uint8_t* pixels = frame.pixels.data() + source * sourceWidth;
        if (repeat > 0) {
            // A whole number of output pixels to each source pixel.
            uint32_t* to = row;
            for (int x = 0; x < sourceWidth; ++x, to += repeat) {
                std::fill_n(to, repeat, table.colour[pixels[x]]);
            }
        } else {
            for (int x = 0; x < at.w; ++x) row[x] = table.colour[pixels[columns_[x]]];
        }
        previousSource = source;
        previousRow = row;
    }
    return whole ? Rect{0, 0, width, height} : Rect{at.x, at.y + firstY, at.w, endY - firstY};
}

}  // namespace host
