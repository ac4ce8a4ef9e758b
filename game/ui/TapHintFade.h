#pragma once
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/routine/Coroutine.h"
#include "engine/scene/Component.h"
#include "core/events/TapEventData.h"

namespace engine {
class Graphic;
}

namespace Quorvane::UI {

// Puts a hint away once it has been followed: at the first tap of the game the pictures and texts on
// its object and below it fade out and stay out. The object itself stays as its screen left it, so
// the screen's own open and close records keep their meaning.
class TapHintFade final : public engine::Component {
public:
    static constexpr float FadeSeconds = 0.45f;

    void Start() override;
    void TapTaken(EventBusSystem::TapEventData data);
    bool IsGone() const { return _gone; }

private:
    engine::Coroutine FadeOut();

    std::vector<engine::Graphic*> _graphics;
    std::vector<engine::Color> _colours;  // as authored
    bool _fading = false;
    bool _gone = false;
};

} // namespace Quorvane::UI
