// The rules the intro's pictures must keep, checked on the decoded pictures.
// Each check throws AssetError with the file, the place and the rule.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "indexed_png.h"
#include "palette.h"
#include "text/font_cells.h"

namespace assetc {

// DAC entries as the intro loads them (6-bit components, 0..63), and the
// colour schemes the artwork is drawn in.
using artwork::ColourScheme;
using artwork::Dac;
using artwork::kPaletteEntries;
using artwork::Palette;
using artwork::widenDac;

constexpr int kScreenWidthPx = 320;
constexpr int kLogoHeightPx = 110;
constexpr int kFontHeightPx = kFontSheetHeight;

// The logo's background colour, and the bottom band's two edge rows that are
// background from end to end.
constexpr uint8_t kLogoBackground = 3;
constexpr int kBottomBandFirstRow = 81;
constexpr int kBottomBandLastRow = 109;

// Checks the logo's palette (256 entries, every component a widened 6-bit
// value, the fixed colour roles with the bars' shades of the scheme) and
// returns it as DAC values.
Palette checkPalette(const std::string& path, const IndexedPicture& logo,
                     const ColourScheme& scheme);

// What is wrong with a logo or font picture of this size ("" when nothing):
// checked on the PNG's header before any pixel is read.
std::string logoSizeFault(int width, int height);
std::string fontSizeFault(int width, int height);

// Checks the logo's size and pixels: 320 x 110, colours 1..254 but none of
// 2, 241, 249 and 255, rows 81 and 109 all background.
void checkLogo(const std::string& path, const IndexedPicture& logo);

// Checks the font sheet's size (320 x 34) and that its palette is the logo's.
void checkFont(const std::string& path, const IndexedPicture& font, const std::string& logoPath,
               const IndexedPicture& logo);

}  // namespace assetc
