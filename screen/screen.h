// The screen layer: the only code that touches the display hardware. Everything
// above it (intro/, text/) works in frame-buffer bytes, DAC entries and counts
// of retraces; the layer needs nothing of theirs.
#pragma once

#include <stdint.h>

#include "pc/pc.h"

// Screen layout, all regions the full width (columns 0-319):
//   rows   0- 80  top logo band      (picture rows 0-80)
//   rows  81- 83  top bar            (255 / 249 / 241)
//   rows  84-167  text band          (colour 2)
//   rows 168-170  bottom bar         (241 / 249 / 255)
//   rows 171-199  bottom logo band   (picture rows 81-109)
constexpr int16_t kScreenWidth = 320;
constexpr int16_t kScreenHeight = 200;
constexpr int16_t kLastScreenRow = kScreenHeight - 1;
constexpr int16_t kTopBandLastRow = 80;
constexpr int16_t kTopBarRow = 81;
constexpr int16_t kTextBandFirstRow = 84;
constexpr int16_t kTextBandLastRow = 167;
constexpr int16_t kBottomBarRow = 168;
constexpr int16_t kBottomBandFirstRow = 171;
constexpr uint16_t kTextBandBytes = (kTextBandLastRow - kTextBandFirstRow + 1) * kScreenWidth;

// The logo picture: 320 x 110, its rows 0-80 the top band, 81-109 the bottom.
constexpr int16_t kPictureLastRow = 109;
constexpr int16_t kBottomBandFirstPictureRow = kTopBandLastRow + 1;
constexpr int16_t kBottomBandShift = kBottomBandFirstRow - kBottomBandFirstPictureRow;
static_assert(kBottomBandFirstRow + kPictureLastRow - kBottomBandFirstPictureRow == kLastScreenRow,
              "the bottom band ends on the screen's last row");

// Colour roles.
constexpr uint8_t kBlack = 0;
constexpr uint8_t kBandColour = 2;
constexpr uint8_t kBarDark = 241;
constexpr uint8_t kBarMiddle = 249;
constexpr uint8_t kBarLight = 255;

// rowOffset[y] = 320 * y: the offset of screen row y in the frame buffer, of
// picture row y in logoBuffer, and of sheet row y in fontBuffer.
extern uint16_t rowOffset[kScreenHeight];

// Video BIOS mode set: 13h (320x200x256, screen cleared to 0, default colours)
// or 03h (80x25 text).
void setVideoMode(uint8_t mode);

// Writes one DAC entry: the index to 3C8h, then red, green, blue to 3C9h.
void setDacColor(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);

// The intro's screen: mode 13h, the embedded palette in the DAC and the
// rowOffset table.
void enterGraphicsMode();

// Returns just after the end of the next vertical retrace (or of the retrace
// in progress). The only clock of the main path.
void waitRetrace();
// n calls of waitRetrace: between n - 1 and n frames.
void waitRetraces(int n);

// Stores a colour at 320 * y + x, in 16-bit arithmetic; nothing is clipped.
void putPixel(int16_t x, int16_t y, uint8_t colour);

// Copies picture row p of logoBuffer to screen row y, as one block copy.
void copyLogoRow(uint16_t p, uint16_t y);

// Sets `bytes` bytes of the frame buffer from `offset` on to one colour.
void fillScreen(uint16_t offset, uint8_t colour, uint16_t bytes);
