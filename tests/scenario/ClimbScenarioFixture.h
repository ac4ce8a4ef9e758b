#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/ResourcesStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "game/character/CharacterBoot.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/BootFactories.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/GameStartHandler.h"
#include "game/core/ProcessLifetime.h"
#include "game/core/events/EventCatalogue.h"
#include "game/level/Level.h"
#include "game/level/LevelHandler.h"
#include "game/ui/InputAreaHandler.h"
#include "tests/game/CharacterTestFixture.h"

namespace climbtest {

// The game's own level set and characters, copied into a private folder so that a test can narrow the
// level set down to the patterns it is about; booted as the game boots (level handler, character
// registry, profile, analytics), with the shipped player and a tap area in the scene. A tap is a press
// on the tap area, which the interface hands on only while the area's image is switched on.
class ClimbFixture : public chartest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        const std::filesystem::path shipped = std::filesystem::path(QUORVANE_SOURCE_DIR) / "content";
        for (const char* folder : {"records", "templates"})
            std::filesystem::copy(shipped / folder, root / folder,
                                  std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        engine::ResourcesStore::Clear();
    }

    // The run's storeys after the start storey are drawn from these patterns only.
    void UsePatterns(const std::vector<std::string>& patterns, const std::string& start = "Level/PatternStart") const {
        std::string list;
        for (const std::string& p : patterns) list += (list.empty() ? "\"" : ",\"") + p + "\"";
        WriteRecord("GameLevelInfoData", R"({"type":"GameLevelInfoData","fields":{"_startLevel":")" + start +
                                             R"(","_levelPatterns":[)" + list + R"(],"_levelOffset":4.5}})");
    }
    // A pattern of the shipped storey base and stair with the given extra modules ("Level/TrapBomb"...).
    void WritePattern(const std::string& name, const std::vector<std::string>& modules,
                      const std::string& scenario = "Level/ActiveLevelScenario") const {
        std::string slots = R"({"_levelModulType":"LevelBase","_moduleObject":["Level/StoreyBaseSky"]},
                               {"_levelModulType":"LevelStair","_moduleObject":["Level/StoreyStair"]})";
        for (const std::string& m : modules) slots += R"(,{"_levelModulType":"LevelTrap","_moduleObject":[")" + m + R"("]})";
        WriteRecord(name, R"({"type":"LevelPatternData","fields":{"_levelModuls":[)" + slots + R"(],"_levelScenario":")" +
                              scenario + R"(","_coinChanse":0}})");
    }

    // Boots the game's central objects and puts the player in the scene; the first frame starts it.
    void Boot() {
        auto& factories = Quorvane::GameCore::BootFactories::Current();
        factories.levelHandler = [this] {
            handler = &Quorvane::GameCore::ProcessLifetime::Keep(std::make_unique<Quorvane::GameCore::LevelHandler>());
        };
        factories.characterHashRegistor = &Quorvane::GameCharacter::BootCharacterHashRegistor;
        factories.profile = [] { Quorvane::PlayerProfile::Profile::Instance(); };
        factories.gameAnalytics = [] { Quorvane::Analytics::GameAnalytics::Instance(); };
        player = SpawnComponent<Quorvane::GameCharacter::PlayerCharacter>("Characters/Player");
        engine::GameObject* area = scene->CreateGameObject("InputArea");
        tapImage = area->AddComponent<engine::Image>();
        tapArea = area->AddComponent<Quorvane::UI::InputAreaHandler>();
        scene->RunBootEntry(&Quorvane::GameCore::GameStartHandler::InitializeGame);
        Frames(1);
    }
    // What the fade screen does: the run's set-up, then, once the fade is over, its start.
    void StartRun() {
        Quorvane::EventBusSystem::Post(Quorvane::EventBusSystem::StartGameFadeScreenEventData{});
        Frames(1);
        Quorvane::EventBusSystem::Post(Quorvane::EventBusSystem::StartGameEventData{});
    }
    void Tap() {
        if (tapImage->IsEnabled()) tapArea->OnPointerDown(engine::PointerEventData{});
    }

    // Frames until `done` holds (checked after each frame), at most `limit` seconds; false on time-out.
    bool RunUntil(const std::function<bool()>& done, double limit, const std::function<void()>& eachFrame = {}) {
        const int frames = static_cast<int>(limit / Step);
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            if (eachFrame) eachFrame();
            if (done()) return true;
        }
        return false;
    }
    std::size_t Count(const std::string& type) const { return PostsOf(type).size(); }

    // Taps once when the player, running, comes within `lead` units of world x = `x` from either side.
    std::function<void()> JumpBefore(float x, float lead = 1.35f) {
        return [this, x, lead, tapped = false]() mutable {
            if (tapped || !player->IsCanMove() || !player->IsGrounded()) return;
            const float px = player->Body()->position().x;
            const float vx = player->Body()->velocity.x;
            if ((vx > 0 && x - px > 0 && x - px <= lead) || (vx < 0 && px - x > 0 && px - x <= lead)) {
                Tap();
                tapped = true;
            }
        };
    }

    Quorvane::GameCore::Level* CurrentStorey() const {
        for (Quorvane::GameCore::Level* l : handler->LevelsOnWork())
            if (l->GetInstanceID() == handler->CurrentLevelHash()) return l;
        return nullptr;
    }

    Quorvane::GameCharacter::PlayerCharacter* player = nullptr;
    Quorvane::GameCore::LevelHandler* handler = nullptr;
    engine::Image* tapImage = nullptr;
    Quorvane::UI::InputAreaHandler* tapArea = nullptr;
};

} // namespace climbtest
