#pragma once
#include <vector>

#include "engine/math/Vector3.h"
#include "platform/gl/SpriteImage.h"

namespace platform {

// Paints the built-in pictures in code: anti-aliased shapes composited over one another, so the game
// has doors, decor pictures and effect sprites before any artist's files are dropped into content.
// Coordinates are pixels, origin top left.
class SpritePainter {
public:
    SpritePainter(int width, int height);

    void Fill(engine::Color c);
    // Top-to-bottom gradient inside a rectangle.
    void VerticalGradient(float x0, float y0, float x1, float y1, engine::Color top, engine::Color bottom);
    void Circle(float cx, float cy, float radius, engine::Color c);
    // Radial fade from `inner` at the centre to `outer` at the radius.
    void RadialGradient(float cx, float cy, float radius, engine::Color inner, engine::Color outer);
    void RoundedRect(float x0, float y0, float x1, float y1, float radius, engine::Color c);
    void Triangle(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c, engine::Color color);
    // Any simple polygon (stars, arrows), anti-aliased by sampling: no seams where triangles would meet.
    void Polygon(const engine::Vector2* points, int count, engine::Color color);
    void Ellipse(float cx, float cy, float rx, float ry, engine::Color c);
    // A thick line with round ends.
    void Line(engine::Vector2 a, engine::Vector2 b, float width, engine::Color c);
    // An arc of a circle from angle a0 to a1 (radians, clockwise on screen from +x), round ends.
    void Arc(float cx, float cy, float radius, float a0, float a1, float width, engine::Color c);
    // Clears a circle back to transparent (crescent moons, holes).
    void Erase(float cx, float cy, float radius);
    // Clears a thick line back to transparent (the gap beside a slash).
    void EraseLine(engine::Vector2 a, engine::Vector2 b, float width);

    // Multiplies the alpha of every pixel by coverage(x, y) in [0, 1]: paint freely, then cut to a shape.
    template <class F>
    void Mask(F coverage) {
        for (int y = 0; y < _height; ++y)
            for (int x = 0; x < _width; ++x)
                _pixels[static_cast<std::size_t>(y * _width + x)].a *=
                    coverage(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
    }
    // Clears this picture wherever another of the same size is painted (any shape as a hole).
    void CutOut(const SpritePainter& shape);
    // Composites another picture of the same size over this one.
    void Draw(const SpritePainter& other);

    SpriteImage Finish(std::string name) const;
    int width() const { return _width; }
    int height() const { return _height; }

private:
    void BlendPixel(int x, int y, engine::Color src);
    template <class Coverage>
    void Blend(float x0, float y0, float x1, float y1, engine::Color c, Coverage coverage);

    int _width;
    int _height;
    std::vector<engine::Color> _pixels;  // straight alpha
};

} // namespace platform
