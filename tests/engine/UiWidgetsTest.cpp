/*
 * Exercises UI widgets from click listeners to painted output. Trees built with the UiFixture
 * helpers go through UiEventSystem::BuildDrawList into a UiDrawList, which is either compared
 * command by command or handed to UiPainter::Paint and read back from RecordingCanvas. The
 * elements and the screen size have to be set before BuildDrawList runs, because the expected
 * rectangles depend on both. The cover test fills draw lists by hand and passes their OpaqueCover
 * to ViewEffects, and the atlas tests parse JSON text and the shipped file.
 */
#include <gtest/gtest.h>

#include "engine/render/ViewEffects.h"
#include "engine/ui/Button.h"
#include "engine/ui/ClickEvent.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiPainter.h"
#include "tests/engine/UiTestTree.h"

using namespace engine;

namespace {

TEST(UiClickEventTest, ListenersRunInOrderAndMayChangeTheListDuringAClick) {
    ClickEvent e;
    std::vector<std::string> calls;
    // Declared before the first listener, which captures it by reference: the id is assigned
    // below, after that listener is registered, and is read when the click runs.
    ClickEvent::ListenerId second = 0;
    e.AddListener([&] {
        calls.push_back("first");
        e.RemoveListener(second);                            // not run later in this click
        e.AddListener([&] { calls.push_back("added"); });  // runs from the next click on
    });
    second = e.AddListener([&] { calls.push_back("second"); });
    // Same pattern: the listener has to know its own id, which exists once AddListener has
    // returned.
    ClickEvent::ListenerId self = 0;
    self = e.AddListener([&] {
        calls.push_back("once");
        e.RemoveListener(self);
    });
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "once"}));
    // Three listeners were registered, "second" and "once" were removed and "added" came in: 3 - 2
    // + 1 = 2.
    EXPECT_EQ(e.ListenerCount(), 2);
    calls.clear();
    // "first" runs again here, so it removes an id that is already gone, which must do no harm,
    // and adds another "added" listener that stays silent until a later click.
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
    e.RemoveAllListeners();
    e.Invoke();
    EXPECT_EQ(e.ListenerCount(), 0);
}

class UiButtonTest : public uitest::UiFixture {};

// Click reports through its result whether the listeners ran. Either condition alone, not
// interactable or inactive object, must stop it, so the test restores interactable before it hides
// the object.
TEST_F(UiButtonTest, ClickRunsListenersOnlyWhileInteractableAndShown) {
    auto* go = Element("B", nullptr, {0.5f, 0.5f}, {10, 10});
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    EXPECT_TRUE(button->Click());
    button->SetInteractable(false);
    EXPECT_FALSE(button->Click());
    button->SetInteractable(true);
    go->SetActive(false);
    EXPECT_FALSE(button->Click());
    // One of the three calls got through; the two refused ones must not reach the listener.
    EXPECT_EQ(clicks, 1);
}

class UiDrawListTest : public uitest::UiFixture {};

