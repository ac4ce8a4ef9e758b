#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ICanvas2D.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ViewEffects.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"
#include "platform/sdl/tests/OffscreenWindow.h"

using namespace engine;

namespace {

struct Pixel {
    int r, g, b;
};

// Frames of small scenes drawn offscreen and read back, pixel by pixel.
class GlRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::WindowOptions options;
        options.width = 90;
        options.height = 160;
        options.paintOverlay = [](ICanvas2D& c) {
            if (overlay) c.FillRoundedRect({0, 0, 30, 30}, 0, {1, 0, 1, 1});
        };
        window = std::make_unique<OffscreenWindow>(options);
    }
    static void TearDownTestSuite() { window.reset(); }
    void SetUp() override {
        if (!window->IsOpen()) GTEST_SKIP() << "no offscreen GL context here: " << window->OpenError();
        Time::Reset();
        overlay = false;
        GameObject* cam = scene.CreateGameObject("Camera");
        cam->transform().SetPosition({0, 0, -5});
        camera = cam->AddComponent<Camera>();
        camera->skyTopColor = {0.2f, 0.4f, 0.8f, 1};
        camera->skyBottomColor = {0.2f, 0.4f, 0.8f, 1};
        scene.CreateGameObject("Sun")->AddComponent<Light>()->shadows = false;
    }
    MeshRenderer* Cube(Transform* parent = nullptr, float size = 2, Color color = {0.9f, 0.1f, 0.1f, 1}) {
        auto* m = scene.CreateGameObject("Cube", parent)->AddComponent<MeshRenderer>();
        m->scale = {size, size, size};
        m->material.baseColor = color;
        return m;
    }
    // A green cube inside the red one: it shows only if the red one's near faces were culled as
    // if they faced away.
    void Core() { Cube(nullptr, 1, {0.1f, 0.9f, 0.1f, 1}); }
    // Draws one frame and reads the pixel at (x, y) of the written screenshot.
    Pixel Draw(int x, int y) {
        const OffscreenWindow::Frame frame = window->Draw(scene);
        if (frame.rgb.empty()) return {};
        EXPECT_EQ(frame.width, 90);
        EXPECT_EQ(frame.height, 160);
        const unsigned char* p = frame.At(x, y);
        return {p[0], p[1], p[2]};
    }
    static bool IsSky(Pixel p) {
        return std::abs(p.r - 51) <= 4 && std::abs(p.g - 102) <= 4 && std::abs(p.b - 204) <= 4;
    }

    static inline std::unique_ptr<OffscreenWindow> window;
    static inline bool overlay = false;
    Scene scene;
    Camera* camera = nullptr;
};

TEST_F(GlRendererTest, AMeshShowsInFrontOfTheSky) {
    Cube();
    Core();
    Pixel centre = Draw(45, 80);
    EXPECT_GT(centre.r, centre.g + 60);
    EXPECT_GT(centre.r, centre.b + 60);
    EXPECT_TRUE(IsSky(Draw(2, 2)));
}

TEST_F(GlRendererTest, MirroredCopiesAreDrawnTheirRightSideOut) {
    GameObject* mirror = scene.CreateGameObject("Mirror");
    mirror->transform().SetLocalScale({-1, 1, 1});
    Cube(&mirror->transform());
    Core();
    Pixel centre = Draw(45, 80);
    EXPECT_GT(centre.r, centre.g + 60);
}

// Copies with a picture and plain ones are drawn by programs of their own, each from its range of
// the one instance buffer: both must show in one frame, each with its own look.
TEST_F(GlRendererTest, PlainAndPicturedMeshesShowTogether) {
    MeshRenderer* back = Cube(nullptr, 6, {0.9f, 0.1f, 0.1f, 1});
    back->transform().SetPosition({0, 0, 3});
    MeshRenderer* coin = Cube(nullptr, 1, {1, 1, 1, 1});
    coin->material.texture = "Coin";
    const Pixel pictured = Draw(45, 80), plain = Draw(10, 80);
    EXPECT_GT(pictured.r, pictured.b + 60) << "the coin's gold";
    EXPECT_GT(pictured.g, pictured.b + 30) << "the coin's gold";
    EXPECT_GT(plain.r, plain.g + 60) << "the plain red wall behind";
    EXPECT_FALSE(IsSky(plain));
}

