#pragma once
#include "engine/core/Object.h"
#include "engine/routine/Coroutine.h"
#include "engine/scene/Component.h"
#include "game/core/events/StartGameFadeScreenEventData.h"

namespace engine {
class Image;
}

namespace Quorvane::UI {

// The white flash that opens every run: it covers the freshly built tower at once, fades out at the
// end of each frame and, when nearly clear, posts the record that starts the run. The settings
// button is held off while it runs.
class StartGameFadeScreen final : public engine::Component {
public:
    void Start() override;
    void ScreenOpenAction(EventBusSystem::StartGameFadeScreenEventData data);

    static constexpr float FadeSpeed = 2.5f;
    static constexpr float DoneAlpha = 0.1f;

private:
    engine::Coroutine FadeOut();

    engine::ObjectRef<engine::Image> _fadeImage;
};

} // namespace Quorvane::UI
