/*
 * Draws rectangles, images and glyphs in canvas coordinates by gathering quads and sending them to
 * GL in batches. Between Begin and End each shape passes through PushQuad, whose kind value tells
 * the shader what it is: 0 for a rectangle, 1 for an image, 2 for a glyph. Flush uploads and draws
 * the batch when it is full and at the end of the frame. Quads keep the order of the calls, so
 * later ones cover earlier ones.
 */
#include "platform/gl/GlCanvas2D.h"

#include <algorithm>
#include <cstddef>

#include "platform/gl/GlSpriteAtlas.h"
#include "platform/gl/GlText.h"
#include "platform/gl/Mat4.h"
#include "ShaderSources.h"

namespace platform {
using namespace platform::gl;

namespace {
// Clamps first, since converting an out-of-range float to a byte is undefined; adding 0.5 rounds
// to nearest, so 0.5 becomes 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
} // namespace

GlCanvas2D::~GlCanvas2D() {
    if (!glDeleteBuffers) return;
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_ibo) glDeleteBuffers(1, &_ibo);
    if (_vao) glDeleteVertexArrays(1, &_vao);
}

bool GlCanvas2D::Initialize(bool gles, const GlSpriteAtlas& atlas, GlText& text, std::string& error) {
    if (!_shader.Build("canvas", gles, shaders::CanvasVertex, shaders::CanvasFragment, error)) return false;
    // Only the addresses are kept, so the atlas and the text must live as long as this canvas
    // draws with them.
    _atlas = &atlas;
    _text = &text;
    text.AttachCanvas(this);
    _uProjection = _shader.Uniform("uProjection");
    // glUniform1i writes to the program in use, so Use comes first. The units 0 and 1 must match
    // those to which Flush binds the two textures.
    _shader.Use();
    glUniform1i(_shader.Uniform("uAtlas"), 0);
    glUniform1i(_shader.Uniform("uFont"), 1);

    _vertices.reserve(MaxQuads * 4);
    std::vector<std::uint16_t> indices;
    indices.reserve(MaxQuads * 6);
    // The indices are the same for every batch: quad 1 gives 4, 5, 6 and 4, 6, 7, following the
    // corner order in PushQuad. Being 16-bit, they allow MaxQuads to be 16384 at most.
    for (int q = 0; q < MaxQuads; ++q) {
        auto b = static_cast<std::uint16_t>(q * 4);
        for (std::uint16_t k : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<std::uint16_t>(b + k));
    }
    glGenVertexArrays(1, &_vao);
    glBindVertexArray(_vao);
    glGenBuffers(1, &_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(MaxQuads * 4 * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
    glGenBuffers(1, &_ibo);
    // The vertex array records this binding, so it must be bound here already; Flush then needs no
    // index buffer of its own.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    // With a vertex buffer bound, GL takes this pointer argument as a byte offset into the buffer.
    auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales the bytes 0 to 255 to 0 to 1 for the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, p0)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, kind)));
    glBindVertexArray(0);
    return true;
}

void GlCanvas2D::Begin(int width, int height) {
    _width = width;
    _height = height;
    // Quads pushed outside a frame and not yet flushed are discarded here.
    _vertices.clear();
    _inFrame = true;
}

void GlCanvas2D::End() {
    Flush();
    _inFrame = false;
}

void GlCanvas2D::PushQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                          engine::Color color, float kind, float p0, float p1, float p2, float p3) {
    // Flushing before the quad is added keeps its four vertices in one batch and the batch within
    // the indices prepared.
    if (_vertices.size() + 4 > static_cast<std::size_t>(MaxQuads * 4)) Flush();
    std::uint8_t r = Byte(color.r), g = Byte(color.g), b = Byte(color.b), a = Byte(color.a);
    _vertices.push_back({x0, y0, u0, v0, r, g, b, a, p0, p1, p2, p3, kind});
    _vertices.push_back({x1, y0, u1, v0, r, g, b, a, p0, p1, p2, p3, kind});
    _vertices.push_back({x1, y1, u1, v1, r, g, b, a, p0, p1, p2, p3, kind});
    _vertices.push_back({x0, y1, u0, v1, r, g, b, a, p0, p1, p2, p3, kind});
}