TEST_F(GlRendererTest, TheSunLightsTheFacesTurnedToIt) {
    Cube();
    Light* sun = scene.FindObjectOfType<Light>();
    sun->ambientIntensity = 0.2f;
    // Shining along +z, away from the camera: onto the face the camera sees.
    int lit = Draw(45, 80).r;
    sun->transform().SetEulerAngles({0, 180, 0});
    int unlit = Draw(45, 80).r;
    EXPECT_GT(lit, unlit + 40);
}

// The shadows of meshes that stand still are kept from frame to frame; one that starts moving
// again must take its shadow along, leaving no dark ghost where it stood.
TEST_F(GlRendererTest, AShadowKeptWhileItsCasterStoodStillFollowsItOnceItMoves) {
    MeshRenderer* wall = Cube(nullptr, 1, {0.9f, 0.9f, 0.9f, 1});
    wall->scale = {12, 12, 0.5f};
    wall->transform().SetPosition({0, 0, 2});
    MeshRenderer* block = Cube(nullptr, 1);
    block->transform().SetPosition({-1, 0, -1});
    Light* sun = scene.FindObjectOfType<Light>();
    sun->shadows = true;
    sun->shadowStrength = 1;
    // Along +z and a little to +x: the block's shadow falls on the wall to its right.
    sun->transform().SetEulerAngles({0, 30, 0});
    // The darkest wall pixel right of the block along one row.
    auto darkest = [&](int row) {
        const OffscreenWindow::Frame frame = window->Draw(scene);
        if (frame.rgb.empty()) return -1;
        int least = 255;
        for (int x = 40; x < frame.width; ++x) least = std::min(least, static_cast<int>(frame.At(x, row)[0]));
        return least;
    };
    const int row = 80, above = 20;
    const int firstFrame = darkest(row);
    for (int frame = 0; frame < 20; ++frame) darkest(row);
    EXPECT_EQ(window->FrontEnd().renderer().stats().shadowRedraws, 0) << "a scene standing still redraws its shadows";
    const int kept = darkest(row);
    EXPECT_EQ(kept, firstFrame) << "the kept shadow differs from the one drawn fresh";
    const int litAbove = darkest(above);
    EXPECT_LT(kept + 60, litAbove) << "no shadow on the wall";

    block->transform().SetPosition({-1, 3, -1});
    EXPECT_GT(darkest(row), kept + 60) << "the shadow stayed where its caster stood";
    EXPECT_LT(darkest(above), litAbove - 60) << "the shadow did not move with its caster";
    // Once the block has stood still again, its kept shadow is where it now stands.
    for (int frame = 0; frame < 20; ++frame) darkest(row);
    EXPECT_GT(darkest(row), kept + 60);
    EXPECT_LT(darkest(above), litAbove - 60);
}

TEST_F(GlRendererTest, DisabledRenderersAndInactiveObjectsAreNotDrawn) {
    Cube()->SetEnabled(false);
    Cube()->gameObject().SetActive(false);
    EXPECT_TRUE(IsSky(Draw(45, 80)));
}

TEST_F(GlRendererTest, SpritesAreTintedAndTransparentOnesVanish) {
    auto* s = scene.CreateGameObject("Picture")->AddComponent<SpriteRenderer>();
    s->sprite = "White";
    s->size = {3, 3};
    s->color = {0.1f, 0.9f, 0.1f, 1};
    Pixel centre = Draw(45, 80);
    EXPECT_GT(centre.g, centre.r + 60);
    EXPECT_GT(centre.g, centre.b + 60);
    s->color.a = 0;
    EXPECT_TRUE(IsSky(Draw(45, 80)));
    s->color.a = 1;
    s->sprite = "NoSuchSprite";  // warned about once, then skipped
    EXPECT_TRUE(IsSky(Draw(45, 80)));
}

TEST_F(GlRendererTest, TheOverlayIsDrawnOverTheScene) {
    Cube();
    overlay = true;
    Pixel corner = Draw(5, 5);
    EXPECT_GT(corner.r, 230);
    EXPECT_LT(corner.g, 25);
    EXPECT_GT(corner.b, 230);
}

