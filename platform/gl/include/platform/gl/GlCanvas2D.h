#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/render/ICanvas2D.h"
#include "platform/gl/CanvasTypes.h"
#include "platform/gl/GlApi.h"
#include "platform/gl/GlShader.h"

namespace platform {

class GlSpriteAtlas;
class GlText;

// The 2D overlay: rounded rectangles, atlas images and text, batched in call order into as few draws
// as the buffer allows, drawn over the 3D scene. The user interface paints through this between
// Begin and End each frame; coordinates are canvas pixels (origin top left, y down).
class GlCanvas2D final : public engine::ICanvas2D {
public:
    GlCanvas2D() = default;
    ~GlCanvas2D() override;
    GlCanvas2D(const GlCanvas2D&) = delete;
    GlCanvas2D& operator=(const GlCanvas2D&) = delete;

    bool Initialize(bool gles, const GlSpriteAtlas& atlas, GlText& text, std::string& error);

    void Begin(int width, int height);
    void End();

    // `softness` widens the edge's fade, in pixels: 1 is a crisp anti-aliased edge, larger values
    // make soft drop shadows.
    void FillRoundedRect(CanvasRect rect, float radius, engine::Color color, float softness = 1.0f) override;
    void FillRect(CanvasRect rect, engine::Color color) { FillRoundedRect(rect, 0, color); }
    bool DrawImage(std::string_view spriteName, CanvasRect rect, engine::Color tint = engine::Color::White()) override;
    void DrawText(std::string_view text, float x, float y, float pixelHeight, engine::Color color,
                  TextAlignment alignment = TextAlignment::Left) override;
    void DrawTextOutlined(std::string_view text, float x, float y, float pixelHeight, engine::Color color,
                          engine::Color outlineColor, float outlineWidth,
                          TextAlignment alignment = TextAlignment::Left) override;
    float MeasureText(std::string_view text, float pixelHeight) const override;
    bool SpriteSize(std::string_view spriteName, int& width, int& height) const override;

    GlText& text() { return *_text; }
    int width() const override { return _width; }
    int height() const override { return _height; }

    // For GlText: one glyph quad; `threshold` is the distance-field level of the glyph's edge.
    void PushGlyph(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, engine::Color color,
                   float threshold);

private:
    struct Vertex {
        float x, y;
        float u, v;
        std::uint8_t r, g, b, a;
        float p0, p1, p2, p3;
        float kind;
    };
    void PushQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, engine::Color color,
                  float kind, float p0, float p1, float p2, float p3);
    void Flush();

    static constexpr int MaxQuads = 4096;
    GlShader _shader;
    GLuint _vao = 0, _vbo = 0, _ibo = 0;
    GLint _uProjection = -1;
    const GlSpriteAtlas* _atlas = nullptr;
    GlText* _text = nullptr;
    std::vector<Vertex> _vertices;
    int _width = 0;
    int _height = 0;
    bool _inFrame = false;
};

} // namespace platform
