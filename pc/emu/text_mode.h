// Mode 03h as the VGA scans it out: 80x25 characters in cells of 9x16 dots,
// 720x400 dots in all, from the text memory at B800h (a character and its
// attribute a word) with the cursor where the BIOS keeps it. The one drawing
// of the text screen every host shows.
//
//   attribute  bkkk iiii   b = blink, k = background (0-7), i = foreground (0-15)
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <array>

namespace emu {

class Memory;

// The VGA's 8x16 character set in code page 437: glyph n is character n, a
// byte a row, the leftmost dot in the top bit. Embedded at build time from a
// console font (pc/emu/CMakeLists.txt says which).
extern const uint8_t kVgaFont[256][16];

struct TextScreen {
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;
    static constexpr int kCellWidth = 9;
    static constexpr int kCellHeight = 16;
    static constexpr int kWidth = kColumns * kCellWidth;
    static constexpr int kHeight = kRows * kCellHeight;
    static constexpr uint32_t kMemoryAddress = 0xB8000;
    // The cursor shows for 8 frames and hides for 8; characters with the
    // blink attribute take twice as long.
    static constexpr uint64_t kCursorBlinkFrames = 8;
    static constexpr uint64_t kTextBlinkFrames = 16;

    std::array<uint16_t, kColumns * kRows> cells{};  // character | attribute << 8
    uint8_t cursorColumn = 0;
    uint8_t cursorRow = 0;
    uint8_t cursorTop = 0;     // the cursor's scan lines in its cell; none when
    uint8_t cursorBottom = 0;  // top > bottom
    bool cursorLit = false;    // in this frame's phase of the blink
    bool blinkLit = false;

    bool operator==(const TextScreen&) const = default;

    // What the adapter shows in frame `frame` (counted from power-on): page 0
    // of the text memory and the BIOS's cursor.
    static TextScreen scan(const Memory& memory, uint64_t frame);
    // The picture, kWidth x kHeight, as DAC indices.
    void draw(uint8_t* pixels) const;
};

// The BIOS's power-on state of the text screen's cursor: home, and the
// underline of a colour card's cells (lines 6-7), which the VGA's BIOS draws
// at lines 13-14 of its taller ones.
void resetTextCursor(Memory& memory);

// What DOS's console does with a program's output: the BIOS's teletype on
// page 0 (carriage return, line feed, backspace; the bell rings nothing
// here), each character written over the one at the cursor with that cell's
// attribute, the lines scrolled up past the last row.
void teletype(Memory& memory, const char* text, size_t length);

}  // namespace emu
