/*
 * Turns a colour scheme into the picture's palette and finds the index of a shade within it.
 * buildPalette lays down the fixed entries first, then the scheme's ramps and bar shades, each
 * ramp interpolated from a few stops. rampIndex reads the same Ramp ranges that put fills, so a
 * step chosen while drawing lands on the matching shade. Colours stay in DAC units until
 * pictureColours widens them for the picture.
 */
#include "palette.h"

#include <algorithm>

#include "raster.h"

namespace artwork {
namespace {

// `count` colours along the polyline through the stops.
std::vector<Dac> spread(const Dac* stops, int stopCount, int count) {
    std::vector<Dac> out;
    for (int i = 0; i < count; ++i) {
        // t runs from 0 to stopCount - 1, its whole part naming the segment. With 4 stops and 16
        // colours, i = 6 gives 1.2: a fifth of the way from stop 1 to stop 2. Both counts must be
        // at least 2.
        const double t = static_cast<double>(i) / (count - 1) * (stopCount - 1);
        // The last colour has t = stopCount - 1, which would read past the stops. Held to the last
        // segment it gets f = 1, exactly the last stop.
        const int k = std::min(static_cast<int>(t), stopCount - 2);
        const double f = t - k;
        const Dac a = stops[k];
        const Dac b = stops[k + 1];
        const auto mix = [f](uint8_t from, uint8_t to) {
            return static_cast<uint8_t>(roundHalfEven(from + (to - from) * f));
        };
        out.push_back(Dac{mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue)});
    }
    return out;
}

void put(Palette& pal, Ramp ramp, const Stops& stops) {
    const std::vector<Dac> colours = spread(stops.at.data(), stops.count, ramp.count);
    // Nothing checks the range, so the ramp must lie inside the palette; Ramp{8, 8} fills entries
    // 8 to 15.
    std::copy(colours.begin(), colours.end(), pal.begin() + ramp.first);
}

void put(Palette& pal, Ramp ramp, std::initializer_list<Dac> stops) {
    const std::vector<Dac> colours =
        spread(stops.begin(), static_cast<int>(stops.size()), ramp.count);
    std::copy(colours.begin(), colours.end(), pal.begin() + ramp.first);
}

// What no scheme changes: the fixed roles, the stars, the ball and the free
// ranges, kept as smooth cool ramps ready for more artwork.
void putFixed(Palette& pal) {
    pal[1] = {1, 2, 3};
    pal[2] = {0, 2, 2};
    pal[3] = {0, 2, 4};
    pal[kShadow] = {0, 1, 2};
    pal[kStars[0]] = {6, 10, 16};
    pal[kStars[1]] = {14, 22, 32};
    pal[kStars[2]] = {36, 48, 58};
    put(pal, Ramp{8, 8}, {{0, 4, 8}, {4, 14, 22}});  // spare: deep sea blues
    put(pal, kAqua, {{0, 10, 10}, {4, 26, 24}, {18, 46, 40}, {44, 62, 56}});
    put(pal, Ramp{152, 16}, {{0, 6, 12}, {16, 40, 52}});
    put(pal, Ramp{168, 16}, {{0, 8, 6}, {20, 50, 36}});
    put(pal, Ramp{184, 16}, {{2, 4, 14}, {24, 32, 58}});
    put(pal, Ramp{200, 16}, {{0, 10, 14}, {30, 58, 60}});
    put(pal, Ramp{216, 16}, {{4, 6, 10}, {40, 46, 52}});
    put(pal, Ramp{232, 8}, {{8, 10, 12}, {38, 40, 42}});
    pal[240] = {36, 38, 40};
    pal[kSpark[0]] = {44, 54, 60};
    pal[kSpark[1]] = {50, 58, 63};
    pal[kSpark[2]] = {56, 61, 63};
    pal[kSpark[3]] = {62, 63, 63};
}

}  // namespace

uint8_t rampIndex(Ramp ramp, double step) {
    // The step is cut to a whole number, then held to the ramp, so callers may overshoot. On
    // Ramp{152, 16}, 3.9 gives 155, 20 gives 167 and -2 gives 152.
    return static_cast<uint8_t>(ramp.first + std::max(0, std::min(ramp.count - 1, int(step))));
}

Palette buildPalette(const ColourScheme& s) {
    // Zeroed first, so an entry that nothing below sets is black.
    Palette pal{};
    putFixed(pal);
    put(pal, kSky, s.sky);
    put(pal, kGround, s.ground);
    put(pal, kDepth, s.depth);
    put(pal, kEdge, s.edge);
    put(pal, kFloor, s.floor);
    put(pal, kGlow, s.glow);
    put(pal, kTag, s.tag);
    put(pal, kTagLow, s.tagLow);
    put(pal, kTagDark, s.tagDark);
    // The greys between the bars' darkest and middle shades.
    const Dac bars[2] = {s.barDark, s.barMid};
    const std::vector<Dac> between = spread(bars, 2, 9);
    // Of the nine colours only the inner seven are copied, to kBarDark + 1 up to kBarDark + 7; the
    // two end shades are set directly from the scheme.
    std::copy(between.begin() + 1, between.begin() + 8, pal.begin() + kBarDark + 1);
    pal[kBarDark] = s.barDark;
    pal[kBarMid] = s.barMid;
    pal[kBarDarkCopy] = s.barDark;
    pal[kBarLight] = s.barLight;
    return pal;
}

std::vector<Rgb8> pictureColours(const Palette& palette) {
    std::vector<Rgb8> out;
    // Order is kept, so the indices already drawn into the pixels still name the same colours.
    for (const Dac& d : palette)
        out.push_back({widenDac(d.red), widenDac(d.green), widenDac(d.blue)});
    return out;
}

}  // namespace artwork
