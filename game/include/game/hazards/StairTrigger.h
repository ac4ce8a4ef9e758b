#pragma once
#include "engine/scene/Transform.h"
#include "game/hazards/GameTrigger.h"

namespace Quorvane::GameCore {

// The stair to the next storey. Entered, it starts the player's climb and sinks the tower by a storey;
// left by the player, it ends the climb and disarms itself so that it cannot start a second one.
// Cannon balls and enemies pass it by.
class StairTrigger final : public GameTrigger {
public:
    void Start() override { _self = &transform(); }
    void OnTriggerEnable(engine::Collider& other) override;
    void OnTriggerDisable() override;

private:
    // The stair's world x (mirrored storeys included): where the player climbs.
    float WorldX() const { return (_self ? _self : &transform())->position().x; }

    engine::Transform* _self = nullptr;
};

} // namespace Quorvane::GameCore
