/*
 * Paints images in software by blending shapes into a buffer of float colours, kept row by row
 * with alpha not multiplied into the colour. A solid shape gives Blend a bounding box and a
 * function for its coverage at a point; Blend scales the alpha by it and BlendPixel composites the
 * result. Gradients and Draw go to BlendPixel directly, while the erasing calls only lower alpha.
 * Order matters: later shapes lie over earlier ones, and an erase affects only what is already
 * painted. Finish converts the buffer to 8-bit RGBA.
 */
#include "SpritePainter.h"

#include <algorithm>
#include <cmath>

namespace platform {
using engine::Color;
using engine::Vector2;

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Signed distance (pixels, negative inside) to coverage of a one-pixel wide edge.
float Coverage(float distance) { return Clamp01(0.5f - distance); }
float Length(float x, float y) { return std::sqrt(x * x + y * y); }
} // namespace

SpritePainter::SpritePainter(int width, int height)
    : _width(width), _height(height), _pixels(static_cast<std::size_t>(width * height), Color::Clear()) {}

// Visits the box widened by a pixel or more for the soft edge, then clipped to the image: x from
// 2.3 to 5.6 visits columns 1 to 7. A box wholly outside leaves the loops empty.
template <class CoverageAt>
void SpritePainter::Blend(float x0, float y0, float x1, float y1, Color c, CoverageAt coverage) {
    int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1), iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    int ix1 = std::min(_width - 1, static_cast<int>(std::ceil(x1)) + 1), iy1 = std::min(_height - 1, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            // Shapes are measured at the pixel's centre, hence the half.
            float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            float cov = coverage(px, py);
            if (cov <= 0) continue;
            Color src = c;
            src.a *= std::min(cov, 1.0f);
            BlendPixel(x, y, src);
        }
}

// Source-over for unmultiplied alpha: each colour is weighted by its share of the final alpha,
// then divided by it. Half-opaque white over opaque black gives alpha 1 and grey 0.5; over an
// empty pixel the source comes through unchanged.
void SpritePainter::BlendPixel(int x, int y, Color src) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    Color& dst = _pixels[static_cast<std::size_t>(y * _width + x)];
    float a = src.a + dst.a * (1 - src.a);
    // Both layers are empty here, and the divisions below would be by zero.
    if (a <= 0) return;
    dst.r = (src.r * src.a + dst.r * dst.a * (1 - src.a)) / a;
    dst.g = (src.g * src.a + dst.g * dst.a * (1 - src.a)) / a;
    dst.b = (src.b * src.a + dst.b * dst.a * (1 - src.a)) / a;
    dst.a = a;
}

// Replaces every pixel, alpha included, rather than blending over it.
void SpritePainter::Fill(Color c) { std::fill(_pixels.begin(), _pixels.end(), c); }

void SpritePainter::VerticalGradient(float x0, float y0, float x1, float y1, Color top, Color bottom) {
    for (int y = std::max(0, static_cast<int>(y0)); y < std::min(_height, static_cast<int>(std::ceil(y1))); ++y) {
        // Taken at the row's centre, so four rows from 0 to 4 get 0.125, 0.375, 0.625 and 0.875.
        // The clamp holds a first row whose centre lies above y0 to the top colour, and the
        // minimum height of 1 prevents division by zero.
        float t = Clamp01((static_cast<float>(y) + 0.5f - y0) / std::max(1.0f, y1 - y0));
        Color c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t,
                top.a + (bottom.a - top.a) * t};
        for (int x = std::max(0, static_cast<int>(x0)); x < std::min(_width, static_cast<int>(std::ceil(x1))); ++x)
            BlendPixel(x, y, c);
    }
}

// The edge is half covered exactly at the radius: for radius 5, a pixel centre 4.5 away is full
// and one 5.5 away is empty.
void SpritePainter::Circle(float cx, float cy, float radius, Color c) {
    Blend(cx - radius, cy - radius, cx + radius, cy + radius, c,
          [=](float px, float py) { return Coverage(Length(px - cx, py - cy) - radius); });
}

void SpritePainter::RadialGradient(float cx, float cy, float radius, Color inner, Color outer) {
    for (int y = std::max(0, static_cast<int>(cy - radius)); y < std::min(_height, static_cast<int>(cy + radius + 1)); ++y)
        for (int x = std::max(0, static_cast<int>(cx - radius)); x < std::min(_width, static_cast<int>(cx + radius + 1)); ++x) {
            float d = Length(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy) / radius;
            // There is no soft edge, so the rim is smooth only when the outer colour fades to
            // transparent.
            if (d >= 1) continue;
            // Eases the blend at both ends: a quarter of the way out gives about 0.16, halfway
            // gives 0.5.
            float t = d * d * (3 - 2 * d);
            BlendPixel(x, y, {inner.r + (outer.r - inner.r) * t, inner.g + (outer.g - inner.g) * t,
                              inner.b + (outer.b - inner.b) * t, inner.a + (outer.a - inner.a) * t});
        }
}