// The tree is laid out on a 720 x 1280 canvas and drawn into a 360 x 640 window, so positions,
// sizes, corner radius and font size all come out halved. The panel comes before its children, and
// the children keep the order in which they were created.
TEST_F(UiDrawListTest, DrawsBackToFrontInWindowPixelsAndSkipsWhatIsHidden) {
    auto* panel = Element("Panel", nullptr, {0.5f, 0.5f}, {400, 300});
    auto* panelImage = panel->AddComponent<Image>();
    panelImage->SetColor({0.2f, 0.3f, 0.4f, 1});
    panelImage->SetCornerRadius(500);  // more than the panel can take
    auto* icon = Element("Icon", panel, {0.5f, 0.5f}, {64, 64});
    icon->AddComponent<Image>()->SetSpriteName("UI_Icon_MusicOn");
    auto* label = Element("Label", panel, {0.5f, 0}, {300, 40});
    auto* text = label->AddComponent<Text>();
    text->SetNumber(-1234);
    text->SetFontSize(30);
    // Two ways of being hidden: this object is inactive as a whole, while "Off" below is active
    // but has its image disabled. Neither may leave a command.
    auto* hidden = Element("Hidden", nullptr, {0.5f, 0.5f}, {10, 10});
    hidden->AddComponent<Image>();
    hidden->SetActive(false);
    auto* off = Element("Off", nullptr, {0.5f, 0.5f}, {10, 10});
    off->AddComponent<Image>()->SetEnabled(false);

    // Changed after the tree is built, which shows that the rectangles follow the screen size at
    // the time the list is built. The fixture's TearDown puts 720 x 1280 back for the next test.
    Canvas::SetScreenSize(360, 640);
    UiEventSystem events(scene);
    UiDrawList list;
    events.BuildDrawList(list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].kind, UiDrawKind::FillRect);
    // The centred panel spans (720 - 400) / 2 = 160 from the left and (1280 - 300) / 2 = 490 from
    // the top; halved, that is 80, 245 and 200 x 150.
    EXPECT_EQ(list[0].rect, (PixelRect{80, 245, 200, 150}));
    // The radius of 500 is cut to half the panel's shorter side: 150 / 2 = 75 window pixels.
    EXPECT_FLOAT_EQ(list[0].cornerRadius, 75);
    EXPECT_EQ(list[0].color, (Color{0.2f, 0.3f, 0.4f, 1}));
    EXPECT_EQ(list[1].kind, UiDrawKind::Image);
    EXPECT_EQ(list[1].sprite, "UI_Icon_MusicOn");
    // The icon shares the panel's centre, 180, 320 in the window; taking off half of its 32 pixels
    // gives 164, 304.
    EXPECT_EQ(list[1].rect, (PixelRect{164, 304, 32, 32}));
    EXPECT_EQ(list[2].kind, UiDrawKind::Text);
    EXPECT_EQ(list[2].text, "-1234");
    EXPECT_FLOAT_EQ(list[2].fontSize, 15);
    EXPECT_EQ(list[2].objectId, label->GetInstanceID());
}

// Writes down what it is asked to paint; knows one sprite.
class RecordingCanvas final : public ICanvas2D {
public:
    std::vector<std::string> calls;
    int width() const override { return 720; }
    int height() const override { return 1280; }
    // Colour and the last argument are left out of the record, so a test on calls says nothing
    // about them. Coordinates are cut to whole numbers.
    void FillRoundedRect(CanvasRect r, float radius, Color, float) override {
        calls.push_back(fmt(r) + " fill r" + std::to_string(static_cast<int>(radius)));
    }
    // Returning false for an unknown sprite, with nothing recorded, is what lets a test see the
    // painter fall back to a fill.
    bool DrawImage(std::string_view sprite, CanvasRect r, Color) override {
        if (sprite != "Coin") return false;
        calls.push_back(fmt(r) + " image " + std::string(sprite));
        return true;
    }
    void DrawText(std::string_view text, float x, float y, float size, Color, TextAlignment) override {
        calls.push_back("text " + std::string(text) + " at " + std::to_string(static_cast<int>(x)) + "," +
                        std::to_string(static_cast<int>(y)) + " size " + std::to_string(static_cast<int>(size)));
    }
    // Records nothing, so text painted with an outline would be absent from calls.
    void DrawTextOutlined(std::string_view, float, float, float, Color, Color, float, TextAlignment) override {}
    float MeasureText(std::string_view, float) const override { return 0; }
    bool SpriteSize(std::string_view, int&, int&) const override { return false; }

private:
    static std::string fmt(CanvasRect r) {
        return std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
               std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height));
    }
};

