/*
 * Loads a whole scene file and checks that its objects are built, wired and woken before the boot
 * entry runs. Load returns the root objects in file order, and their references may cross from one
 * root to another. A failed Load, and a Check whether it passes or throws, must leave the scene
 * empty.
 */
#include <gtest/gtest.h>

#include "engine/content/ContentError.h"
#include "engine/content/SceneLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"
#include "tests/engine/ContentFixture.h"

using namespace engine;
using contenttest::Probe;

namespace {

class ContentSceneLoaderTest : public ContentFixture {
protected:
    Scene scene;
};

// Player reaches the same button in two ways: by an absolute path that starts with a root's name,
// and by "..", which from a root leads to the level where all roots sit.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "children": [
    {"name": "StartButton", "components": [{"type": "Probe", "fields": {"label": "start"}}]}]},
  {"name": "Player", "position": [0, 1, 0], "components": [
    {"type": "Probe", "fields": {"partner": "/Canvas/StartButton", "others": ["../Canvas/StartButton"]}},
    {"type": "Rigidbody", "fields": {"velocity": [1, 0, 0], "isKinematic": true}},
    {"type": "BoxCollider", "fields": {"isTrigger": true, "center": [0, 0.5, 0], "size": [1, 2, 1], "enabled": false}}]},
  {"name": "Hidden", "active": false, "components": [{"type": "Probe"}, {"type": "SphereCollider", "fields": {"radius": 0.25}}]}
]})";

TEST_F(ContentSceneLoaderTest, BuildsWiresAndWakesEveryRootBeforeBoot) {
    WriteScene(kScene);
    std::vector<GameObject*> roots = SceneLoader::Load(scene);
    ASSERT_EQ(roots.size(), 3u);
    Probe* button = roots[0]->transform().GetChild(0)->gameObject().GetComponent<Probe>();
    Probe* player = roots[1]->GetComponent<Probe>();
    EXPECT_EQ(button->label, "start");
    EXPECT_EQ(player->partner, button);
    EXPECT_EQ(player->others, std::vector<Probe*>{button});
    // The button belongs to another root, so references across roots must be settled before the
    // player's creation hook runs.
    EXPECT_EQ(player->partnerAtAwake, button);

    auto* body = roots[1]->GetComponent<Rigidbody>();
    auto* box = roots[1]->GetComponent<BoxCollider>();
    EXPECT_EQ(body->velocity, (Vector3{1, 0, 0}));
    EXPECT_TRUE(body->isKinematic);
    EXPECT_TRUE(box->isTrigger);
    EXPECT_FALSE(box->IsEnabled());
    EXPECT_EQ(box->size, (Vector3{1, 2, 1}));
    EXPECT_FLOAT_EQ(roots[2]->GetComponent<SphereCollider>()->radius, 0.25f);

    // Creation hooks have run for the active objects; no start hook has.
    EXPECT_TRUE(button->awoken && player->awoken);
    EXPECT_FALSE(roots[2]->GetComponent<Probe>()->awoken);
    // Starts as true so that the check below also fails if the boot entry is never called.
    bool startedBeforeBoot = true;
    scene.RunBootEntry([&] { startedBeforeBoot = button->HasStarted() || player->HasStarted(); });
    EXPECT_FALSE(startedBeforeBoot);
    // The first tick is what runs the start hooks, after boot has finished.
    scene.Tick(0.02f);
    EXPECT_TRUE(button->HasStarted());
    EXPECT_TRUE(player->HasStarted());
}

TEST_F(ContentSceneLoaderTest, ABrokenSceneLeavesTheSceneEmpty) {
    // Object A is sound and comes first; B then names a child that A lacks. A must be removed
    // along with B.
    WriteScene(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]},
                               {"name": "B", "components": [{"type": "Probe", "fields": {"partner": "/A/Missing"}}]}]})");
    EXPECT_THROW(SceneLoader::Load(scene), ContentError);
    EXPECT_EQ(scene.ObjectCount(), 0);
    // Check must report the same fault as Load, and is run on the scene that the failed Load has
    // just left empty.
    EXPECT_THROW(SceneLoader::Check(scene, ResourcesStore::ScenePath()), ContentError);
    EXPECT_EQ(scene.ObjectCount(), 0);
}

TEST_F(ContentSceneLoaderTest, CheckingASoundSceneLeavesNothingBehind) {
    WriteScene(kScene);
    // Check is told which file to read, while Load finds the scene file through the store.
    EXPECT_NO_THROW(SceneLoader::Check(scene, ResourcesStore::ScenePath()));
    EXPECT_EQ(scene.ObjectCount(), 0);
}

} // namespace
