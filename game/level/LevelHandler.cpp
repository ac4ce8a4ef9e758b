/*
 * Keeps a stack of storeys in play and recycles it in answer to event records. A start event
 * empties the stack and builds eight storeys from the bottom up; later a removal event takes one
 * out and builds another on top. Level objects go round between the work list and the hold list,
 * their modules through the pool. A storey counts as the first while the work list is empty, which
 * decides its pattern and height.
 */
#include "level/LevelHandler.h"

#include <algorithm>
#include <string>

#include "engine/content/ResourcesStore.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/MoveLevelEventData.h"
#include "core/events/RemoveAllLevelEventData.h"
#include "core/events/RemoveLevelEventData.h"
#include "game/core/events/RestartEventData.h"
#include "game/core/events/StartGameFadeScreenEventData.h"
#include "core/links/SpawnPointLink.h"
#include "game/level/GameLevelInfoData.h"
#include "game/level/LevelPatternData.h"
#include "game/level/Module.h"

namespace Quorvane::GameCore {
namespace {
// What each coin or box place skipped since the last placement adds to the next one's chance.
constexpr float kCoinBonusStep = 0.15f;

bool IsCoinOrBox(LevelModulType type) { return type == LevelModulType::LevelCoin || type == LevelModulType::LevelBox; }
} // namespace

LevelHandler::LevelHandler()
    : LevelHandler(engine::ResourcesStore::Load<Data::GameLevelInfoData>(Data::GameLevelInfoData::RecordName)) {}

LevelHandler::LevelHandler(Data::GameLevelInfoData* gameLevelInfo)
    : _gameLevelInfo(gameLevelInfo),
      _returnModulAction([this](int hash, engine::GameObject& modul) { ReturnModulInPool(hash, modul); }) {
    _levelOnHold.reserve(StartLevelCount * 2);
    _levelOnWork.reserve(StartLevelCount * 2);
    using namespace EventBusSystem;
    Subscribe<StartGameFadeScreenEventData>(this, &LevelHandler::StartGame);
    Subscribe<RestartEventData>(this, &LevelHandler::RestartCurrentLevel);
    Subscribe<MoveLevelEventData>(this, &LevelHandler::MoveLevelOnScene);
    Subscribe<RemoveLevelEventData>(this, &LevelHandler::RuntimeRemoveLevelOnScene);
    Subscribe<RemoveAllLevelEventData>(this, &LevelHandler::RemoveAllLevel);
}

LevelHandler::~LevelHandler() = default;

void LevelHandler::StartGame(const EventBusSystem::StartGameFadeScreenEventData& /*data*/) {
    // Back to 0 so that a run begins on the right side again: index 0 is right, 1 left, 2 right.
    _index = 0;
    while (!_levelOnWork.empty()) RemoveLevelOnScene(_levelOnWork.front());
    for (int i = 0; i < StartLevelCount; ++i) CreateLevel();
    PlacePlayerOnSpawnPoint();
}

// Needs the storeys built, since the spawn point is looked for in the oldest one; if it or the
// player is not found, nobody is moved.
void LevelHandler::PlacePlayerOnSpawnPoint() {
    if (_levelOnWork.empty() || !engine::Scene::HasActive()) return;
    auto* player = engine::Scene::Active().FindObjectOfType<GameCharacter::PlayerCharacter>();
    auto* spawn = _levelOnWork.front()->gameObject().GetComponentInChildren<Links::SpawnPointLink>();
    if (player && spawn) player->SetPlayerTransform(spawn->transform());
}

void LevelHandler::CreateLevel() {
    if (!_gameLevelInfo) return;
    Level* level = GetLevelInfo();
    // Drawn for the first storey too, which then takes the start pattern instead.
    const Data::LevelPatternData* pattern = _gameLevelInfo->GetRandomLevelPattern();
    // The loop below swaps in the start pattern, but it is entered only with a pattern that has
    // modules, so an unusable draw is replaced here.
    if (_levelOnWork.empty() && (!pattern || pattern->GetModulesLenght() == 0)) pattern = _gameLevelInfo->StartLevel();

    bool mayPlace = true;
    bool coinAllowed = true;
    float bonus = 0.0f;
    // With an offset of 10 and the top storey at 60, the new one goes to 70.
    const float height = _levelOnWork.empty() ? 0.0f : _gameLevelInfo->LevelOffset() + _levelOnWork.back()->YPosition();

    for (int i = 0; pattern && i < pattern->GetModulesLenght(); ++i) {
        if (_levelOnWork.empty()) {
            pattern = _gameLevelInfo->StartLevel();
            if (!pattern || i >= pattern->GetModulesLenght()) break;
        }
        const Data::Module& module = pattern->GetModuleByIndex(i);
        bool place = false;
        // A failed draw also holds back ordinary modules until a coin or box is placed. For
        // example, a coin place failing at bonus 0 raises it to 0.15, an ordinary module after it
        // is skipped and raises it to 0.30, and the next coin or box place draws with 0.30. Once
        // one is placed coinAllowed stays false, so a storey gets at most one coin or box.
        if (IsCoinOrBox(module.GetModuleType())) {
            if (!coinAllowed) continue;
            if (pattern->CheckCanCreateModule(bonus)) {
                coinAllowed = false;
                place = true;
            } else {
                mayPlace = false;
                bonus += kCoinBonusStep;
                coinAllowed = true;
            }
        } else if (mayPlace) {
            place = true;
        } else {
            bonus += kCoinBonusStep;
            coinAllowed = true;
        }
        if (!place) continue;

        const engine::Template* prototype = module.GetModuleObjectByRandom();
        // Nothing was placed, so the bonus and mayPlace carry over to the next module.
        if (!prototype) continue;
        // The key is the template's id, not the copy's; the storey is given it too, so the module
        // can go back under the same key.
        const int key = prototype->GetInstanceID();
        engine::GameObject* modul = _modulesPool.GetObjectInPoolEvent(key);
        if (!modul) modul = _modulesPool.CreateNewGameObjectEvent(*prototype);
        level->FillLevelModulEvent(key, modul->transform());
        mayPlace = true;
        bonus = 0.0f;
    }

    level->SetLevelPositionEvent(height);
    level->ActiveLevelObjectEvent((_index & 1) == 0 ? SideStatus::Right : SideStatus::Left);
    level->SetLevelScenarioEvent(pattern ? pattern->GetLevelScenario() : nullptr);
    // Added last, because an empty work list marks the first storey all through the loop above.
    _levelOnWork.push_back(level);
    ++_index;
}

Level* LevelHandler::GetLevelInfo() {
    if (!_levelOnHold.empty()) {
        Level* level = _levelOnHold.front();
        _levelOnHold.erase(_levelOnHold.begin());
        return level;
    }
    engine::GameObject* object = engine::Scene::Active().CreateGameObject("Level_" + std::to_string(_index));
    return object->AddComponent<Level>();
}

void LevelHandler::RemoveLevelOnScene(Level* targetLevel) {
    targetLevel->ActiveLevelObjectEvent(SideStatus::Right);
    targetLevel->ReadLevelModulesEvent(_returnModulAction);
    targetLevel->ResetLevelInfoEvent();
    // Taking the storey off the work list is what ends the loops that keep removing the front one.
    auto it = std::find(_levelOnWork.begin(), _levelOnWork.end(), targetLevel);
    if (it != _levelOnWork.end()) _levelOnWork.erase(it);
    _levelOnHold.push_back(targetLevel);
}

void LevelHandler::ReturnModulInPool(int prototypeHash, engine::GameObject& modul) {
    _modulesPool.ReturnObjectInPoolEvent(prototypeHash, &modul);
}

Level* LevelHandler::FindLevelByHash(int32_t levelHash) const {
    Level* found = nullptr;
    for (Level* level : _levelOnWork)
        if (level->GetInstanceID() == levelHash) found = level;
    return found;
}

void LevelHandler::RemoveAllLevel(const EventBusSystem::RemoveAllLevelEventData& /*data*/) {
    while (!_levelOnWork.empty()) RemoveLevelOnScene(_levelOnWork.front());
    // Nothing to reclaim: every object taken out of play is owned by the pool or the hold queue.
}

void LevelHandler::RuntimeRemoveLevelOnScene(const EventBusSystem::RemoveLevelEventData& data) {
    Level* level = FindLevelByHash(data.removeLevelHash);
    // Only a storey in play reports itself; anything else would leave the tower a storey short or long.
    if (!level) {
        engine::Log::Warning("a removal named no storey in play (" + std::to_string(data.removeLevelHash) + ")");
        return;
    }
    // Removal comes first so that the storey is on hold when CreateLevel asks for one, and no new
    // object has to be made.
    RemoveLevelOnScene(level);
    CreateLevel();
}

void LevelHandler::MoveLevelOnScene(const EventBusSystem::MoveLevelEventData& data) {
    if (data.status == ObjectStatus::Enable) {
        const float offset = _gameLevelInfo ? _gameLevelInfo->LevelOffset() : 0.0f;
        // Index loop: bottom to top, over the list as it stands.
        for (std::size_t i = 0; i < _levelOnWork.size(); ++i) _levelOnWork[i]->StartMoveLevelEvent(offset);
    } else {
        // Kept for a later restart, which does nothing if no storey in play has this hash.
        _currentLevelHash = data.currentLevelHash;
    }
}

void LevelHandler::RestartCurrentLevel(const EventBusSystem::RestartEventData& /*data*/) {
    if (Level* level = FindLevelByHash(_currentLevelHash)) level->RestartLevelEvent();
}

} // namespace Quorvane::GameCore
