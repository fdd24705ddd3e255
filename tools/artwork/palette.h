// The intro's 256-colour palette, in 6-bit DAC values (0..63 a component),
// and the named colour schemes it is built in.
//
// Fixed roles (the intro's code relies on them):
//     0    (0, 0, 0)   black: the screen after the mode set and after the exit
//     1    near black  the font's outline
//     2    (0, 2, 2)   the text band and every glyph cell's background
//     3    (0, 2, 4)   the logo's background
//     241  the bars' darkest shade and the font's edge shading (251 repeats it)
//     249  the bars' middle shade
//     255  the bars' lightest shade and the font's body
// A scheme chooses the bars' three shades, the chrome of the letters and the
// floor; everything else stays the same in every scheme. The ramps run dark
// to light, so that a shade is one index step away.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "indexed_picture.h"

namespace artwork {

struct Dac {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    bool operator==(const Dac&) const = default;
};

constexpr int kPaletteEntries = 256;
using Palette = std::array<Dac, kPaletteEntries>;

// A run of palette entries: the first index and how many.
struct Ramp {
    int first;
    int count;
};

constexpr uint8_t kBackground = 3;
constexpr uint8_t kShadow = 4;                       // the logo's drop shadow
constexpr uint8_t kStars[3] = {5, 6, 7};             // dim, mid and bright
constexpr Ramp kSky{16, 16};                         // chrome face above the horizon
constexpr Ramp kGround{32, 16};                      // chrome face below the horizon
constexpr Ramp kDepth{48, 16};                       // the extrusion
constexpr Ramp kEdge{64, 8};                         // outline and darkest tones
constexpr Ramp kFloor{80, 16};                       // the floor tiles, far to near
constexpr Ramp kGlow{96, 16};                        // horizon glow and rules
constexpr Ramp kAqua{112, 16};                       // the ball
constexpr Ramp kTag{128, 8};                         // the tagline, upper half
constexpr Ramp kTagLow{136, 8};                      // and lower half
constexpr Ramp kTagDark{144, 8};                     // the tagline's outline
constexpr uint8_t kSpark[4] = {250, 252, 253, 254};  // glints, pale to white
constexpr uint8_t kLogoOutline = 64;
constexpr uint8_t kBarDark = 241;
constexpr uint8_t kBarMid = 249;
constexpr uint8_t kBarDarkCopy = 251;
constexpr uint8_t kBarLight = 255;

// Entry `step` of a ramp, the step truncated and kept inside the ramp.
uint8_t rampIndex(Ramp ramp, double step);

// The colours a ramp passes through, evenly spaced along its entries.
struct Stops {
    std::array<Dac, 5> at;
    int count;
};

struct ColourScheme {
    std::string_view name;
    std::string_view description;
    // The chrome: the big letters' face above and below their horizon, the
    // extrusion, the outline; the tagline's letters above and below their
    // middle and its outline.
    Stops sky, ground, depth, edge, tag, tagLow, tagDark;
    // The floor: its tiles and the horizon's glow (the tagline's rules too).
    Stops floor, glow;
    // The bars, darkest to lightest; the font's shading and body too.
    Dac barDark, barMid, barLight;
};

// Every scheme; the first is the default, the intro's own.
std::span<const ColourScheme> schemes();
const ColourScheme& defaultScheme();
// The scheme of that name, or null.
const ColourScheme* findScheme(std::string_view name);
// "classic, sunset, ...", for messages and help.
std::string schemeNames();

Palette buildPalette(const ColourScheme& scheme);

// A 6-bit DAC value as a picture stores it in 8 bits.
constexpr uint8_t widenDac(uint8_t v6) {
    return static_cast<uint8_t>(v6 << 2 | v6 >> 4);
}
std::vector<Rgb8> pictureColours(const Palette& palette);

}  // namespace artwork
