#pragma once
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Coroutine.h"
#include "game/hazards/LevelTrap.h"
#include "game/hazards/TrapDataInfo.h"

namespace engine {
class FieldReader;
}

namespace Quorvane::GameCore {

// The shadow of a bomb on the storey: while the storey is the player's it fades in, stays for its drawn
// hold time, fades out and starts again. It touches nothing but its own sprite's colour. Deactivated,
// it finishes the cycle under way (ending transparent) and starts no new one.
class BombLevelShadowTrap final : public LevelTrap {
public:
    static constexpr float FadeInTime = 0.5f;
    static constexpr float FadeOutTime = 1.0f;
    // The fade approaches its colour at this rate per second, then snaps to it.
    static constexpr float FadeRate = 5.0f;

    void SetupObject() override;
    void ObjectCreate() override { ShowLevel(); }
    void Activation() override;
    void Deactivation() override { _isActive = false; }

    // The storey seen without the shadow: fully transparent.
    void ShowLevel();

    bool IsActive() const { return _isActive; }
    Data::TrapDataInfo CurrentDataInfo() const { return _currentDataInfo; }
    engine::SpriteRenderer* Sprite() const { return _spriteRenderer.Get(); }

    static void ReadFields(BombLevelShadowTrap& trap, engine::FieldReader& reader) { ReadTrapFields(trap, reader); }

private:
    engine::Coroutine TrapAction();
    void FadeStep(engine::Color targetColor);
    void SetColor(engine::Color color);

    engine::ObjectRef<engine::SpriteRenderer> _spriteRenderer;
    Data::TrapDataInfo _currentDataInfo;
    bool _isActive = false;
};

} // namespace Quorvane::GameCore
