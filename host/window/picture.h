// The VGA's picture as the window shows it: a snapshot of what the monitor
// would show (mode 13h's frame buffer or the text screen, and the DAC), where
// the 4:3 picture sits in an output of any size, and a nearest-neighbour blit
// from the 8-bit picture through a 256-entry colour table into 32-bit pixels.
#pragma once

#include <stdint.h>

#include <array>
#include <vector>

#include "pc/emu/memory.h"
#include "pc/emu/vga.h"

namespace host {

struct Frame {
    uint8_t mode = 0;  // none taken yet: black
    int width = emu::Vga::kWidth;
    int height = emu::Vga::kHeight;
    // DAC indices, width x height: mode 13h's frame buffer, or the text
    // screen as the adapter draws it.
    std::vector<uint8_t> pixels = std::vector<uint8_t>(emu::Vga::kFrameBytes);
    emu::Vga::Dac dac{};
    emu::TextScreen text{};  // what a text picture was drawn from

    // Takes the monitor's picture of frame `frame`; false when it looks the
    // same as the one held (so there is nothing to convert or show).
    bool capture(const emu::Vga& vga, const emu::Memory& memory, uint64_t frame);
    // The same from its parts: mode 13h's frame buffer (any mode but 13h and
    // the text mode shows black whatever the memory holds) ...
    bool capture(uint8_t mode, const uint8_t* frameBuffer, const emu::Vga::Dac& dac);
    // ... or the text screen.
    bool captureText(const emu::TextScreen& screen, const emu::Vga::Dac& dac);
    bool graphics() const { return mode == emu::Vga::kGraphicsMode; }
    bool textMode() const { return mode == emu::Vga::kTextMode; }
    // Whether it shows anything but black.
    bool lit() const { return graphics() || textMode(); }
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

// The largest 4:3 rectangle centred in a width x height output: mode 13h fills
// a VGA monitor, its pixels 1.2 times as tall as wide.
Rect pictureRect(int width, int height);

// Where the three 8-bit components go in a 32-bit pixel.
struct PixelLayout {
    int redShift = 16, greenShift = 8, blueShift = 0;
    uint32_t opaque = 0xFF000000;  // bits always set (alpha)
};

struct ColourTable {
    std::array<uint32_t, 256> colour;
    uint32_t black;  // for the borders around the picture
};
// The 256 colours of the frame's DAC, all black in a mode that shows none.
ColourTable colourTable(const Frame& frame, const PixelLayout& layout);

// The source rows [first, end) in which two frames differ; first == end when
// the picture is the same. Every row when the mode or the DAC differs.
struct RowRange {
    int first = 0, end = 0;
    bool operator==(const RowRange&) const = default;
};
RowRange changedRows(const Frame& before, const Frame& after);

class Scaler {
  public:
    // Draws the frame into `at` of a 32-bit output `pitch` pixels a row,
    // each output pixel the source pixel under its top-left corner, and
    // fills the rest of width x height with black. With `rows`, only the
    // output rows that show those source rows are drawn (no borders).
    // Returns the part of the output drawn.
    Rect draw(const Frame& frame, const ColourTable& table, uint32_t* out, int pitch, int width,
              int height, Rect at, RowRange rows = {0, emu::TextScreen::kHeight});

  private:
    std::vector<uint16_t> columns_;  // the source column of each output column
    int columnsFor_ = -1;
    int columnsFrom_ = -1;
};

}  // namespace host
