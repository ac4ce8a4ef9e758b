#pragma once
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "core/events/NoCoinPopupEventData.h"

namespace engine {
class GameObject;
}

namespace Quorvane::UI {

// The "not enough coins" popup: each record flips it, and a tap on the popup (its
// ConfirmTapButtton) posts the same record, so it closes when tapped.
class NoCoinsPanelScreen final : public engine::Component {
public:
    void Awake() override;
    void Start() override;
    void ConfirmPopupAction(EventBusSystem::NoCoinPopupEventData data);

    bool IsOpen() const;

private:
    engine::ObjectRef<engine::GameObject> _confirm;
};

} // namespace Quorvane::UI
