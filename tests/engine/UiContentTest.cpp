/*
 * Checks that UI written as JSON comes to life as authored: a whole screen, a sprite atlas record
 * and faulty rectangle fields. Each test writes its content with the base fixture's helpers and
 * loads it back by name through ResourcesStore; templates then go through Instantiate. Results are
 * read from the live components and from UiLayout::Resolve, which turns anchors and offsets into
 * pixels. Content that cannot be honoured has to surface as a ContentError.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/content/ContentError.h"
#include "engine/content/Instantiate.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRegistration.h"
#include "tests/engine/ContentFixture.h"

using namespace engine;

namespace {

class UiContentTest : public ContentFixture {
protected:
    // The UI types must be in the registry before a test instantiates a template that names them.
    // The screen size is static, so it is set here and not left to whatever ran before; the pixel
    // values expected below assume 720 x 1280.
    void SetUp() override {
        ContentFixture::SetUp();
        RegisterUiComponents(registry);
        Canvas::SetScreenSize(720, 1280);
    }
    Scene scene;
};

TEST_F(UiContentTest, AuthoredScreenBuildsWithItsFields) {
    WriteTemplate("Hud", R"({
      "name": "Hud",
      "components": [{"type": "Canvas", "fields": {"sortingOrder": 3, "scaleMode": "MatchWidthOrHeight", "matchWidthOrHeight": 1}}],
      "children": [
        {"name": "SettingButton",
         "components": [
           {"type": "UiRect", "fields": {"anchor": [1, 0], "pivot": [1, 0], "size": [96, 96], "anchoredPosition": [-24, 24]}},
           {"type": "Image", "fields": {"sprite": "UI_Icon_Settings", "color": [1, 0.5, 0.25, 1], "cornerRadius": 12}},
           {"type": "Button", "fields": {"interactable": false, "targetGraphic": "Icon", "disabledColor": [0.5, 0.5, 0.5, 0.5]}},
           {"type": "AudioSource", "fields": {"clip": "Click", "volume": 0.5, "loop": true}}
         ],
         "children": [
           {"name": "Icon", "components": [{"type": "UiRect", "fields": {"stretch": [8, 8, 8, 8]}}, {"type": "Image"}]}
         ]},
        {"name": "Score",
         "components": [
           {"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 0], "offsetMin": [0, 0], "offsetMax": [0, 120]}},
           {"type": "Text", "fields": {"text": "0", "fontSize": 64, "align": "Left", "verticalAlign": "Top"}}
         ]}
      ]
    })");
    GameObject* hud = Instantiate(*ResourcesStore::LoadTemplate("Hud"));
    auto* canvas = hud->GetComponent<Canvas>();
    EXPECT_EQ(canvas->sortingOrder(), 3);
    EXPECT_EQ(canvas->scaleMode(), CanvasScaleMode::MatchWidthOrHeight);

    GameObject* settings = scene.Find("SettingButton");
    GameObject* icon = scene.Find("Icon");
    UiNode node;
    ASSERT_TRUE(UiLayout::Resolve(*settings, node));
    // Anchor and pivot are both the top-right corner: the right edge lies at 720 - 24 = 696, so
    // the 96 wide box starts at 600.
    EXPECT_EQ(node.rect, (PixelRect{600, 24, 96, 96}));
    ASSERT_TRUE(UiLayout::Resolve(*icon, node));
    // Stretched with a margin of 8 inside its parent: 600 + 8, 24 + 8 and 96 - 16.
    EXPECT_EQ(node.rect, (PixelRect{608, 32, 80, 80}));
    auto* image = settings->GetComponent<Image>();
    EXPECT_EQ(image->spriteName(), "UI_Icon_Settings");
    EXPECT_FLOAT_EQ(image->cornerRadius(), 12);
    auto* button = settings->GetComponent<Button>();
    EXPECT_FALSE(button->interactable());
    EXPECT_EQ(button->targetGraphic.Get(), icon->GetComponent<Image>());
    // The button is authored as not interactable, so its disabled tint is already applied without
    // a frame being run. It lands on the target graphic, and the button's own image stays
    // untinted.
    EXPECT_EQ(icon->GetComponent<Image>()->stateTint(), (Color{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(image->stateTint(), Color::White());
    auto* audio = settings->GetComponent<AudioSource>();
    EXPECT_EQ(audio->clip(), "Click");
    EXPECT_FLOAT_EQ(audio->volume(), 0.5f);
    EXPECT_TRUE(audio->loop());

    auto* score = scene.Find("Score");
    ASSERT_TRUE(UiLayout::Resolve(*score, node));
    // The anchors span the top edge, so the width follows the canvas and the height comes from the
    // offsets, 120 - 0.
    EXPECT_EQ(node.rect, (PixelRect{0, 0, 720, 120}));
    auto* text = score->GetComponent<Text>();
    EXPECT_EQ(text->text(), "0");
    EXPECT_EQ(text->align(), TextAlignment::Left);
    EXPECT_EQ(text->verticalAlign(), TextVerticalAlign::Top);
}

TEST_F(UiContentTest, AtlasRecordLoadsItsFile) {
    Write("atlas/ui.json", R"({"name": "ui", "sprites": ["UI_Icon_MusicOn", "UI_Icon_MusicOff"]})");
    WriteRecord("UiAtlas", R"({"type": "SpriteAtlas", "fields": {"source": "atlas/ui.json"}})");
    auto* atlas = ResourcesStore::Load<SpriteAtlas>("UiAtlas");
    EXPECT_EQ(atlas->atlasName(), "ui");
    EXPECT_NE(atlas->GetSprite("UI_Icon_MusicOff"), nullptr);

    // The record is well formed and only the file it points to is absent; the load must throw, not
    // return an empty atlas.
    WriteRecord("Broken", R"({"type": "SpriteAtlas", "fields": {"source": "atlas/missing.json"}})");
    EXPECT_THROW(ResourcesStore::Load<SpriteAtlas>("Broken"), ContentError);
}

TEST_F(UiContentTest, ContradictoryRectFieldsAreAContentError) {
    struct Row { const char* fields; const char* field; };
    // Two ways of placing the same rectangle at once, then a stretch with three margins where four
    // are needed.
    const Row rows[] = {
        {R"({"anchor": [0, 0], "anchorMin": [0, 0]})", "anchor"},
        {R"({"stretch": [0, 0, 0, 0], "size": [1, 1]})", "stretch"},
        {R"({"stretch": [0, 0, 0]})", "stretch"},
    };
    int n = 0;
    for (const Row& row : rows) {
        std::string name = "Bad" + std::to_string(n++);
        WriteTemplate(name, std::string(R"({"components": [{"type": "UiRect", "fields": )") + row.fields + "}]}");
        // Caught by hand because the message matters too: it has to name the offending field.
        // Reaching ADD_FAILURE means nothing was thrown, and the remaining rows still run.
        try {
            Instantiate(*ResourcesStore::LoadTemplate(name));
            ADD_FAILURE() << row.fields;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(row.field), std::string::npos) << e.what();
        }
    }
}

} // namespace
