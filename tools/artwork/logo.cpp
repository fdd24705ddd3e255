// The logo's top band: the name in chrome, and the pieces around it.
#include "logo.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "logo_bands.h"

namespace artwork {
namespace {

constexpr int kFaceTop = 9;
constexpr int kHorizon = 25;  // face row where the chrome's sky meets its ground
// Diagonal light streaks over the sky half, every so many columns.
constexpr int kGlintPeriod = 97;
constexpr int kGlintOffsets[] = {40, 41, 44};
constexpr int kTopRows = 81;

// The letters' face pixels, each with its row on the face.
using Face = std::map<Point, int>;

Face logoFace(std::string_view name, const Cut& cut) {
    int x = floorDiv(kLogoWidth - nameWidth(name, cut), 2);
    Face face;
    for (char c : name) {
        for (const Point& p : chromeGlyph(c, cut)) face[{x + p.x, kFaceTop + p.y}] = p.y;
        x += chromeWidth(c, cut) + cut.gap;
    }
    return face;
}

// 0 on the face's outermost ring of pixels, 1 on the next, else 2.
int rimDistance(const Shape& face, Point p) {
    for (int r = 1; r <= 2; ++r) {
        for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                if (!face.contains({p.x + dx, p.y + dy})) return r - 1;
            }
        }
    }
    return 2;
}

// The outward normal of the face's edge at p, from a 5 x 5 window.
Point edgeNormal(const Shape& face, Point p) {
    int gx = 0, gy = 0;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            if (face.contains({p.x + dx, p.y + dy})) {
                gx += dx;
                gy += dy;
            }
        }
    }
    return {-gx, -gy};
}

bool onGlint(Point p) {
    const int k = (p.x + p.y) % kGlintPeriod;
    return std::find(std::begin(kGlintOffsets), std::end(kGlintOffsets), k) !=
           std::end(kGlintOffsets);
}

// The chrome face: a sky ramp down to the horizon, a darker ground ramp below
// it, and a two-pixel bevelled rim lit from the upper left.
uint8_t chromeColour(const Shape& face, Point p, int row) {
    const int rim = rimDistance(face, p);
    if (rim < 2) {
        const Point n = edgeNormal(face, p);
        const double length = n.x == 0 && n.y == 0 ? 1.0 : std::sqrt(double(n.x * n.x + n.y * n.y));
        const double lit = (-0.6 * n.x - 0.8 * n.y) / length;  // light from the upper left
        if (lit > 0.25) return rampIndex(kSky, rim == 0 ? 15 : 12);
        if (lit < -0.25) return rim == 0 ? rampIndex(kDepth, 3) : rampIndex(kGround, 3);
    }
    if (row < kHorizon) {
        const double t = row / double(kHorizon - 1);
        double step = 2 + t * 13.5;
        if (onGlint(p)) step += 4;  // light streaking across the sky
        return rampIndex(kSky, step);
    }
    const double t = (row - kHorizon) / double(kFaceHeight + 2 - kHorizon);
    return rampIndex(kGround, 1 + t * 13);
}

// The extruded sides, lit from below: undersides a light steel blue,
// right-hand sides darker, slopes in between; all fade with depth.
uint8_t extrusionColour(const Shape& face, Point p, int d) {
    const Point n = edgeNormal(face, {p.x - d, p.y - d});
    const double angle = std::atan2(double(n.y), double(n.x));  // 0 faces right, pi/2 down
    const double t = std::max(0.0, std::min(1.0, angle / (std::numbers::pi / 2)));
    return rampIndex(kDepth, 5 + 8 * t - (d - 1) * 1.0);
}

// A four-pointed glint: a white core with fading arms.
void sparkle(Canvas& canvas, int cx, int cy, int size) {
    const uint8_t arm[] = {kSpark[3], kSpark[2], kSpark[1], kSpark[0], kStars[2]};
    for (int k = 0; k <= size; ++k) {
        const uint8_t c = arm[std::min(k, 4)];
        for (const Point& d : kNeighbours4) canvas.put(cx + d.x * k, cy + d.y * k, c);
    }
    for (const Point d : {Point{1, 1}, Point{1, -1}, Point{-1, 1}, Point{-1, -1}}) {
        canvas.put(cx + d.x, cy + d.y, kSpark[0]);
    }
}

// A sparse, fixed sprinkle of stars on the background, rows first to end - 1.
void starfield(Canvas& canvas, int first, int end) {
    uint64_t seed = 1994;
    const auto next = [&seed] {
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF;
        return seed;
    };
    for (int i = 0; i < 70; ++i) {
        const int x = static_cast<int>(next() % kLogoWidth);
        const int y = first + static_cast<int>(next() % (end - first));
        const int kind = static_cast<int>(next() % 10);
        if (canvas.get(x, y) != kBackground) continue;
        canvas.put(x, y, kind < 6 ? kStars[0] : kind < 9 ? kStars[1] : kStars[2]);
    }
}

// The extrusion's pixels, each with how far it lies behind the face.
std::map<Point, int> extrusionOf(const Shape& solid, int depth) {
    std::map<Point, int> extrusion;
    for (int d = 1; d <= depth; ++d) {
        for (const Point& p : solid) {
            const Point q{p.x + d, p.y + d};
            if (!solid.contains(q) && !extrusion.contains(q)) extrusion[q] = d;
        }
    }
    return extrusion;
}

void drawName(Canvas& canvas, std::string_view name, const Cut& cut) {
    const Face face = logoFace(name, cut);
    Shape solid;
    for (const auto& [p, row] : face) solid.insert(p);
    const std::map<Point, int> extrusion = extrusionOf(solid, cut.depth);
    Shape body = solid;
    for (const auto& [p, d] : extrusion) body.insert(p);
    const Shape outline = ring(body);
    Shape shadow = shifted(body, 3, 3);
    shadow -= body;
    shadow -= outline;
    starfield(canvas, 2, kTopRows - 2);
    for (const Point& p : shadow) canvas.put(p, kShadow);
    for (const Point& p : outline) canvas.put(p, kLogoOutline);
    for (const auto& [p, d] : extrusion) canvas.put(p, extrusionColour(solid, p, d));
    for (const auto& [p, row] : face) canvas.put(p, chromeColour(solid, p, row));
    const auto [left, right] =
        std::minmax_element(face.begin(), face.end(),
                            [](const auto& a, const auto& b) { return a.first.x < b.first.x; });
    sparkle(canvas, left->first.x + 4, kFaceTop + 1, 4);
    sparkle(canvas, right->first.x - 3, kFaceTop + kFaceHeight - 6, 3);
}

}  // namespace

IndexedPicture drawLogo(std::string_view name, std::string_view tagline,
                        const ColourScheme& scheme) {
    const Cut cut = chooseCut(name);
    if (std::string fault = taglineFault(tagline); !fault.empty()) throw Refusal("tagline", fault);
    Canvas canvas(kLogoWidth, kLogoHeight, kBackground);
    drawName(canvas, name, cut);
    if (!tagline.empty()) drawTagline(canvas, tagline);
    drawFloor(canvas);
    return canvas.takePicture(pictureColours(buildPalette(scheme)));
}

}  // namespace artwork
