/*
 * Turns text memory and the BIOS's cursor bytes into a picture, and writes a program's characters
 * into that same memory. scan takes a snapshot, with both blink phases worked out from the frame
 * number, and draw paints from the snapshot alone, so equal snapshots give equal pictures.
 * teletype and resetTextCursor work the other way, changing the memory that the next scan reads.
 */
#include "pc/emu/text_mode.h"

#include <string.h>

#include "pc/emu/bios_data.h"
#include "pc/emu/memory.h"

namespace emu {

namespace {

constexpr int kCells = TextScreen::kColumns * TextScreen::kRows;
constexpr uint16_t kBlankCell = 0x0720;  // a space, light grey on black
constexpr uint8_t kCursorHidden = 0x20;
// The attribute controller's palette as the BIOS sets it for text: the 16
// colours as DAC entries of the EGA's 64 (brown is dark yellow, 14h).
constexpr uint8_t kDacOfColour[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                      0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
// Line-drawing characters carry their eighth dot on into the ninth, so that
// boxes join; every other character's ninth dot is background.
constexpr uint8_t kFirstLineGraphic = 0xC0, kLastLineGraphic = 0xDF;

// A cursor given in a colour card's 8-line cells, as the BIOS data keeps it,
// on the VGA's 16-line ones.
uint8_t cursorLine(uint8_t line, bool top) {
    // Lines from 8 up are taken as 16-line values already. Smaller ones double, the top to the
    // lower line of its pair and the bottom to the upper: 6 gives 13 and 7 gives 14.
    if (line >= 8) return line;
    return static_cast<uint8_t>(top ? line * 2 + 1 : line * 2);
}

// Draws one scan line of one cell: nine dots.
void drawCellLine(uint16_t cell, int line, bool cursor, bool blinkLit, uint8_t* out) {
    const uint8_t character = cell & 0xFF;
    const uint8_t attribute = cell >> 8;
    const uint8_t foreground = kDacOfColour[attribute & 0x0F];
    const uint8_t background = kDacOfColour[(attribute >> 4) & 0x07];
    unsigned bits = kVgaFont[character][line];
    // Blanking comes before the cursor is applied, so the cursor still shows over a character in
    // the dark half of its blink.
    if ((attribute & 0x80) && !blinkLit) bits = 0;
    bits <<= 1;
    // After the shift bit 8 is the leftmost dot and bit 0 the ninth, so a row of FFh becomes 1FEh,
    // and 1FFh for a line-drawing character.
    if (character >= kFirstLineGraphic && character <= kLastLineGraphic) bits |= (bits >> 1) & 1;
    if (cursor) bits = 0x1FF;
    for (int dot = 0; dot < TextScreen::kCellWidth; ++dot) {
        out[dot] = (bits & (0x100 >> dot)) ? foreground : background;
    }
}

void scrollUp(Memory& memory) {
    uint8_t* text = memory.data() + TextScreen::kMemoryAddress;
    constexpr size_t kRowBytes = TextScreen::kColumns * 2;
    // Source and destination overlap by all but one row, which memcpy would not allow.
    memmove(text, text + kRowBytes, kRowBytes * (TextScreen::kRows - 1));
    for (int column = 0; column < TextScreen::kColumns; ++column) {
        memory.write16(TextScreen::kMemoryAddress + (kCells - TextScreen::kColumns + column) * 2,
                       kBlankCell);
    }
}

}  // namespace

TextScreen TextScreen::scan(const Memory& memory, uint64_t frame) {
    TextScreen screen;
    for (int i = 0; i < kCells; ++i) screen.cells[i] = memory.read16(kMemoryAddress + 2 * i);
    screen.cursorColumn = memory.read8(bios::kCursorColumn);
    screen.cursorRow = memory.read8(bios::kCursorRow);
    const uint8_t top = memory.read8(bios::kCursorTop);
    const uint8_t bottom = memory.read8(bios::kCursorBottom);
    if (top & kCursorHidden) {
        // An empty range hides the cursor without a flag of its own, since no line is both at
        // least 1 and at most 0.
        screen.cursorTop = 1;
        screen.cursorBottom = 0;
    } else {
        screen.cursorTop = cursorLine(top & 0x1F, true);
        screen.cursorBottom = cursorLine(bottom & 0x1F, false);
    }
    // Frames 0-7 give an even quotient and show the cursor, 8-15 an odd one and hide it.
    screen.cursorLit = (frame / kCursorBlinkFrames) % 2 == 0;
    screen.blinkLit = (frame / kTextBlinkFrames) % 2 == 0;
    return screen;
}

void TextScreen::draw(uint8_t* pixels) const {
    for (int row = 0; row < kRows; ++row) {
        for (int line = 0; line < kCellHeight; ++line) {
            uint8_t* out = pixels + (size_t(row) * kCellHeight + line) * kWidth;
            // A cursor position outside the 80x25 grid matches no cell and so draws nothing.
            const bool cursorLine =
                cursorLit && row == cursorRow && line >= cursorTop && line <= cursorBottom;
            for (int column = 0; column < kColumns; ++column, out += kCellWidth) {
                drawCellLine(cells[row * kColumns + column], line,
                             cursorLine && column == cursorColumn, blinkLit, out);
            }
        }
    }
}

void resetTextCursor(Memory& memory) {
    memory.write8(bios::kCursorColumn, 0);
    memory.write8(bios::kCursorRow, 0);
    memory.write8(bios::kCursorTop, 6);
    memory.write8(bios::kCursorBottom, 7);
}

void teletype(Memory& memory, const char* text, size_t length) {
    constexpr int kColumns = TextScreen::kColumns, kRows = TextScreen::kRows;
    // The remainders bring any stored position onto the page, so the writes below stay inside its
    // 4000 bytes.
    int column = memory.read8(bios::kCursorColumn) % kColumns;
    int row = memory.read8(bios::kCursorRow) % kRows;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '\r') {
            column = 0;
        } else if (c == '\n') {
            ++row;
        } else if (c == '\b') {
            if (column > 0) --column;
        } else if (c != '\a') {
            memory.write8(TextScreen::kMemoryAddress + (row * kColumns + column) * 2, uint8_t(c));
            // The wrap comes at once: a character written in column 79 leaves the cursor at column
            // 0 of the next row.
            if (++column == kColumns) {
                column = 0;
                ++row;
            }
        }
        // Checked after every character, because each moves down one row at most; a single scroll
        // then always brings row 25 back to 24.
        if (row == kRows) {
            scrollUp(memory);
            row = kRows - 1;
        }
    }
    memory.write8(bios::kCursorColumn, uint8_t(column));
    memory.write8(bios::kCursorRow, uint8_t(row));
}

}  // namespace emu
