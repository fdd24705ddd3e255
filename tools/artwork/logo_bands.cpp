#include "logo_bands.h"

#include <cmath>
#include <cstdlib>
#include <map>

#include "logo.h"
#include "tagline_letters.h"

namespace artwork {
namespace {

constexpr int kTaglineTop = 69;
constexpr int kRuleSpan = 84;    // the fading rules' length either side of the tagline
constexpr int kRuleGapLeft = 8;  // columns between the rules and the tagline
constexpr int kRuleGapRight = 7;
constexpr int kHorizonRow = 83;     // the floor's vanishing line, in picture rows
constexpr int kFloorFirstRow = 84;  // rows of checker tiles, far to near
constexpr int kFloorLastRow = 108;
constexpr double kHalfWidth = kLogoWidth / 2.0;

// Small chrome: sky above the middle row, white at it, ground below.
uint8_t taglineRowColour(int row) {
    const uint8_t colours[kTaglineRows] = {
        rampIndex(kTag, 2),    rampIndex(kTag, 4),    rampIndex(kTag, 6),   rampIndex(kTag, 7),
        rampIndex(kTagLow, 1), rampIndex(kTagLow, 3), rampIndex(kTagLow, 6)};
    return colours[row];
}

// The receding checker, sampled 4 x 4 per pixel so that the far tiles melt
// into haze instead of flickering: light tiles brighten as they come nearer,
// dark tiles are the background.
uint8_t floorColour(int x, int y) {
    int lit = 0;
    for (int sy = 0; sy < 4; ++sy) {
        const double dist = 40.0 / (y + (sy + 0.5) / 4 - kHorizonRow);
        for (int sx = 0; sx < 4; ++sx) {
            const double u = (x + (sx + 0.5) / 4 - kHalfWidth) * dist / 36.0;
            const long long tile = static_cast<long long>(std::floor(u)) +
                                   static_cast<long long>(std::floor(dist * 0.55));
            if (tile % 2 == 0) ++lit;
        }
    }
    const double cover = lit / 16.0;
    if (cover < 0.3) return kBackground;
    const double near = (y - kFloorFirstRow) / double(kFloorLastRow - kFloorFirstRow);
    const double edge = std::abs(x + 0.5 - kHalfWidth) / kHalfWidth;
    const double step = (2 + near * 13 - edge * edge * 6) * cover;
    return step < 2 ? kBackground : rampIndex(kFloor, step);
}

// The glowing line where the floor meets the sky: bright in the middle.
uint8_t horizonColour(int x) {
    const double edge = std::abs(x + 0.5 - kHalfWidth) / kHalfWidth;
    return rampIndex(kGlow, 15 - edge * 13);
}

}  // namespace

void drawTagline(Canvas& canvas, std::string_view tagline) {
    const int total = taglineWidth(tagline);
    const int x0 = floorDiv(kLogoWidth - total, 2);
    std::map<Point, uint8_t> pixels;
    int x = x0;
    for (char c : tagline) {
        const std::string_view* rows = taglineGlyph(c);
        for (int row = 0; row < kTaglineRows; ++row) {
            for (size_t col = 0; col < rows[row].size(); ++col) {
                if (rows[row][col] == '#') {
                    pixels[{x + static_cast<int>(col), kTaglineTop + row}] = taglineRowColour(row);
                }
            }
        }
        x += static_cast<int>(rows[0].size()) + kTaglineTracking;
    }
    Shape letters;
    for (const auto& [p, c] : pixels) letters.insert(p);
    for (const Point& p : ring(letters)) canvas.put(p, rampIndex(kTagDark, 0));
    for (const auto& [p, c] : pixels) canvas.put(p, c);
    const int mid = kTaglineTop + 3;
    const int span = std::max(0, std::min(kRuleSpan, x0 - kRuleGapLeft - kLogoMargin / 2));
    for (int k = 0; k < span; ++k) {
        const uint8_t c = rampIndex(kGlow, 12 - k * 12 / double(span));
        canvas.put(x0 - kRuleGapLeft - k, mid, c);
        canvas.put(x0 + total + kRuleGapRight + k, mid, c);
    }
}

void drawFloor(Canvas& canvas) {
    for (int x = 0; x < kLogoWidth; ++x) {
        canvas.put(x, kHorizonRow - 1, rampIndex(kGlow, 5 - std::abs(x - 160) / 40.0));
        canvas.put(x, kHorizonRow, horizonColour(x));
        for (int y = kFloorFirstRow; y <= kFloorLastRow; ++y) canvas.put(x, y, floorColour(x, y));
    }
}

}  // namespace artwork
