#pragma once

namespace engine {
class GameObject;
}

namespace Quorvane::Data {

// What a storey's pattern does with the objects inside the storey at the four moments of its life.
// Each operation is given the storey's scene object.
class ILevelScenario {
public:
    virtual ~ILevelScenario() = default;
    // The storey has just been built.
    virtual void OnLevelCreate(engine::GameObject& level) = 0;
    // The storey has settled at height 0 and is now the player's.
    virtual void OnLevelActive(engine::GameObject& level) = 0;
    // The tower starts to move, or the player has been hit.
    virtual void OnLevelDeactive(engine::GameObject& level) = 0;
    // The player continues on this storey after a hit.
    virtual void OnLevelRestart(engine::GameObject& level) = 0;
};

} // namespace Quorvane::Data
