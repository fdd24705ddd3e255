#include "raster.h"

#include <algorithm>
#include <cmath>

namespace artwork {

const Point kNeighbours4[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
const Point kNeighbours8[8] = {{1, 0}, {-1, 0}, {0, 1},  {0, -1},
                               {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

int roundHalfEven(double v) {
    // The default rounding mode rounds halves to the even neighbour.
    return static_cast<int>(std::nearbyint(v));
}

namespace {

// Where the polygon's edges cross the horizontal line at height cy, sorted.
std::vector<double> crossings(const std::vector<Vertex>& points, double cy) {
    std::vector<double> out;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vertex a = points[i];
        const Vertex b = points[(i + 1) % points.size()];
        if ((a.y <= cy) != (b.y <= cy)) out.push_back(a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

Shape polygon(const std::vector<Vertex>& points) {
    Shape out;
    if (points.empty()) return out;
    const auto [minX, maxX] = std::minmax_element(points.begin(), points.end(),
                                                  [](Vertex a, Vertex b) { return a.x < b.x; });
    const auto [minY, maxY] = std::minmax_element(points.begin(), points.end(),
                                                  [](Vertex a, Vertex b) { return a.y < b.y; });
    // Truncation towards zero, as the shapes were first drawn.
    const int firstX = static_cast<int>(minX->x) - 1;
    const int endX = static_cast<int>(maxX->x) + 1;
    for (int y = static_cast<int>(minY->y); y <= static_cast<int>(maxY->y); ++y) {
        const std::vector<double> xs = crossings(points, y + 0.5);
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            for (int x = firstX; x < endX; ++x) {
                if (xs[k] <= x + 0.5 && x + 0.5 < xs[k + 1]) out.insert({x, y});
            }
        }
    }
    return out;
}

Shape rect(int x0, int y0, int x1, int y1) {
    Shape out;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) out.insert({x, y});
    }
    return out;
}

Shape chamferRect(int x0, int y0, int x1, int y1, Corners c) {
    const auto v = [](int x, int y) { return Vertex{double(x), double(y)}; };
    return polygon({v(x0 + c.tl, y0), v(x1 - c.tr, y0), v(x1, y0 + c.tr), v(x1, y1 - c.br),
                    v(x1 - c.br, y1), v(x0 + c.bl, y1), v(x0, y1 - c.bl), v(x0, y0 + c.tl)});
}

Shape& operator+=(Shape& shape, const Shape& more) {
    shape.insert(more.begin(), more.end());
    return shape;
}

Shape& operator-=(Shape& shape, const Shape& less) {
    for (const Point& p : less) shape.erase(p);
    return shape;
}

Shape shifted(const Shape& shape, int dx, int dy) {
    Shape out;
    for (const Point& p : shape) out.insert({p.x + dx, p.y + dy});
    return out;
}

Shape ring(const Shape& shape) {
    Shape out;
    for (const Point& p : shape) {
        for (const Point& d : kNeighbours8) {
            const Point q{p.x + d.x, p.y + d.y};
            if (!shape.contains(q)) out.insert(q);
        }
    }
    return out;
}

}  // namespace artwork