void SpritePainter::RoundedRect(float x0, float y0, float x1, float y1, float radius, Color c) {
    float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f, hx = (x1 - x0) * 0.5f, hy = (y1 - y0) * 0.5f;
    // A radius above half the shorter side would make the corner circles overlap, so it is capped
    // there.
    radius = std::min({radius, hx, hy});
    Blend(x0, y0, x1, y1, c, [=](float px, float py) {
        // Symmetry folds all four corners into one, measured from that corner circle's centre.
        // With half sizes 10 and 6 and radius 2, the point 10 to the right of the middle gives qx
        // 2 and qy -4, so distance 0: on the edge.
        float qx = std::fabs(px - cx) - (hx - radius), qy = std::fabs(py - cy) - (hy - radius);
        float outside = Length(std::max(qx, 0.0f), std::max(qy, 0.0f));
        float inside = std::min(std::max(qx, qy), 0.0f);
        return Coverage(outside + inside - radius);
    });
}

void SpritePainter::Triangle(Vector2 a, Vector2 b, Vector2 c, Color color) {
    // Wind the corners one way so that "inside" is the same side of every edge.
    float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (area < 0) std::swap(b, c);
    const Vector2 p[3] = {a, b, c};
    float x0 = std::min({a.x, b.x, c.x}), x1 = std::max({a.x, b.x, c.x});
    float y0 = std::min({a.y, b.y, c.y}), y1 = std::max({a.y, b.y, c.y});
    Blend(x0, y0, x1, y1, color, [&](float px, float py) {
        // The triangle is where three half-planes meet, so the largest of the edge distances
        // decides.
        float d = -1e9f;
        for (int i = 0; i < 3; ++i) {
            Vector2 e0 = p[i], e1 = p[(i + 1) % 3];
            float ex = e1.x - e0.x, ey = e1.y - e0.y, len = Length(ex, ey);
            // Two equal corners make an edge with no direction, which would divide by zero.
            if (len <= 0) continue;
            // With the corners in this order, inside lies where this is negative for every edge.
            float dist = ((px - e0.x) * ey - (py - e0.y) * ex) / len;
            d = std::max(d, dist);
        }
        return Coverage(d);
    });
}

// The outline closes itself, the last point joining the first. It may be concave, and either
// winding works.
void SpritePainter::Polygon(const Vector2* points, int count, Color color) {
    if (count < 3) return;
    float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, points[i].x);
        x1 = std::max(x1, points[i].x);
        y0 = std::min(y0, points[i].y);
        y1 = std::max(y1, points[i].y);
    }
    // Even-odd test: counts the edges crossed to the right of the point, so doubly enclosed areas
    // are holes. Comparing the ends' heights first skips level edges, which keeps the division
    // from being by zero, and counts a shared corner once.
    auto inside = [&](float x, float y) {
        bool in = false;
        for (int i = 0, j = count - 1; i < count; j = i++) {
            const Vector2 &a = points[i], &b = points[j];
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        return in;
    };
    // Coverage is the share of a 4 by 4 grid of samples inside the pixel, so it moves in
    // sixteenths: 8 hits give 0.5.
    Blend(x0, y0, x1, y1, color, [&](float px, float py) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
            for (int sx = 0; sx < 4; ++sx)
                if (inside(px - 0.5f + (static_cast<float>(sx) + 0.5f) / 4, py - 0.5f + (static_cast<float>(sy) + 0.5f) / 4)) ++hits;
        return static_cast<float>(hits) / 16.0f;
    });
}

void SpritePainter::Ellipse(float cx, float cy, float rx, float ry, Color c) {
    Blend(cx - rx, cy - ry, cx + rx, cy + ry, c, [=](float px, float py) {
        float nx = (px - cx) / rx, ny = (py - cy) / ry;
        // This is 1 on the outline. With radii 10 and 5, a point one pixel past the short end
        // gives 1.2 and a distance of 1, but past the long end 1.1 and only 0.5, so the edge is
        // softer there.
        float k = Length(nx, ny);
        // Distance along the gradient, close enough for an anti-aliased edge.
        return Coverage((k - 1) * std::min(rx, ry));
    });
}

