#pragma once

namespace Quorvane::GameCore {

// An object inside a storey that the storey's scenario drives: made ready when the storey is built,
// started when the storey becomes the player's, stopped when the tower moves or the player is hit.
class IActivebleLevelObject {
public:
    virtual ~IActivebleLevelObject() = default;
    virtual void ObjectCreate() = 0;
    virtual void Activation() = 0;
    virtual void Deactivation() = 0;
};

} // namespace Quorvane::GameCore
