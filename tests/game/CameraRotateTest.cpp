/*
 * Drives a swinging, zooming camera with scripted pointer input and checks where it ends up, then
 * builds the whole showcase scene and checks its contents. The first fixture owns an input, a
 * scene and one object holding both the camera and its rotator. Its helpers begin an input frame,
 * queue pointer data and then tick the scene, in that order, so one helper call is one frame. The
 * second fixture points the shared resource store at the default content and restores it
 * afterwards, because that state outlives a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/EngineComponents.h"
#include "engine/content/ResourcesStore.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistration.h"
#include "engine/scene/Scene.h"
#include "game/scenery/CameraRotate.h"
#include "game/scenery/CloudGenerator.h"
#include "game/scenery/SceneryRegistration.h"
#include "game/scenery/Showcase.h"
#include "tests/support/TestServices.h"

using namespace Quorvane::GameCore;
using engine::PointerEvent;
using engine::PointerEventType;
using engine::Vector3;

namespace {

constexpr float Dt = 1.0f / 60;

// A camera 10 units out from the vertical axis, looking at the pivot, its pointer input fed frame by frame.
class CameraRotateTest : public ::testing::Test {
protected:
    // The rotator and the camera sit on the same object, and `cam` points back to it, so view()
    // reads the transform being swung whether or not `cam` is set.
    void SetUp() override {
        engine::GameObject* go = scene.CreateGameObject("Camera");
        go->transform().SetPosition({-6, 2, -8});
        camera = go->AddComponent<engine::Camera>();
        camera->fieldOfView = 40;
        rotate = go->AddComponent<CameraRotate>();
        rotate->cam = go;
        rotate->SetInput(&input);
    }

    // One frame; `dx` pixels of horizontal motion while `held` buttons are down.
    void Frame(float dt = Dt, float dx = 0) {
        input.BeginFrame();
        if (dx != 0) {
            // Pointer positions are absolute, so `_x` accumulates across frames, and a later Press
            // or Release happens where the last drag ended without adding motion of its own.
            _x += dx;
            input.MovePointer(_x, 300);
        }
        scene.Tick(dt);
    }
    void Press(int button) {
        input.BeginFrame();
        input.PushPointer({PointerEventType::Down, _x, 300, button});
        scene.Tick(Dt);
    }
    void Release(int button) {
        input.BeginFrame();
        input.PushPointer({PointerEventType::Up, _x, 300, button});
        scene.Tick(Dt);
    }
    engine::Transform& view() { return rotate->gameObject().transform(); }
    // Angle about the vertical axis in degrees, measured from +z towards +x. The start position
    // (-6, 2, -8) gives about -143.1.
    float Bearing() {
        const Vector3 p = view().position();
        return std::atan2(p.x, p.z) * 57.29578f;
    }
    // From bearing a to bearing b, the short way round.
    static float Turn(float a, float b) {
        // Bearings jump at 180 degrees, so a plain difference can be a full circle off: from 170
        // to -170 gives -340, which becomes 20.
        float d = b - a;
        while (d > 180) d -= 360;
        while (d < -180) d += 360;
        return d;
    }
    // Converts the axis units the expectations are written in back to pixels, so the cases hold if
    // the scale constant changes.
    static float Pixels(float units) { return units / CameraRotate::AxisUnitsPerPixel; }

    engine::Input input;
    engine::Scene scene;
    engine::Camera* camera = nullptr;
    CameraRotate* rotate = nullptr;

private:
    float _x = 400;
    testsupport::TestServices services;
};

// Compares directions, not distances, so the target may be at any range but must not coincide with
// the view's position.
void ExpectLooksAt(const engine::Transform& view, Vector3 target) {
    const Vector3 want = (target - view.position()).Normalized();
    const Vector3 forward = view.forward();
    EXPECT_NEAR(forward.x, want.x, 1e-4f);
    EXPECT_NEAR(forward.y, want.y, 1e-4f);
    EXPECT_NEAR(forward.z, want.z, 1e-4f);
    EXPECT_GT(view.up().y, 0.0f);  // not upside down
}

TEST_F(CameraRotateTest, TheCameraLooksAtThePivotWhereverItIsSwung) {
    Frame();
    ExpectLooksAt(view(), rotate->pivot);
    // A pivot on the vertical axis stays in the middle of the view through the swing.
    rotate->rotationVelocity = {60, 0};
    // With the damping of 1/6 a frame, a velocity of 60 turns the camera 50 degrees in the first
    // frame and about 250 over the ten, so the check covers well over half the circle.
    for (int i = 0; i < 10; ++i) {
        Frame();
        ExpectLooksAt(view(), rotate->pivot);
    }
    rotate->rotationVelocity = {0, 0};
    // Off the vertical axis now, and with no swing left: the camera must turn to the new pivot
    // within a single frame.
    rotate->pivot = {1, 3, 2};
    Frame();
    ExpectLooksAt(view(), rotate->pivot);
}

struct DragCase {
    float units;
    float push;  // |units|^1.5 with the sign of the motion
};

TEST_F(CameraRotateTest, ADragPushesTheSwingByItsLengthToThePowerOfOneAndAHalfAndTheCameraGoesRound) {
    // The fractional case shows the power shrinking small motions, 0.25 to 0.125, while 9 grows to
    // 27. The negative case shows that the sign survives the power.
    const DragCase cases[] = {{4, 8}, {-4, -8}, {1, 1}, {0.25f, 0.125f}, {9, 27}};
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.units);
        rotate->rotationVelocity = {0, 0};
        Press(0);
        // Taken after the press has run its own frame, so the difference below belongs to the drag
        // frame alone.
        const float bearing = Bearing();
        const Vector3 before = view().position();
        Frame(Dt, Pixels(c.units));
        // For 4 units: 8 * (1 - 10/60) = 6.67.
        const float expected = c.push * (1 - 10 * Dt);  // the push, then this frame's damping
        EXPECT_NEAR(rotate->rotationVelocity.x, expected, 1e-4f);
        const float turned = Turn(bearing, Bearing());
        // The velocity is in degrees per frame, not per second: the turn equals the damped
        // velocity without a factor of dt. Only sizes are compared here; the direction is checked
        // after the loop.
        EXPECT_NEAR(std::fabs(turned), std::fabs(expected), 1e-2f);
        // Round the vertical axis through the origin: height and distance from the axis stay.
        EXPECT_NEAR(view().position().y, before.y, 1e-4f);
        EXPECT_NEAR(std::hypot(view().position().x, view().position().z), std::hypot(before.x, before.z), 1e-3f);
        Release(0);
    }
    // The two directions turn opposite ways.
    rotate->rotationVelocity = {0, 0};
    Press(0);
    const float start = Bearing();
    Frame(Dt, Pixels(4));
    const float first = Turn(start, Bearing());
    const float middle = Bearing();
    // The velocity is not cleared between the two drags. About 6.67 is left from the first, less
    // than the second's push of 8, so the turn still reverses.
    Frame(Dt, Pixels(-4));
    // A negative product means opposite signs, without fixing which way a positive drag turns. It
    // also fails if either turn is zero.
    EXPECT_LT(Turn(middle, Bearing()) * first, 0.0f);
}

TEST_F(CameraRotateTest, WithoutInputTheSwingKeepsAShareOfItselfEachFrameAndLongFramesStopItAtOnce) {
    const float dts[] = {1.0f / 60, 1.0f / 30, 0.05f, 0.1f, 0.25f};
    for (float dt : dts) {
        SCOPED_TRACE(dt);
        rotate->rotationVelocity = {30, 6};
        Frame(dt);
        // The share kept is 0.83 at 1/60 s, 0.5 at 0.05 s and 0 at 0.1 s. At 0.25 s the formula
        // gives -1.5, and without the floor at zero the swing would reverse.
        const float keep = std::max(0.0f, 1 - 10 * dt);
        EXPECT_NEAR(rotate->rotationVelocity.x, 30 * keep, 1e-4f);
        EXPECT_NEAR(rotate->rotationVelocity.y, 6 * keep, 1e-4f);
        if (dt >= 0.1f) {
            EXPECT_EQ(rotate->rotationVelocity.x, 0.0f);
        }
    }
    // Moving the pointer with no button held does not swing.
    rotate->rotationVelocity = {0, 0};
    Frame(Dt, Pixels(4));
    EXPECT_EQ(rotate->rotationVelocity.x, 0.0f);
}

TEST_F(CameraRotateTest, TheSecondaryButtonSwingsLikeThePrimaryAndEachPressTogglesTheZoom) {
    Press(1);
    EXPECT_TRUE(rotate->isZoomed);
    // The toggle and the first zoom step happen in the frame of the press: 5 * Dt closes 1/12 of
    // the gap of 18, giving 38.5.
    EXPECT_NEAR(camera->fieldOfView, 40 + (22 - 40) * 5 * Dt, 1e-4f);
    Frame(Dt, Pixels(4));
    EXPECT_NEAR(rotate->rotationVelocity.x, 8 * (1 - 10 * Dt), 1e-4f);
    // Each frame leaves 11/12 of the remaining gap, so after some 120 frames the 18 degrees have
    // shrunk to less than 0.001, well inside the tolerance.
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(camera->fieldOfView, 22.0f, 0.01f);
    Release(1);
    EXPECT_TRUE(rotate->isZoomed);  // letting go does not toggle

    Press(1);
    EXPECT_FALSE(rotate->isZoomed);
    Release(1);
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(camera->fieldOfView, 40.0f, 0.01f);

    // The primary button never zooms.
    Press(0);
    // The zoom was switched off just above, so a toggle by this press would show as true.
    EXPECT_FALSE(rotate->isZoomed);
}

TEST_F(CameraRotateTest, WhileAButtonIsBeingClickedDragsDoNotSwingButTheZoomStillToggles) {
    rotate->clickingButton = true;
    Press(0);
    Frame(Dt, Pixels(4));
    EXPECT_EQ(rotate->rotationVelocity.x, 0.0f);
    Release(0);
    Press(1);
    EXPECT_TRUE(rotate->isZoomed);
    Frame(Dt, Pixels(4));
    EXPECT_EQ(rotate->rotationVelocity.x, 0.0f);
}

TEST_F(CameraRotateTest, WithNoCameraObjectSetItTurnsItsOwnObject) {
    rotate->cam = nullptr;
    // Set directly, without a press, to show that the zoom follows the flag and still finds the
    // camera on the rotator's own object.
    rotate->isZoomed = true;
    Frame();
    ExpectLooksAt(view(), rotate->pivot);
    EXPECT_LT(camera->fieldOfView, 40.0f);
}

// The showcase scene the game ships: a swinging camera, a tower, clouds and a character stand.
class ShowcaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterEngineComponents(registry);
        engine::RegisterRenderComponents(registry);
        RegisterSceneryTypes(registry);
        previousRoot = engine::ResourcesStore::ContentRoot();
        engine::ResourcesStore::SetRegistry(registry);
        engine::ResourcesStore::SetContentRoot(engine::ResourcesStore::DefaultContentRoot());
        engine::ResourcesStore::Clear();
    }
    // Runs before the fixture's registry and scene are destroyed, so the store is back on the
    // process-wide registry and the earlier root for whichever test comes next.
    void TearDown() override {
        engine::ResourcesStore::Clear();
        engine::ResourcesStore::SetRegistry(engine::ComponentRegistry::Instance());
        engine::ResourcesStore::SetContentRoot(previousRoot);
    }
    engine::ComponentRegistry registry;
    std::filesystem::path previousRoot;
    engine::Scene scene;
    testsupport::TestServices services{3};
};

TEST_F(ShowcaseTest, TheShowcaseDressesTheStandWithTheChosenCharacterAndSwingsItsCamera) {
    // No valid index, so the check below also fails if the dresser is never called.
    int dressedWith = -1;
    BuildShowcase(scene, 3, [&](engine::Transform& stand, int index) {
        dressedWith = index;
        scene.CreateGameObject("Model", &stand);
    });
    EXPECT_EQ(dressedWith, 3);
    engine::GameObject* stand = scene.Find("CharacterStand");
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(scene.Find("Placeholder"), nullptr);  // put away for the real model
    ASSERT_NE(scene.Find("Model"), nullptr);
    EXPECT_EQ(scene.Find("Model")->transform().parent(), &stand->transform());

    auto* rotate = scene.FindObjectOfType<CameraRotate>();
    ASSERT_NE(rotate, nullptr);
    const engine::GameObject& view = rotate->cam ? *rotate->cam : rotate->gameObject();
    ASSERT_NE(view.GetComponent<engine::Camera>(), nullptr);
    EXPECT_NE(scene.Find("Tower"), nullptr);
    ASSERT_NE(scene.FindObjectOfType<CloudGenerator>(), nullptr);

    rotate->rotationVelocity = {20, 0};
    // 480 frames, or 8 seconds: time for the swing to die down and for clouds to appear.
    for (int i = 0; i < 60 * 8; ++i) scene.Tick(Dt);
    ExpectLooksAt(view.transform(), rotate->pivot);
    EXPECT_GT(scene.FindObjectOfType<CloudGenerator>()->CloudsInGame(), 0);
}

TEST_F(ShowcaseTest, WithoutAModelAFigureInTheCharactersColourStandsThere) {
    std::vector<engine::Color> tunics;
    for (int index : {0, 6}) {
        engine::Scene own;
        BuildShowcase(own, index);
        engine::GameObject* placeholder = own.Find("Placeholder");
        ASSERT_NE(placeholder, nullptr);
        std::vector<engine::MeshRenderer*> meshes;
        own.Find("Tunic")->GetComponents(meshes);
        ASSERT_FALSE(meshes.empty());
        // The colour is copied out because `own`, and the meshes with it, is destroyed at the end
        // of each pass.
        tunics.push_back(meshes[0]->material.baseColor);
    }
    EXPECT_NE(tunics[0], tunics[1]);

    // A dresser that brings nothing leaves the figure up.
    BuildShowcase(scene, 2, [](engine::Transform&, int) {});
    EXPECT_NE(scene.Find("Placeholder"), nullptr);
}

} // namespace
