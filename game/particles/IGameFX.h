#pragma once

namespace Quorvane::FX {

// A particle effect that can be started and stopped.
class IGameFX {
public:
    virtual ~IGameFX() = default;
    virtual void PlayFX() = 0;
    virtual void StopFX() = 0;
};

} // namespace Quorvane::FX
