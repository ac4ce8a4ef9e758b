#pragma once
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"

namespace engine {

struct Sprite;

// A picture from a sprite atlas tinted by its colour, or, with no sprite, a plain rounded panel in
// its colour. Catches the pointer by default.
class Image final : public Graphic {
public:
    Image() : Graphic(true) {}

    const std::string& spriteName() const { return _spriteName; }
    void SetSpriteName(std::string_view name) { _spriteName.assign(name); }
    // Takes the sprite's name; no sprite leaves a plain panel.
    void SetSprite(const Sprite* sprite);

    float cornerRadius() const { return _cornerRadius; }
    void SetCornerRadius(float radius) { _cornerRadius = radius < 0 ? 0 : radius; }

    void AppendDrawCommands(const PixelRect& rect, float pixelsPerUnit, UiDrawList& out) const override;

private:
    std::string _spriteName;
    float _cornerRadius = 0;  // canvas units
};

} // namespace engine
