/*
 * Supplies the door handling that scenarios share, open on creation and closed on activation, and
 * quiets a storey's dangers on restart. The level is passed into each call and nothing about it is
 * stored here, so one scenario record can serve several levels.
 */
#include "game/level/BaseLevelScenarioData.h"

#include "engine/scene/GameObject.h"
#include "game/character/EnemyCharacter.h"
#include "game/hazards/HitTrigger.h"
#include "level/LevelDoor.h"
#include "level/ScratchList.h"

namespace Quorvane::Data {

// Null when the search finds no door; both callers then do nothing.
GameCore::LevelDoor* BaseLevelScenarioData::FindDoor(engine::GameObject& level) {
    return level.GetComponentInChildren<GameCore::LevelDoor>();
}

void BaseLevelScenarioData::SetupLevelOnCreate(engine::GameObject& level) {
    if (GameCore::LevelDoor* door = FindDoor(level)) door->OpenDoorEvent();
}

void BaseLevelScenarioData::SetupLevelOnActive(engine::GameObject& level) {
    if (GameCore::LevelDoor* door = FindDoor(level)) door->CloseDoorEvent();
}

// Switches off the hit triggers first, collision and visuals alike, then the enemies. The door is
// left as it stands.
void BaseLevelScenarioData::OnLevelRestart(engine::GameObject& level) {
    {
        GameCore::ScratchList<GameCore::HitTrigger> hits;
        level.GetComponentsInChildren(hits.items());
        for (GameCore::HitTrigger* hit : hits.items()) {
            hit->ActiveTriggerCollisionEvent(ObjectStatus::Disable);
            hit->ActiveTriggerVisualEvent(ObjectStatus::Disable);
        }
    }
    GameCore::ScratchList<GameCharacter::EnemyCharacter> enemies;
    level.GetComponentsInChildren(enemies.items());
    for (GameCharacter::EnemyCharacter* enemy : enemies.items()) {
        enemy->Deactivation();
        enemy->ActiveEnemyCollision(ObjectStatus::Disable);
    }
}

} // namespace Quorvane::Data