void SpritePainter::Line(Vector2 a, Vector2 b, float width, Color c) {
    float r = width * 0.5f;
    Blend(std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r, c,
          [=](float px, float py) {
              float bx = b.x - a.x, by = b.y - a.y, len2 = bx * bx + by * by;
              // Clamping to the segment gives round ends, and equal end points give a dot.
              float t = len2 > 0 ? Clamp01(((px - a.x) * bx + (py - a.y) * by) / len2) : 0;
              return Coverage(Length(px - a.x - bx * t, py - a.y - by * t) - r);
          });
}

// Runs from a0 up to a1, in radians, with round ends. An a1 below a0 leaves only the two end dots.
void SpritePainter::Arc(float cx, float cy, float radius, float a0, float a1, float width, Color c) {
    float r = width * 0.5f;
    Vector2 e0{cx + radius * std::cos(a0), cy + radius * std::sin(a0)};
    Vector2 e1{cx + radius * std::cos(a1), cy + radius * std::sin(a1)};
    Blend(cx - radius - r, cy - radius - r, cx + radius + r, cy + radius + r, c, [=](float px, float py) {
        // The result jumps at pi, which a span may cross: with a0 = 3 and a1 = 4, an angle of -3
        // becomes about 3.28 and falls inside.
        float angle = std::atan2(py - cy, px - cx);
        // Bring the angle into [a0, a0 + 2 pi) before testing the span.
        while (angle < a0) angle += 6.2831853f;
        while (angle >= a0 + 6.2831853f) angle -= 6.2831853f;
        float d = angle <= a1 ? std::fabs(Length(px - cx, py - cy) - radius)
                              : std::min(Length(px - e0.x, py - e0.y), Length(px - e1.x, py - e1.y));
        return Coverage(d - r);
    });
}

// Covers the same round-ended stroke as Line, but fades alpha and leaves the colour alone.
void SpritePainter::EraseLine(Vector2 a, Vector2 b, float width) {
    float r = width * 0.5f;
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) {
            float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            float bx = b.x - a.x, by = b.y - a.y, len2 = bx * bx + by * by;
            float t = len2 > 0 ? Clamp01(((px - a.x) * bx + (py - a.y) * by) / len2) : 0;
            float cov = Coverage(Length(px - a.x - bx * t, py - a.y - by * t) - r);
            _pixels[static_cast<std::size_t>(y * _width + x)].a *= 1 - cov;
        }
}

void SpritePainter::Erase(float cx, float cy, float radius) {
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) {
            float cov = Coverage(Length(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy) - radius);
            // Half coverage halves the alpha, so the hole gets a soft edge too.
            _pixels[static_cast<std::size_t>(y * _width + x)].a *= 1 - cov;
        }
}

// Only the other image's alpha counts, pixel for pixel: 0.25 there leaves three quarters here.
// Images of different size are ignored.
void SpritePainter::CutOut(const SpritePainter& shape) {
    if (shape._width != _width || shape._height != _height) return;
    for (std::size_t i = 0; i < _pixels.size(); ++i) _pixels[i].a *= 1 - shape._pixels[i].a;
}

// Lays the other image over this one without offset or scaling; a different size draws nothing.
void SpritePainter::Draw(const SpritePainter& other) {
    if (other._width != _width || other._height != _height) return;
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) BlendPixel(x, y, other._pixels[static_cast<std::size_t>(y * _width + x)]);
}

// Leaves the painter unchanged, so painting can go on afterwards. Alpha stays unmultiplied in the
// bytes.
SpriteImage SpritePainter::Finish(std::string name) const {
    SpriteImage image;
    image.name = std::move(name);
    image.width = _width;
    image.height = _height;
    image.rgba.resize(_pixels.size() * 4);
    for (std::size_t i = 0; i < _pixels.size(); ++i) {
        const Color& c = _pixels[i];
        // Clamped first, as a value outside 0 to 1 would wrap in a byte; 0.5 rounds to 128.
        image.rgba[i * 4 + 0] = static_cast<std::uint8_t>(std::lround(Clamp01(c.r) * 255));
        image.rgba[i * 4 + 1] = static_cast<std::uint8_t>(std::lround(Clamp01(c.g) * 255));
        image.rgba[i * 4 + 2] = static_cast<std::uint8_t>(std::lround(Clamp01(c.b) * 255));
        image.rgba[i * 4 + 3] = static_cast<std::uint8_t>(std::lround(Clamp01(c.a) * 255));
    }
    return image;
}

} // namespace platform
