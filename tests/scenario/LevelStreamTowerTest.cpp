/*
 * Drives a LevelHandler directly, without the boot, over small written content, and checks how
 * storeys and their modules are reused. Each test posts a run start and then stairs, ticking the
 * scene after each post, and compares the tower's order, heights and sides with what the stair
 * count predicts. Object and pool counts show that climbing and restarting recycle what the first
 * run made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/MoveLevelEventData.h"
#include "game/core/events/RemoveAllLevelEventData.h"
#include "game/core/events/StartGameFadeScreenEventData.h"
#include "game/level/LevelHandler.h"
#include "tests/game/LevelTestFixture.h"

using namespace Quorvane;
using namespace Quorvane::EventBusSystem;
using namespace Quorvane::GameCore;

namespace {

// The tower driven the way the game drives it: a run-start record, then one stair record at a time,
// each followed by the frames the sink takes.
class LevelStreamTowerTest : public leveltest::LevelFixture {
protected:
    // Must equal the storey height in the written content, because the expected heights are
    // multiples of it.
    static constexpr float Offset = 2.0f;

    // The content is written before the handler is constructed, and the handler is dropped in
    // TearDown before the base fixture cleans up.
    void SetUp() override {
        LevelFixture::SetUp();
        WriteBasicContent(1.0f);
        handler = std::make_unique<LevelHandler>();
    }
    void TearDown() override {
        handler.reset();
        LevelFixture::TearDown();
    }

    void StartRun() {
        Post(StartGameFadeScreenEventData{});
        Frames(scene, 1);
    }
    void TakeStair() {
        Post(MoveLevelEventData(ObjectStatus::Enable, 0));
        // 2 units at 0.12 a physics step: 17 steps, and a frame to spare.
        Frames(scene, 18);
    }
    // This is the handler's own live list, so a test that compares before and after has to copy it
    // first.
    const std::vector<Level*>& Tower() const { return handler->LevelsOnWork(); }
    std::vector<float> Heights() const {
        std::vector<float> h;
        for (Level* l : Tower()) h.push_back(l->YPosition());
        return h;
    }
    // Asks the scene rather than the handler, so a storey that exists outside the tower is counted
    // too.
    int StoreyObjects() const {
        std::vector<Level*> all;
        scene.FindObjectsOfType(all, true);
        return static_cast<int>(all.size());
    }

    engine::Scene scene;
    std::unique_ptr<LevelHandler> handler;
};

TEST_F(LevelStreamTowerTest, StairsSinkTheTowerAndTheFourthRebuildsTheStartStoreyOnTop) {
    StartRun();
    Level* startStorey = Tower()[0];
    for (int stair = 1; stair <= 12; ++stair) {
        SCOPED_TRACE("stair " + std::to_string(stair));
        std::vector<Level*> before = Tower();
        TakeStair();

        // Three storeys at most stay below the current one: stair 2 expects -4 to 10, and every
        // stair from the third on expects -6 to 8.
        const int below = std::min(stair, 3);
        std::vector<float> expected;
        for (int i = 0; i < 8; ++i) expected.push_back(Offset * static_cast<float>(i - below));
        // The floats are compared exactly, so a sink has to end on the storey height itself: 17
        // full steps of 0.12 would add up to 2.04, not 2.
        EXPECT_EQ(Heights(), expected);
        EXPECT_EQ(handler->CurrentLevelHash(), Tower()[static_cast<std::size_t>(below)]->GetInstanceID());
        EXPECT_EQ(Tower()[static_cast<std::size_t>(below)]->YPosition(), 0.0f);
        EXPECT_EQ(StoreyObjects(), 8);

        if (stair >= 4) {
            // The bottom storey went and the very same object came back on top, sided by build count.
            EXPECT_EQ(Tower().back(), before.front());
            // The first eight storeys have build counts 0 to 7, so stair 4 builds number 8, which
            // is even and keeps scale 1, while stair 5 builds number 9, which is mirrored.
            EXPECT_EQ(Tower().back()->transform().localScale().x, (stair + 4) % 2 ? -1.0f : 1.0f);
            EXPECT_EQ(Tower().back()->ModuleCount(), 3);
        } else {
            // The first three stairs lower the tower without removing or reordering a storey.
            EXPECT_EQ(Tower(), before);
        }
        if (stair == 4) {
            EXPECT_EQ(Tower().back(), startStorey);
        }
    }
}

TEST_F(LevelStreamTowerTest, AfterTheFirstRunNeitherARunStartNorARebuildMakesAnObject) {
    StartRun();
    // Five stairs include two rebuilds, at the fourth and fifth, so the object count is taken
    // after recycling has begun.
    for (int i = 0; i < 5; ++i) TakeStair();
    const int objects = scene.ObjectCount();

    StartRun();
    EXPECT_EQ(scene.ObjectCount(), objects);
    EXPECT_EQ(Heights(), (std::vector<float>{0, 2, 4, 6, 8, 10, 12, 14}));
    // Sides start again with the new run: the first storey is unmirrored whatever side that object
    // had before.
    EXPECT_EQ(Tower()[0]->transform().localScale().x, 1.0f);
    EXPECT_EQ(Tower()[1]->transform().localScale().x, -1.0f);
    for (int i = 0; i < 10; ++i) {
        TakeStair();
        EXPECT_EQ(scene.ObjectCount(), objects) << "stair " << i + 1;
    }
    EXPECT_EQ(StoreyObjects(), 8);
}

TEST_F(LevelStreamTowerTest, ANewRunTakesTheStoreysFromHoldOldestFirst) {
    StartRun();
    // Six stairs rebuild three storeys, so the tower starts with the storey first built fourth.
    // Getting this rotated order back shows that hold is emptied in the order it was filled; last
    // in, first out would reverse it.
    for (int i = 0; i < 6; ++i) TakeStair();
    std::vector<Level*> old = Tower();
    StartRun();
    // Taken out bottom first, so they come back in the same order.
    EXPECT_EQ(Tower(), old);
    EXPECT_EQ(handler->LevelsOnHoldCount(), 0);
}

TEST_F(LevelStreamTowerTest, RemovingEveryStoreyPutsEveryModuleBackInThePool) {
    StartRun();
    for (int i = 0; i < 4; ++i) TakeStair();
    std::vector<engine::GameObject*> modules;
    // The modules are noted while the storeys still hold them, since the removal detaches them and
    // they could no longer be reached this way.
    for (Level* l : Tower()) l->ReadLevelModulesEvent([&](int, engine::GameObject& m) { modules.push_back(&m); });
    ASSERT_EQ(modules.size(), 3u * 8u);

    Post(RemoveAllLevelEventData{});
    EXPECT_TRUE(Tower().empty());
    EXPECT_EQ(handler->LevelsOnHoldCount(), 8);
    // A lower bound, because the pool may hold idle modules besides the 24 that were in the tower.
    EXPECT_GE(handler->Pool().IdleCount(), static_cast<int>(modules.size()));
    for (engine::GameObject* m : modules) {
        EXPECT_FALSE(m->activeSelf());
        EXPECT_EQ(m->transform().parent(), nullptr);
    }
    std::vector<Level*> all;
    scene.FindObjectsOfType(all, true);
    for (Level* l : all) EXPECT_EQ(l->transform().childCount(), 0);
}

} // namespace
