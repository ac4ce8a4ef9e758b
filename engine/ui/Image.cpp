#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

void Image::SetSprite(const Sprite* sprite) {
    if (sprite) _spriteName.assign(sprite->name);
    else _spriteName.clear();
}

void Image::AppendDrawCommands(const PixelRect& rect, float pixelsPerUnit, UiDrawList& out) const {
    UiDrawCommand c;
    c.kind = _spriteName.empty() ? UiDrawKind::FillRect : UiDrawKind::Image;
    c.rect = rect;
    c.color = DrawColor();
    // A radius larger than half the short side would make the corners overlap.
    c.cornerRadius = std::min(_cornerRadius * pixelsPerUnit, std::min(rect.width, rect.height) * 0.5f);
    c.sprite = _spriteName;
    c.objectId = gameObject().GetInstanceID();
    out.Add(c);
}

} // namespace engine
