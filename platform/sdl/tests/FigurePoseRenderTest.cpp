#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"
#include "platform/sdl/tests/OffscreenWindow.h"

using namespace engine;

namespace {

constexpr int kSize = 160;
constexpr float kRunLength = 0.45f;
constexpr float kSpeed = 3.0f;

// A picture reduced to where the figure is.
struct Silhouette {
    std::vector<bool> covered;
    bool At(int x, int y) const {
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) return false;
        return covered[static_cast<std::size_t>(y * kSize + x)];
    }
    int Count() const {
        int n = 0;
        for (bool b : covered) n += b ? 1 : 0;
        return n;
    }
};

// Pixels covered in one silhouette and not in the other, after the second is slid sideways by the
// whole-pixel shift that matches them best: what the figure's travel cannot account for.
int DifferenceBeyondTravel(const Silhouette& a, const Silhouette& b) {
    int best = kSize * kSize;
    for (int dx = -kSize / 2; dx <= kSize / 2; ++dx) {
        int differing = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) differing += a.At(x, y) != b.At(x + dx, y) ? 1 : 0;
        best = std::min(best, differing);
    }
    return best;
}

// The runner of a climb, seen from the side as the game's camera sees it: a body that the physics
// moves, the model under it with its animator, and parts named as our characters' are.
class FigurePoseRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::WindowOptions options;
        options.width = kSize;
        options.height = kSize;
        options.shadowMapSize = 0;
        window = std::make_unique<OffscreenWindow>(options);
    }
    static void TearDownTestSuite() { window.reset(); }
    void SetUp() override {
        if (!window->IsOpen()) GTEST_SKIP() << "no offscreen GL context here: " << window->OpenError();
        Time::Reset();
        GameObject* cam = scene.CreateGameObject("Camera");
        cam->transform().SetPosition({0, 0.55f, -2.6f});
        Camera* camera = cam->AddComponent<Camera>();
        camera->skyTopColor = camera->skyBottomColor = {0.2f, 0.4f, 0.8f, 1};
        camera->fogStart = camera->fogEnd = 0;
        scene.CreateGameObject("Sun")->AddComponent<Light>()->shadows = false;

        body = scene.CreateGameObject("Runner");
        body->transform().SetEulerAngles({0, 90, 0});  // running along +x, side on to the camera
        body->AddComponent<Rigidbody>()->velocity = {kSpeed, 0, 0};
        GameObject* model = scene.CreateGameObject("Model", &body->transform());
        animator = model->AddComponent<Animator>();
        animator->AddState({"Idle", 1.2f, true, {}});
        animator->AddState({"Run", kRunLength, true, {}});
        animator->AddState({"Jump", 0.4f, false, {}});
        Part(model, "Body", {0, 0.43f, 0}, PrimitiveShape::Capsule, {0.46f, 0.22f, 0.38f});
        Part(model, "Head", {0, 0.86f, 0}, PrimitiveShape::Sphere, {0.42f, 0.42f, 0.42f});
        Part(model, "LegLeft", {-0.1f, 0.1f, 0}, PrimitiveShape::Cylinder, {0.13f, 0.2f, 0.13f});
        Part(model, "LegRight", {0.1f, 0.1f, 0}, PrimitiveShape::Cylinder, {0.13f, 0.2f, 0.13f});
        Part(model, "ArmLeft", {-0.27f, 0.43f, 0}, PrimitiveShape::Capsule, {0.11f, 0.1f, 0.11f});
        Part(model, "ArmRight", {0.27f, 0.43f, 0}, PrimitiveShape::Capsule, {0.11f, 0.1f, 0.11f});
        animator->Play("Run");
    }
    void Part(GameObject* model, const char* name, Vector3 at, PrimitiveShape shape, Vector3 size) {
        GameObject* part = scene.CreateGameObject(name, &model->transform());
        part->transform().SetLocalPosition(at);
        auto* mesh = part->AddComponent<MeshRenderer>();
        mesh->shape = shape;
        mesh->scale = size;
        mesh->material.baseColor = {0.9f, 0.3f, 0.2f, 1};
    }
    // The runner `seconds` into its run: the animator's clock and the body's travel both moved on.
    Silhouette DrawAt(float seconds) {
        animator->Play("Run");
        animator->EngineUpdate(seconds);
        body->transform().SetPosition({-0.5f + kSpeed * seconds * 0.5f, 0, 0});
        const OffscreenWindow::Frame frame = window->Draw(scene);
        Silhouette s;
        s.covered.assign(static_cast<std::size_t>(kSize * kSize), false);
        for (int i = 0; i < frame.width * frame.height && i < kSize * kSize; ++i) {
            const unsigned char* p = frame.rgb.data() + i * 3;
            // The figure is red, the sky blue.
            s.covered[static_cast<std::size_t>(i)] = p[0] > p[2] + 40;
        }
        return s;
    }

    static inline std::unique_ptr<OffscreenWindow> window;
    Scene scene;
    GameObject* body = nullptr;
    Animator* animator = nullptr;
};

TEST_F(FigurePoseRenderTest, TheRunnersPoseChangesAlongItsRunCycle) {
    const Silhouette start = DrawAt(0.0f);
    const Silhouette quarter = DrawAt(kRunLength * 0.25f);
    const Silhouette nextCycle = DrawAt(kRunLength);
    ASSERT_GT(start.Count(), 300) << "the runner is not in the picture";
    // One whole cycle later the runner has only travelled: the same pose, its edges a little apart
    // (it is seen from a slightly other angle).
    const int sameStride = DifferenceBeyondTravel(start, nextCycle);
    EXPECT_LT(sameStride, start.Count() / 10);
    // A quarter cycle on, its legs and arms are elsewhere: far more than travel explains.
    const int otherStride = DifferenceBeyondTravel(start, quarter);
    EXPECT_GT(otherStride, start.Count() / 4);
    EXPECT_GT(otherStride, 4 * sameStride + 20);
}

} // namespace
