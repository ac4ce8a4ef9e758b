#pragma once
#include <string_view>

#include "engine/render/ICanvas2D.h"

namespace testsupport {

// A 720x1280 canvas that takes whatever is painted and keeps nothing: for running the painting code
// of the feedback and the interface without a renderer. Text measures 0.6 of its size a character.
class NullCanvas final : public engine::ICanvas2D {
public:
    int width() const override { return 720; }
    int height() const override { return 1280; }
    void FillRoundedRect(engine::CanvasRect, float, engine::Color, float) override {}
    bool DrawImage(std::string_view, engine::CanvasRect, engine::Color) override { return true; }
    void DrawText(std::string_view, float, float, float, engine::Color, engine::TextAlignment) override {}
    void DrawTextOutlined(std::string_view, float, float, float, engine::Color, engine::Color, float,
                          engine::TextAlignment) override {}
    float MeasureText(std::string_view text, float size) const override { return static_cast<float>(text.size()) * size * 0.6f; }
    bool SpriteSize(std::string_view, int&, int&) const override { return false; }
};

} // namespace testsupport
