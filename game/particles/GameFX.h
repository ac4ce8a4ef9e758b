#pragma once
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "particles/IGameFX.h"

namespace Quorvane::FX {

// Plays and stops the particle effect on its own object. The kinds below only tell apart which
// effect a box or the player is looking for in its hierarchy.
class GameFX : public engine::Component, public IGameFX {
public:
    void Awake() override { _gameFX = GetComponent<engine::ParticleSystem>(); }

    void PlayFX() override {
        if (engine::ParticleSystem* fx = _gameFX.Get()) fx->Play();
    }
    void StopFX() override {
        if (engine::ParticleSystem* fx = _gameFX.Get()) fx->Stop();
    }

    engine::ParticleSystem* Effect() const { return _gameFX.Get(); }

protected:
    GameFX() = default;

private:
    engine::ObjectRef<engine::ParticleSystem> _gameFX;
};

} // namespace Quorvane::FX
