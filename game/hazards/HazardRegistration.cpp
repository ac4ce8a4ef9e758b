/*
 * Enters the hazard types into the component registry under the names content uses for them. Data
 * records and scene components go in through separate calls, and a type with fields to load also
 * hands over its static ReadFields function.
 */
#include "game/hazards/HazardRegistration.h"

#include "engine/content/ComponentRegistry.h"
#include "hazards/BombLevelShadowTrap.h"
#include "game/hazards/BombTrigger.h"
#include "particles/BoxDestroyFX.h"
#include "hazards/BoxSettingData.h"
#include "game/hazards/BoxTrigger.h"
#include "game/hazards/CannonProjectile.h"
#include "hazards/CoinChestTrigger.h"
#include "hazards/CoinTrigger.h"
#include "game/hazards/HitTrigger.h"
#include "game/hazards/LevelCannon.h"
#include "hazards/LevelForcePortal.h"
#include "particles/PlayerJumpFX.h"
#include "game/hazards/StairTrigger.h"
#include "game/hazards/TrapData.h"
#include "game/hazards/WallTrigger.h"

namespace Quorvane::GameCore {

void RegisterHazardTypes(engine::ComponentRegistry& registry) {
    // Records are data shared by reference rather than parts of an object: BoxTrigger, for one,
    // reads its chances through a record field.
    registry.RegisterRecord<Data::BoxSettingData>("BoxSettingData", &Data::BoxSettingData::ReadFields);
    registry.RegisterRecord<Data::TrapData>("TrapData", &Data::TrapData::ReadFields);

    // A type registered by name alone has no reader here; if it gains fields to load, its
    // ReadFields must be passed as well, as for the chest below.
    registry.RegisterComponent<CoinTrigger>("CoinTrigger");
    registry.RegisterComponent<CoinChestTrigger>("CoinChestTrigger", &CoinChestTrigger::ReadFields);
    registry.RegisterComponent<StairTrigger>("StairTrigger");
    registry.RegisterComponent<WallTrigger>("WallTrigger");
    registry.RegisterComponent<HitTrigger>("HitTrigger");
    registry.RegisterComponent<BoxTrigger>("BoxTrigger", &BoxTrigger::ReadFields);
    registry.RegisterComponent<BombTrigger>("BombTrigger", &BombTrigger::ReadFields);

    registry.RegisterComponent<FX::BoxDestroyFX>("BoxDestroyFX");
    registry.RegisterComponent<FX::PlayerJumpFX>("PlayerJumpFX");

    // The cannon's reader rejects a projectile template whose root has no CannonProjectile, so
    // these two types are needed together.
    registry.RegisterComponent<LevelCannon>("LevelCannon", &LevelCannon::ReadFields);
    registry.RegisterComponent<CannonProjectile>("CannonProjectile", &CannonProjectile::ReadFields);
    registry.RegisterComponent<BombLevelShadowTrap>("BombLevelShadowTrap", &BombLevelShadowTrap::ReadFields);
    registry.RegisterComponent<LevelForcePortal>("LevelForcePortal", &LevelForcePortal::ReadFields);
}

} // namespace Quorvane::GameCore
