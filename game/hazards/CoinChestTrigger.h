#pragma once
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Object.h"
#include "engine/routine/Coroutine.h"
#include "game/hazards/GameTrigger.h"

namespace engine {
class FieldReader;
}

namespace Quorvane::GameCore {

// A chest of fifteen coins. Opening it plays its "OpenChest" state, which at authored moments bursts
// the coins out (PlayCoinFX) and hides the chest once the burst is over (LateHideChest): the state's
// events of those names reach the chest on its own object.
class CoinChestTrigger final : public GameTrigger {
public:
    static constexpr int Value = 15;
    static constexpr std::string_view OpenState = "OpenChest";

    void Start() override;
    void OnTriggerEnable(engine::Collider& other) override;
    void OnAnimationEvent(std::string_view name) override;

    void PlayCoinFX();
    void LateHideChest();

    engine::ParticleSystem* CoinFX() const { return _coinFX.Get(); }

    static void ReadFields(CoinChestTrigger& chest, engine::FieldReader& reader);

private:
    engine::Coroutine LateHideChestRoutine();

    engine::ObjectRef<engine::Animator> _animator;
    engine::ObjectRef<engine::ParticleSystem> _coinFX;
};

} // namespace Quorvane::GameCore
