#include "text/transitions.h"

#include "pc/pc.h"
#include "screen/screen.h"
#include "text/glyphs.h"

namespace {

constexpr int kLineChars = sizeof(Line::text);
constexpr int16_t kRestX = -6;  // drawLine at -6 puts letter k at 16k - 6
constexpr int16_t kSlideStep = 5;
// Where the slides start or end, a whole number of steps from rest: line 1
// wholly left of the screen, line 2 with its first letter past the right edge.
constexpr int16_t kFirstLineOffX = kRestX - 59 * kSlideStep;   // -301
constexpr int16_t kSecondLineOffX = kRestX + 68 * kSlideStep;  // 334
static_assert(kFirstLineOffX + (kLineChars + 1) * kGlyphWidth <= 0, "line 1 starts off screen");
static_assert(kSecondLineOffX + kGlyphWidth >= kScreenWidth, "line 2 starts off screen");
constexpr int16_t kDropStep = 4;
constexpr int kDropPositions = 10;
// A dropping letter starts ten steps above line 1 (in through the band's top
// edge) or ten below line 2 (in through its bottom edge).
constexpr int16_t kFirstLineDropFromY = kFirstLineY - kDropPositions * kDropStep;    // 60
constexpr int16_t kSecondLineDropFromY = kSecondLineY + kDropPositions * kDropStep;  // 175
constexpr int kLetterFrames = 3;

constexpr uint8_t kLetterByLetter = 1;
constexpr uint8_t kDrop = 2;

enum class Direction { show, hide };

int16_t restX(int k) {
    return static_cast<int16_t>(kRestX + kGlyphWidth * k);
}

// A record holds 17 characters; a longer length byte is cut there rather than
// read past the record.
int lengthOf(const Line& line) {
    return line.length < kLineChars ? line.length : kLineChars;
}

// A whole line through positions from, from + step, ... up to the one before
// `to`: drawn, one frame, erased; then drawn once more at `to`. Each step's
// erase and draw run with interrupts held off: a timer tick between them (up
// to 7 ms on a slow machine, most of it the chip's bus waits) would let the
// beam reach the line half drawn. The tick runs right after the draw; the
// timer keeps counting, so the music loses no time.
void slideLine(const Line& line, int16_t y, int16_t from, int16_t to, int16_t step) {
    pc::cli();
    for (int16_t x = from; x != to; x = static_cast<int16_t>(x + step)) {
        drawLine(x, y, line);
        pc::sti();
        waitRetrace();
        pc::cli();
        eraseLine(x, y, line);
    }
    drawLine(to, y, line);
    pc::sti();
}

void slide(Direction d, const Line& line1, const Line& line2) {
    if (d == Direction::show) {
        slideLine(line1, kFirstLineY, kFirstLineOffX, kRestX, kSlideStep);
        slideLine(line2, kSecondLineY, kSecondLineOffX, kRestX, -kSlideStep);
    } else {
        slideLine(line1, kFirstLineY, kRestX, kFirstLineOffX, -kSlideStep);
        slideLine(line2, kSecondLineY, kRestX, kSecondLineOffX, kSlideStep);
    }
}

void letterByLetter(Direction d, const Line& line1, const Line& line2) {
    auto put = d == Direction::show ? drawGlyph : eraseGlyph;
    for (int k = 1; k <= lengthOf(line1); ++k) {
        put(restX(k), kFirstLineY, static_cast<uint8_t>(line1.text[k - 1]));
        waitRetraces(kLetterFrames);
    }
    waitRetraces(kLetterFrames);
    for (int k = lengthOf(line2); k >= 1; --k) {
        put(restX(k), kSecondLineY, static_cast<uint8_t>(line2.text[k - 1]));
        waitRetraces(kLetterFrames);
    }
}

// One letter through ten positions 4 rows apart, then its final draw; a space
// only gets the final draw, which draws nothing.
void dropLetter(int16_t x, int16_t from, int16_t step, uint8_t c) {
    if (c != ' ') {
        for (int n = 0; n < kDropPositions; ++n) {
            const int16_t y = static_cast<int16_t>(from + n * step);
            drawGlyphBanded(x, y, c);
            waitRetrace();
            eraseGlyphBanded(x, y, c);
        }
    }
    drawGlyphBanded(x, static_cast<int16_t>(from + kDropPositions * step), c);
    waitRetrace();
}

void dropLine(const Line& line, int16_t from, int16_t step) {
    for (int k = 1; k <= lengthOf(line); ++k) {
        dropLetter(restX(k), from, step, static_cast<uint8_t>(line.text[k - 1]));
    }
}

void drop(Direction d, const Line& line1, const Line& line2) {
    if (d == Direction::show) {
        dropLine(line1, kFirstLineDropFromY, kDropStep);
        dropLine(line2, kSecondLineDropFromY, -kDropStep);
    } else {
        dropLine(line1, kFirstLineY, -kDropStep);
        dropLine(line2, kSecondLineY, kDropStep);
    }
}

void transition(Direction d, uint8_t style, const Line& line1, const Line& line2) {
    if (style == kLetterByLetter) {
        letterByLetter(d, line1, line2);
    } else if (style == kDrop) {
        drop(d, line1, line2);
    } else {
        slide(d, line1, line2);  // style 0, and any value the table does not name
    }
}

}  // namespace

void drawLine(int16_t x, int16_t y, Line s) {
    for (int k = 1; k <= lengthOf(s); ++k) {
        drawGlyph(static_cast<int16_t>(x + kGlyphWidth * k), y,
                  static_cast<uint8_t>(s.text[k - 1]));
    }
}

void eraseLine(int16_t x, int16_t y, Line s) {
    for (int k = 1; k <= lengthOf(s); ++k) {
        eraseGlyph(static_cast<int16_t>(x + kGlyphWidth * k), y,
                   static_cast<uint8_t>(s.text[k - 1]));
    }
}

void showPair(uint8_t style, Line line1, Line line2) {
    transition(Direction::show, style, line1, line2);
}

void hidePair(uint8_t style, Line line1, Line line2) {
    transition(Direction::hide, style, line1, line2);
}
