#pragma once
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Object.h"
#include "game/hazards/GameTrigger.h"

namespace engine {
class FieldReader;
}

namespace Quorvane::GameCore {

// A bomb: the player touching it ends the run with an explosion; anything else passes.
class BombTrigger final : public GameTrigger {
public:
    void OnTriggerEnable(engine::Collider& other) override;

    engine::ParticleSystem* Explosion() const { return _explosionProjectile.Get(); }

    static void ReadFields(BombTrigger& bomb, engine::FieldReader& reader);

private:
    engine::ObjectRef<engine::ParticleSystem> _explosionProjectile;
};

} // namespace Quorvane::GameCore
