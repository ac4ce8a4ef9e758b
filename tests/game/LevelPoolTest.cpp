/*
 * Exercises ModulesPool, which keeps idle module objects under the instance id of their template
 * and hands them out again, oldest first. Creating a copy does not list it: an object enters the
 * pool when it is returned, which switches it off, and leaves it when fetched, which switches it
 * on. The tests follow objects round that loop by pointer, idle count and active state, and use
 * the shared journal to see when trigger visuals are shown and hidden relative to the module
 * itself.
 */
#include <gtest/gtest.h>

#include "engine/content/ResourcesStore.h"
#include "engine/scene/Scene.h"
#include "game/core/links/VisualLink.h"
#include "game/level/ModulesPool.h"
#include "tests/game/LevelTestFixture.h"

using namespace Quorvane;
using namespace Quorvane::GameCore;
using leveltest::Journal;

namespace {

class LevelPoolTest : public leveltest::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        WriteBasicContent();
        // Placed has a position, a turn and a child, so a copy that lost its template's placement
        // would be noticed.
        WriteTemplate("Placed", R"({"position":[2,3,4],"rotation":[0,90,0],"children":[{"name":"Body"}]})");
        coin = engine::ResourcesStore::LoadTemplate("Coin");
        // The template's instance id is the pool key, so objects made from one template share one
        // queue.
        key = coin->GetInstanceID();
    }

    engine::GameObject* Fresh() { return pool.CreateNewGameObjectEvent(*coin); }
    // Passing true includes inactive objects in the search, because the visual may be hidden when
    // a test asks for it.
    engine::GameObject* CoinVisual(engine::GameObject* module) {
        return &module->GetComponentInChildren<Links::VisualLink>(true)->gameObject();
    }

    engine::Scene scene;
    ModulesPool pool;
    const engine::Template* coin = nullptr;
    int key = 0;
};

TEST_F(LevelPoolTest, AKeyNeverReturnedOrEmptiedGivesNone) {
    EXPECT_EQ(pool.GetObjectInPoolEvent(key), nullptr);
    engine::GameObject* a = Fresh();
    engine::GameObject* b = Fresh();
    pool.ReturnObjectInPoolEvent(key, a);
    pool.ReturnObjectInPoolEvent(key, b);
    EXPECT_EQ(pool.IdleCount(key), 2);
    EXPECT_NE(pool.GetObjectInPoolEvent(key), nullptr);
    EXPECT_NE(pool.GetObjectInPoolEvent(key), nullptr);
    // Two returns allow two fetches. The third finds the key known but its queue empty, and gives
    // null just as a key never used does.
    EXPECT_EQ(pool.GetObjectInPoolEvent(key), nullptr);
    EXPECT_EQ(pool.GetObjectInPoolEvent(key + 1000), nullptr);
}

TEST_F(LevelPoolTest, ObjectsComeBackOutInTheOrderTheyWereReturned) {
    engine::GameObject* a = Fresh();
    engine::GameObject* b = Fresh();
    engine::GameObject* c = Fresh();
    for (engine::GameObject* o : {b, c, a}) pool.ReturnObjectInPoolEvent(key, o);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool.GetObjectInPoolEvent(key), b);
    // After b leaves, the queue is c, a. Returning b puts it at the back, so the next fetches give
    // c, a, b.
    pool.ReturnObjectInPoolEvent(key, b);
    EXPECT_EQ(pool.GetObjectInPoolEvent(key), c);
    EXPECT_EQ(pool.GetObjectInPoolEvent(key), a);
    EXPECT_EQ(pool.GetObjectInPoolEvent(key), b);
    EXPECT_TRUE(b->activeSelf());
}

// Both entries read "module on", which fixes the order: returning hides the visuals and then
// switches the module off, while fetching switches the module on and then shows them.
TEST_F(LevelPoolTest, TriggerVisualsShowAfterTheModuleIsOnAndHideBeforeItGoesOff) {
    engine::GameObject* module = Fresh();
    Journal().clear();
    pool.ReturnObjectInPoolEvent(key, module);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"hide(module on)"}));
    EXPECT_FALSE(module->activeSelf());

    Journal().clear();
    EXPECT_EQ(pool.GetObjectInPoolEvent(key), module);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"show(module on)"}));
}

TEST_F(LevelPoolTest, ACoinTakenOnOneStoreyShowsAgainWhenItsModuleIsReused) {
    engine::GameObject* module = Fresh();
    CoinVisual(module)->SetActive(false);  // collected
    pool.ReturnObjectInPoolEvent(key, module);
    pool.GetObjectInPoolEvent(key);
    // activeInHierarchy also needs the parents to be on, so this covers the module as well as the
    // visual that was hidden when the coin was taken.
    EXPECT_TRUE(CoinVisual(module)->activeInHierarchy());
}

// The pool does not look for duplicates, so two returns of one object let two fetches hand out the
// same pointer. Returning a module once per use is up to the caller.
TEST_F(LevelPoolTest, AnObjectReturnedTwiceIsListedTwice) {
    engine::GameObject* a = Fresh();
    pool.ReturnObjectInPoolEvent(key, a);
    pool.ReturnObjectInPoolEvent(key, a);
    EXPECT_EQ(pool.IdleCount(key), 2);
    EXPECT_EQ(pool.GetObjectInPoolEvent(key), a);
    EXPECT_EQ(pool.GetObjectInPoolEvent(key), a);
}

TEST_F(LevelPoolTest, AFreshCopyIsTopLevelAtTheTemplatesPlacement) {
    const engine::Template* placed = engine::ResourcesStore::LoadTemplate("Placed");
    engine::GameObject* copy = pool.CreateNewGameObjectEvent(*placed);
    EXPECT_EQ(copy->transform().parent(), nullptr);
    EXPECT_EQ(copy->transform().position(), engine::Vector3(2, 3, 4));
    EXPECT_NEAR(copy->transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_TRUE(copy->activeSelf());
    // A fresh copy is in use from the start and does not count as idle.
    EXPECT_EQ(pool.IdleCount(), 0);
}

} // namespace