// Four elements give three calls: the clear-coloured tap area paints nothing, the known sprite
// becomes an image, the unknown one a rounded fill, and the label a text.
TEST_F(UiDrawListTest, PainterMapsCommandsOntoTheCanvas) {
    auto* area = Element("TapArea", nullptr, {0.5f, 0.5f}, {720, 1280});
    area->AddComponent<Image>()->SetColor(Color::Clear());
    // The position places the pivot, which is the centre: a 40 x 40 element centred on 20, 20
    // covers the canvas from 0, 0.
    auto* coin = Element("Coin", nullptr, {0, 0}, {40, 40}, {20, 20});
    coin->AddComponent<Image>()->SetSpriteName("Coin");
    auto* missing = Element("Missing", nullptr, {0, 0}, {40, 40}, {80, 20});
    auto* missingImage = missing->AddComponent<Image>();
    missingImage->SetSpriteName("NoSuchSprite");
    // The radius shows up in the expected "fill r8", which proves that the fallback fill keeps the
    // image's own corners.
    missingImage->SetCornerRadius(8);
    auto* label = Element("Label", nullptr, {0, 0}, {200, 100}, {100, 150});
    auto* text = label->AddComponent<Text>();
    text->SetText("42");
    text->SetFontSize(20);
    text->SetAlign(TextAlignment::Right);
    text->SetVerticalAlign(TextVerticalAlign::Top);

    UiEventSystem events(scene);
    UiDrawList list;
    events.BuildDrawList(list);
    RecordingCanvas canvas2d;
    UiPainter::Paint(list, canvas2d);
    // The label covers 0 to 200 across and 100 to 200 down. Right alignment puts x at its right
    // edge, 200; top alignment puts y at 100 plus half the font size, 110.
    EXPECT_EQ(canvas2d.calls, (std::vector<std::string>{"0,0 40x40 image Coin", "60,0 40x40 fill r8",
                                                        "text 42 at 200,110 size 20"}));
}

// What the renderer may leave the 3D view out for: only an opaque, square-cornered fill hides
// what lies under it whole; a picture, a rounded or see-through panel, or one short of the window
// lets the view show through somewhere.
TEST(UiDrawListCoverTest, OnlyAnOpaqueSquareFillOverTheWholeWindowHidesTheView) {
    const PixelRect window{0, 0, 720, 1280};
    struct Case {
        const char* what;
        UiDrawKind kind;
        std::string_view sprite;
        float alpha, cornerRadius;
        PixelRect rect;
        bool hides;
    };
    const Case cases[] = {
        {"an opaque fill over the window", UiDrawKind::FillRect, "", 1, 0, window, true},
        {"an image without a picture paints as a fill", UiDrawKind::Image, "", 1, 0, window, true},
        {"larger than the window", UiDrawKind::FillRect, "", 1, 0, {-10, -10, 740, 1300}, true},
        {"a picture may have holes", UiDrawKind::Image, "Coin", 1, 0, window, false},
        {"see-through", UiDrawKind::FillRect, "", 0.99f, 0, window, false},
        {"rounded corners show the view", UiDrawKind::FillRect, "", 1, 8, window, false},
        {"a pixel short at the bottom", UiDrawKind::FillRect, "", 1, 0, {0, 0, 720, 1279}, false},
        {"moved off the left edge", UiDrawKind::FillRect, "", 1, 0, {1, 0, 720, 1280}, false},
        {"text never covers", UiDrawKind::Text, "", 1, 0, window, false},
    };
    for (const Case& c : cases) {
        UiDrawList list;
        // Added after the command under test, so a cover taken simply from the last command would
        // be this 50 x 50 rectangle and the covering cases would fail.
        UiDrawCommand small; // a button on top changes nothing
        small.rect = {10, 10, 50, 50};
        small.color = {1, 1, 1, 1};
        UiDrawCommand command;
        command.kind = c.kind;
        command.sprite = c.sprite;
        command.color = {0.2f, 0.4f, 0.7f, c.alpha};
        command.cornerRadius = c.cornerRadius;
        command.rect = c.rect;
        list.Add(command);
        list.Add(small);
        // The cover is copied field by field into ViewEffects, and Covers then compares it with
        // the window. The larger case reaches from -10 to 730 and 1290, past 720 and 1280; the one
        // starting at x = 1 leaves the first column open.
        const PixelRect cover = list.OpaqueCover();
        ViewEffects effects;
        effects.coverX = cover.x;
        effects.coverY = cover.y;
        effects.coverWidth = cover.width;
        effects.coverHeight = cover.height;
        EXPECT_EQ(effects.Covers(720, 1280), c.hides) << c.what;
    }
    EXPECT_FALSE(ViewEffects{}.Covers(720, 1280)) << "nothing painted yet";
}

