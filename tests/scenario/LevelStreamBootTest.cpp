/*
 * Boots the level handler on the shipped content and drives it with events and fixed time steps,
 * with no player or interface involved. The tests check the content against its rules, climb the
 * tower through several runs while comparing the handler's storey list with the expected heights,
 * and make sure that broken content stops the boot. Types, content root and boot factories are
 * process-wide, so the fixture sets them before a boot and puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentError.h"
#include "engine/content/ResourcesStore.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "game/core/BootFactories.h"
#include "game/core/EventBus.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/GameStartHandler.h"
#include "game/core/ProcessLifetime.h"
#include "game/core/events/MoveLevelEventData.h"
#include "game/core/events/RemoveAllLevelEventData.h"
#include "game/core/events/StartGameFadeScreenEventData.h"
#include "game/core/links/FloorLink.h"
#include "game/core/links/SpawnPointLink.h"
#include "game/level/GameLevelInfoData.h"
#include "game/level/Level.h"
#include "game/level/LevelBoot.h"
#include "game/level/LevelContentChecker.h"
#include "game/level/LevelHandler.h"
#include "tests/support/TestServices.h"

using namespace Quorvane;
using namespace Quorvane::EventBusSystem;
using namespace Quorvane::GameCore;

namespace {

// The shipped level set, booted the way the game boots it.
class LevelStreamBootTest : public ::testing::Test {
protected:
    // The registry and content root must be in place before a boot loads records. Only the level
    // handler's factory is filled in, which is why Boot can expect a single process-wide object.
    void SetUp() override {
        Session::RegisterAllTypes(engine::ComponentRegistry::Instance());
        engine::ResourcesStore::SetRegistry(engine::ComponentRegistry::Instance());
        engine::ResourcesStore::SetContentRoot(engine::ResourcesStore::DefaultContentRoot());
        BootFactories boot;
        boot.levelHandler = &BootLevelHandler;
        BootFactories::Current() = boot;
        scene = std::make_unique<engine::Scene>();
    }
    // The scene goes first, while the services and loaded resources its objects may use still
    // exist.
    void TearDown() override {
        scene.reset();
        BootFactories::Current() = BootFactories::Game();
        testsupport::TestServices::ResetGame();
        engine::ResourcesStore::Clear();
    }

    // Gives null unless exactly one object was registered and it is a LevelHandler, so callers
    // assert the result before using it.
    LevelHandler* Boot() {
        scene->RunBootEntry(&GameStartHandler::InitializeGame);
        return ProcessLifetime::Count() == 1 ? dynamic_cast<LevelHandler*>(ProcessLifetime::At(0)) : nullptr;
    }
    // The step of 0.02 s is also written into the frames-per-stair sum below; change both
    // together.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) scene->Tick(0.02f);
    }

    std::unique_ptr<engine::Scene> scene;
    testsupport::TestServices services{20261223};
};

TEST_F(LevelStreamBootTest, TheShippedContentKeepsEveryRule) {
    std::vector<ContentProblem> problems = LevelContentChecker::Check();
    EXPECT_TRUE(problems.empty()) << LevelContentChecker::Describe(problems);
}

TEST_F(LevelStreamBootTest, TheShippedTowerClimbsWithEightStoreysForGood) {
    LevelHandler* handler = Boot();
    ASSERT_NE(handler, nullptr);
    const float offset = handler->LevelInfo()->LevelOffset();
    // Long enough for every sink of one storey height at 6 units a second, and a frame more.
    const int framesPerStair = static_cast<int>(std::ceil(offset / (6.0f * 0.02f))) + 2;

    // The second and third runs start from a tower that has already climbed, so they also prove
    // that a restart brings back eight storeys with the spawn point at the bottom.
    for (int run = 0; run < 3; ++run) {
        Post(StartGameFadeScreenEventData{});
        Frames(1);
        const auto& tower = handler->LevelsOnWork();
        ASSERT_EQ(tower.size(), 8u);
        ASSERT_NE(tower[0]->gameObject().GetComponentInChildren<Links::SpawnPointLink>(), nullptr);
        // Storeys start to be reused at the fourth stair, so 15 stairs give 12 reuses, more than
        // the eight storeys in the tower.
        for (int stair = 1; stair <= 15; ++stair) {
            Post(MoveLevelEventData(ObjectStatus::Enable, 0));
            Frames(framesPerStair);
            ASSERT_EQ(tower.size(), 8u);
            // Up to three storeys stay below the current one. After stair 1, index 0 is at -4.5
            // and index 1 at 0; from stair 3 on, index 3 is at 0 and the heights run from -13.5 to
            // 18.
            const int below = std::min(stair, 3);
            for (int i = 0; i < 8; ++i) {
                Level* level = tower[static_cast<std::size_t>(i)];
                EXPECT_FLOAT_EQ(level->YPosition(), offset * static_cast<float>(i - below)) << "stair " << stair;
                ASSERT_NE(level->gameObject().GetComponentInChildren<Links::FloorLink>(), nullptr);
                EXPECT_TRUE(level->FloorCollider() && level->FloorCollider()->IsEnabled());
            }
            EXPECT_EQ(handler->CurrentLevelHash(), tower[static_cast<std::size_t>(below)]->GetInstanceID());
        }
    }
    // After 45 climbs the scene must still hold just eight Level objects. They are collected
    // before the removal because the list empties then, while the objects themselves stay and only
    // lose their children.
    std::vector<Level*> storeys;
    scene->FindObjectsOfType(storeys, true);
    EXPECT_EQ(storeys.size(), 8u);

    Post(RemoveAllLevelEventData{});
    EXPECT_TRUE(handler->LevelsOnWork().empty());
    for (Level* l : storeys) EXPECT_EQ(l->transform().childCount(), 0);
}

TEST_F(LevelStreamBootTest, BootRefusesBrokenContentAndBuildsNoLevelHandler) {
    const auto broken = std::filesystem::temp_directory_path() / "quorvane-level-boot-broken";
    // The folder name is fixed, so leftovers of an interrupted run are cleared first. The record
    // is well-formed but lists no level patterns, so it is the content rules that must refuse it.
    std::filesystem::remove_all(broken);
    std::filesystem::create_directories(broken / "records");
    std::ofstream(broken / "records" / "GameLevelInfoData.json")
        << R"({"type":"GameLevelInfoData","fields":{"_levelPatterns":[],"_levelOffset":4.5}})";
    engine::ResourcesStore::SetContentRoot(broken);
    // A failed expectation lets the test go on, so the content root is still restored and the
    // folder removed.
    EXPECT_THROW(scene->RunBootEntry(&GameStartHandler::InitializeGame), engine::ContentError);
    EXPECT_EQ(ProcessLifetime::Count(), 0);
    engine::ResourcesStore::SetContentRoot(engine::ResourcesStore::DefaultContentRoot());
    std::filesystem::remove_all(broken);
}

} // namespace
