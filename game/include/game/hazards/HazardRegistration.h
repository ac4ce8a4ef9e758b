#pragma once

namespace engine {
class ComponentRegistry;
}

namespace Quorvane::GameCore {

// Makes the level's hazards and pickups nameable in content files: the triggers ("CoinTrigger",
// "CoinChestTrigger", "StairTrigger", "WallTrigger", "HitTrigger", "BoxTrigger", "BombTrigger"), the
// effects ("BoxDestroyFX", "PlayerJumpFX"), the traps ("LevelCannon", "CannonProjectile",
// "BombLevelShadowTrap", "LevelForcePortal") and their records ("BoxSettingData", "TrapData").
void RegisterHazardTypes(engine::ComponentRegistry& registry);

} // namespace Quorvane::GameCore