TEST_F(GlRendererTest, AtlasAndFontAreReadyForTheInterface) {
    auto& r = window->FrontEnd().renderer();
    const platform::SpriteRegion* door = r.atlas().Find("Door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->width, 128);
    EXPECT_EQ(door->height, 192);
    EXPECT_LT(door->u0, door->u1);
    EXPECT_EQ(r.atlas().Find("NoSuchSprite"), nullptr);
    int w = 0, h = 0;
    EXPECT_TRUE(r.canvas().SpriteSize("UI_Icon_Settings", w, h));
    EXPECT_FALSE(r.canvas().SpriteSize("NoSuchSprite", w, h));

    const platform::GlText& text = r.text();
    EXPECT_FLOAT_EQ(text.MeasureWidth("", 32), 0);
    float one = text.MeasureWidth("PLAY", 32);
    EXPECT_GT(one, 40);
    EXPECT_NEAR(text.MeasureWidth("PLAY", 64), 2 * one, 0.01f);
    EXPECT_FLOAT_EQ(text.MeasureWidth("PLAY\nPL", 32), one);
}

// A launch's load screen covers the view while the view's programs are still being made, a step a
// frame; whenever the cover goes, that frame must show the view whole, shadows and all, as a window
// never covered draws it.
TEST(GlRendererCoveredLaunchTest, TheViewShowsWholeWhenItsCoverGoesHoweverFewProgramsWereMade) {
    std::vector<unsigned char> reference;
    for (int coveredFrames : {0, 1, 2, 4, 12}) {
        bool covering = coveredFrames > 0;
        platform::WindowOptions options;
        options.width = 90;
        options.height = 160;
        options.paintOverlay = [&](ICanvas2D& c) {
            if (covering) c.FillRoundedRect({0, 0, 90, 160}, 0, {1, 1, 1, 1});
        };
        OffscreenWindow window(options);
        if (!window.IsOpen()) GTEST_SKIP() << "no offscreen GL context here: " << window.OpenError();
        Time::Reset();
        Scene scene;
        GameObject* cam = scene.CreateGameObject("Camera");
        cam->transform().SetPosition({0, 0, -5});
        cam->AddComponent<Camera>();
        Light* sun = scene.CreateGameObject("Sun")->AddComponent<Light>();
        sun->shadows = true;
        sun->shadowStrength = 1;
        sun->transform().SetEulerAngles({0, 30, 0});
        auto* wall = scene.CreateGameObject("Wall")->AddComponent<MeshRenderer>();
        wall->scale = {12, 12, 0.5f};
        wall->transform().SetPosition({0, 0, 2});
        auto* block = scene.CreateGameObject("Block")->AddComponent<MeshRenderer>();
        block->material.baseColor = {0.9f, 0.1f, 0.1f, 1};
        block->transform().SetPosition({-1, 0, -1});

        ViewEffects& effects = ViewEffects::Main();
        for (int i = 0; i < coveredFrames; ++i) {
            effects.coverWidth = 90;
            effects.coverHeight = 160;
            const OffscreenWindow::Frame frame = window.Draw(scene);
            ASSERT_FALSE(frame.rgb.empty());
            EXPECT_EQ(frame.At(45, 80)[1], 255) << "the cover is painted, frame " << i;
        }
        covering = false;
        effects.Clear();
        const OffscreenWindow::Frame frame = window.Draw(scene);
        ASSERT_FALSE(frame.rgb.empty());
        if (reference.empty()) {
            reference = frame.rgb;
            int red = 0, shadowed = 0;
            for (int y = 0; y < frame.height; ++y)
                for (int x = 0; x < frame.width; ++x) {
                    const unsigned char* p = frame.At(x, y);
                    red += p[0] > p[1] + 60;
                    shadowed += p[0] < 170 && p[1] < 170 && std::abs(p[0] - p[1]) < 20; // the lit wall is white
                }
            EXPECT_GT(red, 100) << "the red block shows";
            EXPECT_GT(shadowed, 20) << "its shadow falls on the wall";
            continue;
        }
        std::size_t differing = 0;
        for (std::size_t i = 0; i < reference.size(); ++i) differing += reference[i] != frame.rgb[i];
        EXPECT_EQ(differing, 0U) << "after " << coveredFrames << " covered frames";
    }
}

} // namespace