void GlCanvas2D::FillRoundedRect(CanvasRect rect, float radius, engine::Color color, float softness) {
    if (rect.width <= 0 || rect.height <= 0 || color.a <= 0) return;
    float hx = rect.width * 0.5f, hy = rect.height * 0.5f;
    radius = std::clamp(radius, 0.0f, std::min(hx, hy));
    // The quad reaches past the edge by the fade, so soft edges are not cut off.
    float grow = std::max(softness, 1.0f);
    // The texture coordinates carry the distance from the rectangle's centre instead of an atlas
    // position. A 100 by 40 rectangle with softness 0 grows by 1 on each side, so u runs from -51
    // to 51 and v from -21 to 21, while p0 and p1 stay 50 and 20 and the radius is at most 20.
    PushQuad(rect.x - grow, rect.y - grow, rect.x + rect.width + grow, rect.y + rect.height + grow, -hx - grow, -hy - grow,
             hx + grow, hy + grow, color, 0, hx, hy, radius, softness);
}

bool GlCanvas2D::DrawImage(std::string_view spriteName, CanvasRect rect, engine::Color tint) {
    const SpriteRegion* r = _atlas ? _atlas->Find(spriteName) : nullptr;
    // An unknown sprite draws nothing, and the result lets the caller put something else in its
    // place.
    if (!r) return false;
    PushQuad(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height, r->u0, r->v0, r->u1, r->v1, tint, 1, 0, 0, 0, 0);
    return true;
}

void GlCanvas2D::DrawText(std::string_view text, float x, float y, float pixelHeight, engine::Color color,
                          TextAlignment alignment) {
    if (_text) _text->DrawText(text, x, y, pixelHeight, color, alignment);
}

void GlCanvas2D::DrawTextOutlined(std::string_view text, float x, float y, float pixelHeight, engine::Color color,
                                  engine::Color outlineColor, float outlineWidth, TextAlignment alignment) {
    if (_text) _text->DrawTextOutlined(text, x, y, pixelHeight, color, outlineColor, outlineWidth, alignment);
}

float GlCanvas2D::MeasureText(std::string_view text, float pixelHeight) const {
    return _text ? _text->MeasureWidth(text, pixelHeight) : 0.0f;
}

bool GlCanvas2D::SpriteSize(std::string_view spriteName, int& width, int& height) const {
    const SpriteRegion* r = _atlas ? _atlas->Find(spriteName) : nullptr;
    if (!r) return false;
    width = r->width;
    height = r->height;
    return true;
}

void GlCanvas2D::PushGlyph(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                           engine::Color color, float threshold) {
    // Glyphs join the same batch as the other shapes, so text keeps its place in the drawing
    // order; the threshold travels in p0.
    PushQuad(x0, y0, x1, y1, u0, v0, u1, v1, color, 2, threshold, 0, 0, 0);
}

// Draws what has been gathered and empties the batch. Depth test and culling stay off and blending
// stays on afterwards, so whoever draws next must set the state it needs.
void GlCanvas2D::Flush() {
    if (_vertices.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The source is added as it is, so the shader's output must already be multiplied by its
    // alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _shader.Use();
    // A window of no size counts as one pixel, so the projection does not divide by zero.
    Mat4 projection = Mat4::Canvas(static_cast<float>(std::max(_width, 1)), static_cast<float>(std::max(_height, 1)));
    glUniformMatrix4fv(_uProjection, 1, GL_FALSE, projection.m);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _atlas ? _atlas->texture() : 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _text ? _text->texture() : 0);
    // Makes unit 0 active again, so a later texture bind that names no unit does not replace the
    // font's.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    auto bytes = static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex));
    // New storage of the batch's own size, so the driver need not wait for the previous batch. Not
    // the largest batch's: a software driver allocates it anew for every batch still in flight.
    glBufferData(GL_ARRAY_BUFFER, bytes, _vertices.data(), GL_STREAM_DRAW);
    // Four vertices stand for six indices: 10 quads are 40 vertices and 60 indices.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_vertices.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    glBindVertexArray(0);
    _vertices.clear();
}

} // namespace platform
