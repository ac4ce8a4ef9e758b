#pragma once
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Object.h"
#include "game/hazards/LevelTrap.h"

namespace engine {
class FieldReader;
}

namespace Quorvane::GameCore {

// A portal that blows wind along its storey: while the storey is the player's the player runs with a
// speed change drawn from its records, which keeps its world direction through every wall turn. When
// it stops it posts a change of 0 and lets its wind die out.
class LevelForcePortal final : public LevelTrap {
public:
    static constexpr std::string_view WorkAnimation = "Work";

    void SetupObject() override;
    void ObjectCreate() override;
    void Activation() override;
    void Deactivation() override;

    const std::vector<engine::ParticleSystem*>& WindSource() const { return _windSource; }

    static void ReadFields(LevelForcePortal& portal, engine::FieldReader& reader);

private:
    std::vector<engine::ParticleSystem*> _windSource;
    engine::ObjectRef<engine::Animator> _animator;
};

} // namespace Quorvane::GameCore
