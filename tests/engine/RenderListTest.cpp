#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderList.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// The renderer finds what to draw here only, so a drawing component that is missing (never joined)
// or left behind (destroyed, then read) would show as a hole or a crash in the picture.
TEST(RenderListTest, DrawingComponentsJoinWhenTheyWakeAndLeaveWhenDestroyed) {
    Scene scene;
    GameObject* storey = scene.CreateGameObject("Storey");
    auto* wall = storey->AddComponent<MeshRenderer>();
    auto* picture = storey->AddComponent<SpriteRenderer>();
    auto* sparks = storey->AddComponent<ParticleSystem>();
    auto* camera = scene.CreateGameObject("Camera")->AddComponent<Camera>();
    auto* sun = scene.CreateGameObject("Sun")->AddComponent<Light>();
    const RenderList& list = scene.renderList();
    EXPECT_EQ(list.meshes(), std::vector<MeshRenderer*>{wall});
    EXPECT_EQ(list.sprites(), std::vector<SpriteRenderer*>{picture});
    EXPECT_EQ(list.particles(), std::vector<ParticleSystem*>{sparks});
    EXPECT_EQ(list.cameras(), std::vector<Camera*>{camera});
    EXPECT_EQ(list.lights(), std::vector<Light*>{sun});

    // Switched off or hidden stays listed: the renderer skips it, and it shows again at once.
    wall->SetEnabled(false);
    storey->SetActive(false);
    EXPECT_EQ(list.meshes().size(), 1u);
    storey->SetActive(true);

    scene.Destroy(storey);
    EXPECT_EQ(list.meshes().size(), 1u);  // until the end of the frame, like the object itself
    scene.Tick(0.02f);
    EXPECT_TRUE(list.meshes().empty());
    EXPECT_TRUE(list.sprites().empty());
    EXPECT_TRUE(list.particles().empty());
    EXPECT_EQ(list.cameras().size(), 1u);
}

TEST(RenderListTest, ObjectsBuiltInactiveJoinOnFirstActivationInOrder) {
    Scene scene;
    GameObject* pooled = scene.CreateGameObject("Pooled");
    pooled->SetActive(false);
    auto* late = pooled->AddComponent<MeshRenderer>();
    auto* first = scene.CreateGameObject("First")->AddComponent<MeshRenderer>();
    auto* second = scene.CreateGameObject("Second")->AddComponent<MeshRenderer>();
    EXPECT_EQ(scene.renderList().meshes(), (std::vector<MeshRenderer*>{first, second}));
    pooled->SetActive(true);
    EXPECT_EQ(scene.renderList().meshes(), (std::vector<MeshRenderer*>{first, second, late}));
    // One leaving from the middle keeps the others' order (the sprites' tie-break at equal depth).
    scene.Destroy(first->gameObject().GetComponent<MeshRenderer>());
    scene.Tick(0.02f);
    EXPECT_EQ(scene.renderList().meshes(), (std::vector<MeshRenderer*>{second, late}));
}

} // namespace
