#pragma once
#include <functional>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/routine/Coroutine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace Quorvane::GameCore {

// A storey's door: an animation controller whose bool "Action" is true when closed, and a visual part
// that can be hidden. The storey's scenario works it through the four callbacks.
class LevelDoor final : public engine::Component {
public:
    static constexpr std::string_view AnimationAction = "Action";
    static constexpr double CloseDelay = 0.15;

    LevelDoor();

    const std::function<void()> CloseDoorEvent;
    const std::function<void()> OpenDoorEvent;
    const std::function<void()> HideDoorEvent;
    const std::function<void()> ShowDoorEvent;

    void Awake() override;

    engine::GameObject* Visual() const { return _visual; }

private:
    void DoorClose();
    void DoorOpen();
    void HideDoor();
    void ShowDoor();
    engine::Coroutine CloseRoutine();

    engine::Animator* _animator = nullptr;
    engine::GameObject* _visual = nullptr;
};

} // namespace Quorvane::GameCore