// A sprite entry may be a bare rect array or an object with a "rect" field; one atlas here uses
// both. A name that is not in the atlas gives a null pointer, not an error.
TEST(UiSpriteAtlasTest, LooksUpSpritesByName) {
    auto atlas = SpriteAtlas::Parse(R"({"name": "ui", "texture": "ui.png", "size": [256, 128],
        "sprites": {"UI_Icon_MusicOn": [0, 0, 64, 64], "UI_Icon_MusicOff": {"rect": [64, 0, 64, 64]}}})");
    EXPECT_EQ(atlas->atlasName(), "ui");
    const Sprite* on = atlas->GetSprite("UI_Icon_MusicOn");
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->texture, "ui.png");
    EXPECT_EQ(atlas->GetSprite("UI_Icon_MusicOff")->x, 64);
    EXPECT_EQ(atlas->GetSprite("UI_Icon_SoundOn"), nullptr);

    // Pictures painted by the front end: names only.
    auto painted = SpriteAtlas::Parse(R"({"sprites": ["UI_Icon_SoundOn", "UI_Icon_SoundOff"]})");
    // The names come back sorted, not in the order of the JSON, where SoundOn stands first.
    EXPECT_EQ(painted->SpriteNames(), (std::vector<std::string>{"UI_Icon_SoundOff", "UI_Icon_SoundOn"}));
    EXPECT_TRUE(painted->GetSprite("UI_Icon_SoundOn")->texture.empty());

    Image image;
    image.SetSprite(painted->GetSprite("UI_Icon_SoundOff"));
    EXPECT_EQ(image.spriteName(), "UI_Icon_SoundOff");
    // Setting a null sprite clears the name that the previous sprite left behind.
    image.SetSprite(nullptr);
    EXPECT_TRUE(image.spriteName().empty());
}

TEST(UiSpriteAtlasTest, ShippedAtlasHasTheSettingsIcons) {
    auto atlas = SpriteAtlas::Load(std::string(QUORVANE_SOURCE_DIR) + "/content/atlas/ui.json");
    for (const char* icon : {"UI_Icon_MusicOn", "UI_Icon_MusicOff", "UI_Icon_SoundOn", "UI_Icon_SoundOff"})
        EXPECT_TRUE(atlas->HasSprite(icon)) << icon;
}

// Each row breaks one rule of the format, and the message must lead with the source name given to
// Parse, followed by the field where there is one. For example, a rect at x = 4 with width 8 ends
// at 12, outside an 8 texel wide texture.
TEST(UiSpriteAtlasTest, MalformedAtlasNamesTheFieldAtFault) {
    struct Row { const char* json; const char* message; };
    const Row rows[] = {
        {"{", "a.json: not valid JSON"},
        {"[]", "a.json: an atlas is a JSON object"},
        {"{}", "a.json: sprites: missing"},
        {R"({"sprites": 3})", "a.json: sprites: an object of name"},
        {R"({"sprites": {"A": [0, 0, 4]}})", "a.json: sprites.A: a rect is [x, y, width, height]"},
        {R"({"sprites": {"A": [0, -1, 4, 4]}})", "a.json: sprites.A: rect values are whole texels"},
        {R"({"sprites": {"A": [0, 0, 0, 4]}})", "a.json: sprites.A: an empty rect"},
        {R"({"size": [8, 8], "sprites": {"A": [4, 4, 8, 4]}})", "a.json: sprites.A: rect reaches outside the 8x8 texture"},
        {R"({"sprites": ["A", "A"]})", "a.json: sprites: 'A' is listed twice"},
        {R"({"sprite": [], "sprites": []})", "a.json: sprite: not a field of an atlas"},
    };
    for (const Row& row : rows) {
        try {
            SpriteAtlas::Parse(row.json, "a.json");
            // Reached when Parse accepted the bad text; without it such a row would pass
            // unnoticed.
            ADD_FAILURE() << row.json;
        } catch (const SpriteAtlasError& e) {
            // Matches the beginning of the message, so its tail may be reworded or carry more
            // detail without breaking the row.
            EXPECT_EQ(std::string(e.what()).rfind(row.message, 0), 0u) << e.what();
        }
    }
    EXPECT_THROW(SpriteAtlas::Load("/nonexistent/ui.json"), SpriteAtlasError);
}

} // namespace
