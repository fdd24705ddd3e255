// Bringing a pair of message lines onto the text band and taking it off again,
// in one of three styles: 0 slide, 1 letter by letter, 2 drop (any other value
// slides). Every step is paced by waitRetrace.
#pragma once

#include <stdint.h>

#include "assets/data.h"

// At rest, letter k (1-based) of a line stands at x = 16k - 6; line 1 at
// y = 100, line 2 at y = 135.
constexpr int16_t kFirstLineY = 100;
constexpr int16_t kSecondLineY = 135;

// drawGlyph / eraseGlyph of every character k at (x + 16k, y); no wait.
void drawLine(int16_t x, int16_t y, Line s);
void eraseLine(int16_t x, int16_t y, Line s);

// Expects the rows of both lines to show the band colour only; returns with
// both lines at rest.
void showPair(uint8_t style, Line line1, Line line2);
// Expects the same two lines at rest; returns with the band empty.
void hidePair(uint8_t style, Line line1, Line line2);
