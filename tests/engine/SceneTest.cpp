#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/scene/Scene.h"

using namespace engine;

TEST(SceneSmoke, CreatesObject) {
    Time::Reset();
    Scene scene;
    auto* go = scene.CreateGameObject("A");
    EXPECT_EQ(go->name(), "A");
}
