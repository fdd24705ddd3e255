// Small pixel helpers for the artwork: shapes as sets of pixels, built from
// polygons, rectangles and cut corners, and a canvas of palette indices.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "indexed_picture.h"

namespace artwork {

struct Point {
    int x;
    int y;
    auto operator<=>(const Point&) const = default;
};

using Shape = std::set<Point>;

// A polygon's corner; fractional positions are allowed.
struct Vertex {
    double x;
    double y;
};

// The pixels whose centres lie inside the polygon (even-odd rule). Vertices on
// whole numbers give clean edges: a rectangle (0,0)-(4,3) fills exactly 4 x 3
// pixels and a 45-degree edge is an even staircase.
Shape polygon(const std::vector<Vertex>& points);

// Pixels x0 <= x < x1, y0 <= y < y1.
Shape rect(int x0, int y0, int x1, int y1);

// The sizes of a rectangle's corners cut at 45 degrees.
struct Corners {
    int tl = 0;
    int tr = 0;
    int br = 0;
    int bl = 0;
};
constexpr Corners allCorners(int k) {
    return Corners{k, k, k, k};
}

Shape chamferRect(int x0, int y0, int x1, int y1, Corners corners = {});

// In-place union and difference, in the order a letter's strokes are laid.
Shape& operator+=(Shape& shape, const Shape& more);
Shape& operator-=(Shape& shape, const Shape& less);

Shape shifted(const Shape& shape, int dx, int dy);

// The pixels outside `shape` that touch it, diagonals included.
Shape ring(const Shape& shape);

// The four and the eight neighbours of a pixel, in the order the drawing
// visits them.
extern const Point kNeighbours4[4];
extern const Point kNeighbours8[8];

// Python-style integer division and rounding, so that the shapes are the
// same whatever the sign of a size: floor division, and rounding half to even.
constexpr int floorDiv(int a, int b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}
int roundHalfEven(double v);

// A width x height grid of palette indices.
class Canvas {
  public:
    Canvas(int width, int height, uint8_t fill)
        : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

    int width() const { return width_; }
    int height() const { return height_; }
    bool inside(int x, int y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }
    // Pixels outside the canvas are left out.
    void put(int x, int y, uint8_t colour) {
        if (inside(x, y)) pixels_[static_cast<size_t>(y) * width_ + x] = colour;
    }
    void put(Point p, uint8_t colour) { put(p.x, p.y, colour); }
    uint8_t get(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // The finished canvas as a picture in `palette`; the canvas is left empty.
    IndexedPicture takePicture(std::vector<Rgb8> palette) {
        return IndexedPicture{width_, height_, std::move(palette), std::move(pixels_)};
    }

  private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

}  // namespace artwork
