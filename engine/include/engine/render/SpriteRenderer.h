#pragma once
#include <string>

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

// A picture from the sprite atlas drawn as a quad at its object: decor pictures, doors, bomb shadows.
// Flat sprites lie in the object's x/y plane and follow its rotation (a tilted picture stays tilted);
// billboards always face the camera. `color` multiplies the picture, alpha included, which is how
// sprites fade in and out.
class SpriteRenderer final : public Component {
public:
    // Joins the scene's render list when it wakes, leaves it when destroyed.
    void Awake() override;
    void OnDestroy() override;

    std::string sprite;
    Color color{1, 1, 1, 1};
    // World units; the object's scale applies on top.
    Vector2 size{1, 1};
    Vector3 offset{};
    bool billboard = false;
    bool flipX = false;
    // Among sprites at the same depth, higher orders are drawn later (on top).
    int sortingOrder = 0;
};

} // namespace engine
