/*
 * Checks the path from authored JSON to live drawing components. Each test writes a template,
 * loads it through ResourcesStore and instantiates it, then reads the components' fields or
 * expects a ContentError. The fixture registers the render components first, since the templates
 * refer to them by type name. Beyond plain field values, the tests hold two rules: instances don't
 * share material state, and bad shape or field names are refused, not ignored.
 */
#include <gtest/gtest.h>

#include "engine/content/ContentError.h"
#include "engine/content/Instantiate.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistration.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"
#include "tests/engine/ContentFixture.h"

using namespace engine;

namespace {

class RenderContentTest : public ContentFixture {
protected:
    // The registry is inherited, so the base SetUp runs before the render types are added to it.
    void SetUp() override {
        ContentFixture::SetUp();
        RegisterRenderComponents(registry);
    }
    // Lives as long as the fixture: built before SetUp, destroyed after TearDown, and new for each
    // test. Instantiate is never handed it explicitly.
    Scene scene;
};

TEST_F(RenderContentTest, AuthoredDrawingComponentsTakeTheirFields) {
    WriteTemplate("Coin", R"({
      "name": "Coin",
      "components": [
        {"type": "MeshRenderer", "fields": {"shape": "Coin", "offset": [0, 0.5, 0], "rotation": [0, 90, 0],
          "scale": [0.6, 0.6, 0.6], "castShadows": false,
          "material": {"baseColor": [1, 0.8, 0.2, 1], "emissive": [0.3, 0.2, 0, 1], "texture": "Coin"}}},
        {"type": "SpriteRenderer", "fields": {"sprite": "Shadow", "color": [1, 1, 1, 0.5], "size": [2, 1],
          "billboard": true, "flipX": true, "sortingOrder": 4}},
        {"type": "Camera", "fields": {"fieldOfView": 40, "skyTopColor": [0, 0, 1, 1], "fogEnd": 0}},
        {"type": "Light", "fields": {"intensity": 0.8, "shadows": false, "groundColor": [0.1, 0.2, 0.3, 1]}}
      ]
    })");
    GameObject* coin = Instantiate(*ResourcesStore::LoadTemplate("Coin"));
    auto* mesh = coin->GetComponent<MeshRenderer>();
    // Fatal on purpose, because the lines below dereference the pointer.
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->shape, PrimitiveShape::Coin);
    EXPECT_EQ(mesh->offset, (Vector3{0, 0.5f, 0}));
    EXPECT_EQ(mesh->scale, (Vector3{0.6f, 0.6f, 0.6f}));
    EXPECT_FALSE(mesh->castShadows);
    EXPECT_EQ(mesh->material.baseColor, (Color{1, 0.8f, 0.2f, 1}));
    EXPECT_EQ(mesh->material.texture, "Coin");
    auto* sprite = coin->GetComponent<SpriteRenderer>();
    EXPECT_EQ(sprite->sprite, "Shadow");
    EXPECT_EQ(sprite->size, (Vector2{2, 1}));
    EXPECT_TRUE(sprite->billboard && sprite->flipX);
    EXPECT_EQ(sprite->sortingOrder, 4);
    EXPECT_FLOAT_EQ(coin->GetComponent<Camera>()->fieldOfView, 40);
    EXPECT_FLOAT_EQ(coin->GetComponent<Camera>()->fogEnd, 0);
    EXPECT_FALSE(coin->GetComponent<Light>()->shadows);
    EXPECT_FLOAT_EQ(coin->GetComponent<Light>()->intensity, 0.8f);
}

TEST_F(RenderContentTest, EachCopyOwnsItsMaterial) {
    WriteTemplate("Box", R"({"name": "Box", "components": [{"type": "MeshRenderer", "fields": {"material": {"baseColor": [0, 1, 0, 1]}}}]})");
    const Template* box = ResourcesStore::LoadTemplate("Box");
    GameObject* a = Instantiate(*box);
    GameObject* b = Instantiate(*box);
    // Only the first copy turns red. If copies shared a material, b would turn red too; if the
    // write reached back into the template, the third copy, made afterwards, would start out red.
    a->GetComponent<MeshRenderer>()->material.baseColor = {1, 0, 0, 1};
    EXPECT_EQ(b->GetComponent<MeshRenderer>()->material.baseColor, (Color{0, 1, 0, 1}));
    EXPECT_EQ(Instantiate(*box)->GetComponent<MeshRenderer>()->material.baseColor, (Color{0, 1, 0, 1}));
}

TEST_F(RenderContentTest, UnknownShapesAndMisspeltFieldsAreContentErrors) {
    WriteTemplate("Bad", R"({"name": "Bad", "components": [{"type": "MeshRenderer", "fields": {"shape": "Pyramid"}}]})");
    EXPECT_THROW(Instantiate(*ResourcesStore::LoadTemplate("Bad")), ContentError);
    // The key differs from baseColor only in the case of one letter and sits inside the nested
    // material object, so strict checking has to reach below the top-level fields. Load and
    // instantiation share one statement, so the error may come from either.
    WriteTemplate("Typo", R"({"name": "Typo", "components": [{"type": "MeshRenderer", "fields": {"material": {"basecolor": [1, 0, 0, 1]}}}]})");
    EXPECT_THROW(Instantiate(*ResourcesStore::LoadTemplate("Typo")), ContentError);
}

} // namespace
