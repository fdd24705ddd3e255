/*
 * Paints the font sheet as palette indices on a canvas filled with the band colour. For each font
 * cell the glyph's bitmap is turned into a lit body, an outline and a drop shadow, then stamped at
 * the cell's position; the ball is painted last, over whatever lies there. The pixel indices do
 * not depend on the scheme, which enters only through the palette attached at the end.
 */
#include "font.h"

#include <cmath>
#include <map>

#include "font_glyphs.h"
#include "raster.h"

namespace artwork {
namespace {

constexpr uint8_t kBandColour = 2;
constexpr uint8_t kOutline = 1;
constexpr uint8_t kBody = kBarLight;
constexpr uint8_t kShade = kBarDark;

// The glyph's pixels in cell coordinates, with their colours.
std::map<Point, uint8_t> glyphPixels(const FontGlyph& glyph) {
    Shape body;
    for (int y = 0; y < kFontBodyRows; ++y) {
        for (size_t x = 0; x < glyph.rows[y].size(); ++x) {
            // The offset of 1 keeps column 0 and row 0 of the cell free for the outline.
            if (glyph.rows[y][x] == '#') body.insert({1 + static_cast<int>(x), 1 + y});
        }
    }
    const Shape outline = ring(body);
    Shape around = body;
    around += outline;
    Shape shadow = shifted(around, 1, 1);
    // Keeps just the part of the shifted copy that glyph and outline leave uncovered.
    shadow -= around;
    std::map<Point, uint8_t> out;
    for (const Point& p : outline) out[p] = kOutline;
    for (const Point& p : shadow) out[p] = kOutline;
    for (const Point& p : body) {
        // A pixel with no body to its right or below it takes the dark shade: in a 2 by 2 block
        // only the upper left pixel stays light.
        const bool lowerRight = !body.contains({p.x + 1, p.y}) || !body.contains({p.x, p.y + 1});
        out[p] = lowerRight ? kShade : kBody;
    }
    return out;
}

// The ball: columns 145-157, sheet rows 19-29.
constexpr int kBallLeft = 145, kBallTop = 19, kBallWidth = 13, kBallHeight = 11;
constexpr uint8_t kBallRim = 17;
constexpr uint8_t kBallShades[] = {120, 121, 124, 127};  // dark to light
constexpr uint8_t kBallGlint = 31;

// Distance h from the light's hot spot picks the shade.
uint8_t ballShade(double h) {
    if (h < 0.16) return kBallGlint;
    if (h < 0.45) return kBallShades[3];
    if (h < 0.78) return kBallShades[2];
    if (h < 1.05) return kBallShades[1];
    return kBallShades[0];
}

// A little sphere lit from the upper left: a dark rim, three bands of aqua
// and a white glint.
void drawBall(Canvas& canvas) {
    const double cx = kBallLeft + kBallWidth / 2.0, cy = kBallTop + kBallHeight / 2.0;
    const double rx = kBallWidth / 2.0, ry = kBallHeight / 2.0;
    for (int y = kBallTop; y < kBallTop + kBallHeight; ++y) {
        for (int x = kBallLeft; x < kBallLeft + kBallWidth; ++x) {
            // Measures from the pixel's centre and scales both axes, so the ellipse becomes a unit
            // circle. Pixel (151, 24) gives dx = dy = 0; its distance to the hot spot is about
            // 0.57, which picks shade 124.
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            const double r2 = dx * dx + dy * dy;
            // Pixels outside the ellipse keep what the sheet already has.
            if (r2 > 1.0) continue;
            if (r2 > 0.72) {
                canvas.put(x, y, kBallRim);
                continue;
            }
            const double hx = dx + 0.38, hy = dy + 0.42;
            canvas.put(x, y, ballShade(std::pow(hx * hx + hy * hy, 0.5)));
        }
    }
}

}  // namespace

IndexedPicture drawFont(const ColourScheme& scheme) {
    Canvas canvas(kFontSheetWidth, kFontSheetHeight, kBandColour);
    for (const FontCell& cell : allFontCells()) {
        for (const auto& [p, colour] : glyphPixels(fontGlyph(cell.c))) {
            canvas.put(cell.x + p.x, cell.row + p.y, colour);
        }
    }
    drawBall(canvas);
    return canvas.takePicture(pictureColours(buildPalette(scheme)));
}

}  // namespace artwork
