#include "rules.h"

#include <optional>

#include "asset_error.h"

namespace assetc {
namespace {

// A palette entry whose value the intro's code relies on; the bars' shades
// are the colour scheme's.
struct ColourRole {
    int index;
    bool fromScheme;
    const char* role;
};

constexpr ColourRole kColourRoles[] = {
    {0, false, "black, the screen wherever nothing is drawn"},
    {2, false, "the text band's colour until it fades in"},
    {3, false, "the logo's background"},
    {artwork::kBarDark, true, "the bars' darkest shade and the letters' edge shading"},
    {artwork::kBarMid, true, "the bars' middle shade"},
    {artwork::kBarDarkCopy, true, "a copy of entry 241"},
    {artwork::kBarLight, true, "the bars' lightest shade and the letters' body"},
};

// Entry 1 is the letters' outline: any colour this dark serves.
constexpr int kOutlineEntry = 1;
constexpr uint8_t kNearBlackMax = 8;

// Colours the logo must leave out, and why.
std::optional<std::string> reservedColour(uint8_t colour) {
    switch (colour) {
        case 0:
            return "colour 0 is the screen's black; the logo uses colours 1 to 254";
        case 2:
            return "colour 2 is reserved for the text band";
        case 241:
        case 249:
        case 255:
            return "colour " + std::to_string(colour) + " is reserved for the grey bars";
        default:
            return std::nullopt;
    }
}

std::string dacText(Dac d) {
    return "(" + std::to_string(d.red) + ", " + std::to_string(d.green) + ", " +
           std::to_string(d.blue) + ")";
}

std::string rgbText(Rgb8 c) {
    return "(" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " +
           std::to_string(c.blue) + ")";
}

// The 6-bit value of one stored component, or an error naming the two
// nearest values that a 6-bit DAC value widens to.
uint8_t narrowComponent(const std::string& path, int entry, const char* name, uint8_t v8) {
    const auto v6 = static_cast<uint8_t>(v8 >> 2);
    if (widenDac(v6) == v8) return v6;
    const uint8_t below = widenDac(v6) < v8 ? widenDac(v6) : widenDac(static_cast<uint8_t>(v6 - 1));
    const uint8_t above = widenDac(v6) > v8 ? widenDac(v6) : widenDac(static_cast<uint8_t>(v6 + 1));
    throw AssetError(path + ": palette entry " + std::to_string(entry) + ": " + name + " " +
                     std::to_string(v8) +
                     " is not a 6-bit DAC value as a picture stores it ((v << 2) | (v >> 4)); "
                     "the nearest are " +
                     std::to_string(below) + " and " + std::to_string(above));
}

}  // namespace

Palette checkPalette(const std::string& path, const IndexedPicture& logo,
                     const ColourScheme& scheme) {
    if (logo.palette.size() != kPaletteEntries) {
        throw AssetError(path + ": the palette has " + std::to_string(logo.palette.size()) +
                         " entries; the intro's palette has all 256");
    }
    Palette palette{};
    for (int i = 0; i < kPaletteEntries; ++i) {
        const Rgb8 c = logo.palette[i];
        palette[i] =
            Dac{narrowComponent(path, i, "red", c.red), narrowComponent(path, i, "green", c.green),
                narrowComponent(path, i, "blue", c.blue)};
    }
    const Palette wanted = artwork::buildPalette(scheme);
    for (const ColourRole& role : kColourRoles) {
        if (palette[role.index] != wanted[role.index]) {
            throw AssetError(path + ": palette entry " + std::to_string(role.index) + " is DAC " +
                             dacText(palette[role.index]) + "; it must be " +
                             dacText(wanted[role.index]) + ", " + role.role +
                             (role.fromScheme ? " (colour scheme " + std::string(scheme.name) + ")"
                                              : std::string()));
        }
    }
    const Dac outline = palette[kOutlineEntry];
    if (outline.red > kNearBlackMax || outline.green > kNearBlackMax ||
        outline.blue > kNearBlackMax) {
        throw AssetError(path + ": palette entry 1 is DAC " + dacText(outline) +
                         "; it must be near black (no component above " +
                         std::to_string(kNearBlackMax) + "), the letters' outline");
    }
    return palette;
}

std::string logoSizeFault(int width, int height) {
    if (width == kScreenWidthPx && height == kLogoHeightPx) return {};
    return "the picture is " + std::to_string(width) + "x" + std::to_string(height) +
           "; the logo is 320x110 (top band rows 0-80, bottom band rows 81-109)";
}

std::string fontSizeFault(int width, int height) {
    if (width == kScreenWidthPx && height == kFontHeightPx) return {};
    return "the picture is " + std::to_string(width) + "x" + std::to_string(height) +
           "; the font sheet is 320x" + std::to_string(kFontHeightPx) + " (" +
           std::to_string(kFontHeightPx / kGlyphHeight) + " rows of 16x17 glyph cells)";
}

void checkLogo(const std::string& path, const IndexedPicture& logo) {
    if (const std::string fault = logoSizeFault(logo.width, logo.height); !fault.empty()) {
        throw AssetError(path + ": " + fault);
    }
    for (int y = 0; y < logo.height; ++y) {
        for (int x = 0; x < logo.width; ++x) {
            const uint8_t c = logo.at(x, y);
            const std::string place =
                path + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) + "): ";
            if (auto why = reservedColour(c)) throw AssetError(place + *why);
            if ((y == kBottomBandFirstRow || y == kBottomBandLastRow) && c != kLogoBackground) {
                throw AssetError(place + "colour " + std::to_string(c) + " on row " +
                                 std::to_string(y) +
                                 "; rows 81 and 109 edge the bottom band and are background "
                                 "colour 3 from end to end");
            }
        }
    }
}

void checkFont(const std::string& path, const IndexedPicture& font, const std::string& logoPath,
               const IndexedPicture& logo) {
    if (const std::string fault = fontSizeFault(font.width, font.height); !fault.empty()) {
        throw AssetError(path + ": " + fault);
    }
    if (font.palette.size() != logo.palette.size()) {
        throw AssetError(path + ": the palette has " + std::to_string(font.palette.size()) +
                         " entries; it must be the palette of " + logoPath + ", all " +
                         std::to_string(logo.palette.size()));
    }
    for (size_t i = 0; i < font.palette.size(); ++i) {
        if (font.palette[i] != logo.palette[i]) {
            throw AssetError(path + ": palette entry " + std::to_string(i) + " is " +
                             rgbText(font.palette[i]) + " but " + rgbText(logo.palette[i]) +
                             " in " + logoPath + "; both pictures share one palette");
        }
    }
}

}  // namespace assetc
