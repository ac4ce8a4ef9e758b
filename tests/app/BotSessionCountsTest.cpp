/*
 * Checks that App::SessionCounts can tell a pool's growth from any other growth in a scene. One
 * snapshot is taken with a lone camera in the scene, another after two bus subscriptions and one
 * pooled tree of three objects, and the differences are compared. An object made outside the pool
 * must then break the steadiness, and destroying the scene must take the pooled object out of the
 * count.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/bot/SessionCounts.h"
#include "engine/core/Object.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/core/EventBus.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/CoinEventData.h"
#include "game/core/events/HitEventData.h"
#include "game/level/BaseGameObjectPool.h"
#include "tests/support/TestServices.h"

using namespace Quorvane;

namespace {

// A pool whose objects are a root with two children, made in the active scene.
class TreePool final : public GameCore::BaseGameObjectPool<int, engine::GameObject, int> {
protected:
    engine::GameObject* CreateNewGameObject(const int&) override {
        engine::Scene& scene = engine::Scene::Active();
        // A root and two children make one pooled object weigh three scene objects, so a mix-up of
        // the two figures shows in the test.
        engine::GameObject* root = scene.CreateGameObject("Root");
        scene.CreateGameObject("A", &root->transform());
        scene.CreateGameObject("B", &root->transform());
        return root;
    }
    void ChangeActiveStatusGameObject(engine::GameObject& object, ObjectStatus status) override {
        object.SetActive(status == ObjectStatus::Enable);
    }
};

class Listener final : public engine::Object {
public:
    void OnCoin(const EventBusSystem::CoinEventData&) {}
    void OnHit(const EventBusSystem::HitEventData&) {}
};

class BotSessionCountsTest : public ::testing::Test {
protected:
    testsupport::TestServices services;
};

// The three figures a soak watches: every subscription of every record type, the objects the pools
// have made (and not the scene's others), and the scene objects their trees hold.
TEST_F(BotSessionCountsTest, CountsSubscriptionsPooledObjectsAndTheSceneOutsideThePools) {
    // Held by pointer because the test destroys it halfway, while the pool is still alive.
    auto scene = std::make_unique<engine::Scene>();
    scene->CreateGameObject("Camera");
    const App::SessionCounts before = App::SessionCounts::Take(*scene);
    EXPECT_EQ(before.busSubscriptions, 0);

    Listener listener;
    EventBusSystem::Subscribe<EventBusSystem::CoinEventData>(&listener, &Listener::OnCoin);
    EventBusSystem::Subscribe<EventBusSystem::HitEventData>(&listener, &Listener::OnHit);
    TreePool pool;
    engine::GameObject* made = pool.CreateNewGameObjectEvent(0);
    pool.ReturnObjectInPoolEvent(0, made);
    ASSERT_EQ(pool.GetObjectInPoolEvent(0), made) << "handed out again, not made anew";

    const App::SessionCounts after = App::SessionCounts::Take(*scene);
    EXPECT_EQ(after.busSubscriptions, 2);
    EXPECT_EQ(after.pooledObjects, before.pooledObjects + 1);
    EXPECT_EQ(after.poolSceneObjects, before.poolSceneObjects + 3);
    // With 1 object before and none in pools, this is 4 and 3 after: 1 outside the pools both
    // times.
    EXPECT_EQ(after.sceneObjects, before.sceneObjects + 3);
    EXPECT_EQ(after.OutsidePools(), before.OutsidePools()) << "a pool growing leaves the rest alone";
    EXPECT_FALSE(after == before);
    // The last figure, 7, is not the real number of pooled objects: steadiness does not depend on
    // it.
    EXPECT_TRUE(after.SteadyAgainst(App::SessionCounts{before.sceneObjects + 3, before.poolSceneObjects + 3, 2, 7}));

    scene->CreateGameObject("Stray");
    // The stray raises the scene's total but not the pools' share, so the figure outside the pools
    // goes up by one.
    EXPECT_FALSE(App::SessionCounts::Take(*scene).SteadyAgainst(after)) << "an object outside the pools is a leak";
    EXPECT_NE(after.ToString().find("bus subscriptions 2"), std::string::npos) << after.ToString();

    // Objects of a scene that is gone are no longer counted.
    scene.reset();
    engine::Scene next;
    EXPECT_EQ(App::SessionCounts::Take(next).pooledObjects, before.pooledObjects);
}

} // namespace
