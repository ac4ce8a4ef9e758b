/*
 * Builds the settings panel and the rate-us prompt from JSON scene text and works them through
 * simulated clicks. The settings panel flips on each SettingEventData and stops game time while
 * open, whereas the prompt follows the status its record carries. The checks compare the order of
 * posted records, the stored preferences, the icon names, the opened links and the analytics
 * events. Both builders run one step and then empty the list of posts, so each test sees only what
 * it caused itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/RateUsEventData.h"
#include "game/core/events/SettingButtonInteractiveEventData.h"
#include "game/ui/RateUsScreenLayer.h"
#include "game/ui/SettingLayerScreen.h"
#include "tests/game/UiMenuFixture.h"

using namespace Quorvane;
using namespace Quorvane::EventBusSystem;
using Lines = std::vector<std::string>;
using uimenutest::kClick;

namespace {

// The panel over the play field, and the settings button of the HUD drawn above it.
std::string SettingsScreen(const std::string& atlas) {
    // The raw string is cut in two to splice in the atlas name. SettingButton is a sibling of
    // Visual and not a child of it, so it can be clicked while the panel is closed; the three
    // other buttons sit under Visual and go away with it.
    return R"({
      "name": "Settings",
      "components": [{"type": "UiRect", "fields": {"stretch": [0, 0, 0, 0]}},
                     {"type": "SettingLayerScreen", "fields": {"_gui": ")" + atlas + R"(", "_settingButton": "SettingButton",
                      "_musicButton": "Visual/MusicButton", "_soundButton": "Visual/SoundButton", "_exitButton": "Visual/ExitButton"}}],
      "children": [
        {"name": "Visual", "components": [{"type": "UiRect", "fields": {"stretch": [0, 0, 0, 0]}}, {"type": "Image"}, {"type": "VisualLink"}],
         "children": [
           {"name": "MusicButton", "components": [{"type": "UiRect", "fields": {"anchor": [0.35, 0.5], "size": [150, 150]}},
                                                  {"type": "Image", "fields": {"sprite": "UI_Icon_MusicOn"}}, {"type": "Button"}]},
           {"name": "SoundButton", "components": [{"type": "UiRect", "fields": {"anchor": [0.65, 0.5], "size": [150, 150]}},
                                                  {"type": "Image", "fields": {"sprite": "UI_Icon_SoundOn"}}, {"type": "Button"}]},
           {"name": "ExitButton", "components": [{"type": "UiRect", "fields": {"anchor": [0.5, 0.7], "size": [300, 120]}},
                                                 {"type": "Image"}, {"type": "Button"}]}
         ]},
        {"name": "SettingButton", "components": [{"type": "UiRect", "fields": {"anchor": [0.9, 0.05], "size": [100, 100]}},
                                                 {"type": "Image"}, {"type": "Button"}]}
      ]
    })";
}

class UiSettingsTest : public uimenutest::UiMenuFixture {
protected:
    // The atlas and its record are written after the base set-up and before any screen is built,
    // because the screen's _gui field names that record.
    void SetUp() override {
        UiMenuFixture::SetUp();
        Write("atlas/ui.json", R"({"name": "ui", "sprites": ["UI_Icon_MusicOn", "UI_Icon_MusicOff", "UI_Icon_SoundOn", "UI_Icon_SoundOff"]})");
        WriteRecord("UiAtlas", R"({"type": "SpriteAtlas", "fields": {"source": "atlas/ui.json"}})");
    }
    // The step lets the panel run its set-up, which leaves it closed. Another atlas name can be
    // passed to test missing icons.
    UI::SettingLayerScreen* MakeSettings(const std::string& atlas = "UiAtlas") {
        engine::GameObject* root = Build(SettingsScreen(atlas));
        Step();
        posts.clear();
        return root->GetComponent<UI::SettingLayerScreen>();
    }
    std::string Icon(const char* button) const { return scene.Find(button, true)->GetComponent<engine::Image>()->spriteName(); }
};

TEST_F(UiSettingsTest, OpeningStopsTheGameAndTheSettingsButtonStartsItAgain) {
    UI::SettingLayerScreen* settings = MakeSettings();
    EXPECT_FALSE(settings->IsOpen());
    // A few frames run first so that the snapshots below are taken from a game already in motion.
    Step(5);
    const double time = engine::Time::time;
    const long long steps = scene.FixedStepCount();

    ASSERT_TRUE(events.ClickObject("SettingButton"));
    // Here the panel's record goes out before the click sound; the exit button posts them the
    // other way round.
    EXPECT_EQ(posts, (Lines{"SettingEventData", kClick}));
    EXPECT_TRUE(settings->IsOpen());
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    Step(30);
    EXPECT_EQ(engine::Time::time, time) << "game time stands still";
    EXPECT_EQ(scene.FixedStepCount(), steps) << "no physics step runs";

    // The same button closes the panel, since its record flips the state. Were clicks tied to game
    // time, an open panel could never be left.
    ASSERT_TRUE(events.ClickObject("SettingButton")) << "clicks do not depend on the time scale";
    EXPECT_FALSE(settings->IsOpen());
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    Step();
    EXPECT_GT(engine::Time::time, time);
    // One frame gives exactly one physics step. The 30 frames spent paused add no backlog to be
    // caught up, which would make the count jump.
    EXPECT_EQ(scene.FixedStepCount(), steps + 1) << "the run goes on from where it stood";
}

// The click is posted after the switch is applied: heard when the sound has just come on, not when
// it has just gone off.
TEST_F(UiSettingsTest, EachSwitchFlipsItsStoredSettingAndShowsItAsAnIcon) {
    struct Case {
        const char* button;
        const char* key;
        GameSettings setting;
        const char* onIcon;
        const char* offIcon;
    };
    // Each row pairs a button with its preference key, its profile setting and its two icons, so
    // both switches go through the same checks.
    const Case cases[] = {{"MusicButton", "GameMusic", GameSettings::Music, "UI_Icon_MusicOn", "UI_Icon_MusicOff"},
                          {"SoundButton", "GameSound", GameSettings::Sound, "UI_Icon_SoundOn", "UI_Icon_SoundOff"}};
    MakeSettings();
    ASSERT_TRUE(events.ClickObject("SettingButton"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // What the switch holds at the moment each click sound is posted.
        std::vector<bool> onAtClick;
        // The observer reads the profile while the post is going on, which shows whether the
        // switch was applied before the click sound. The list is new for each case, so the
        // observer is set again to fill that one.
        EventBus::Instance().SetPostObserver([&](const IEventHolder& h) {
            if (h.TypeName() == "PlayerSoundEffectsEventData") onAtClick.push_back(profile().CheckGameSettings(c.setting));
        });
        // Nothing has been stored for the switch yet, and it shows as on.
        ASSERT_EQ(Icon(c.button), c.onIcon);

        ASSERT_TRUE(events.ClickObject(c.button));
        EXPECT_EQ(engine::PlayerPrefs::GetInt(c.key), 0);
        EXPECT_EQ(Icon(c.button), c.offIcon);
        ASSERT_TRUE(events.ClickObject(c.button));
        EXPECT_EQ(engine::PlayerPrefs::GetInt(c.key), 1);
        EXPECT_EQ(Icon(c.button), c.onIcon);
        // The first click has already switched the setting off when its sound is posted, giving
        // false; the second has switched it on again, giving true. Posting before the change would
        // give the reverse.
        EXPECT_EQ(onAtClick, (std::vector<bool>{false, true}));
    }
}

TEST_F(UiSettingsTest, OpeningShowsTheStoredSwitches) {
    UI::SettingLayerScreen* settings = MakeSettings();
    // The preference is written behind the panel's back after its set-up, so the right icon can
    // only come from reading the settings again on opening. Sound has no stored value and keeps
    // its on icon.
    engine::PlayerPrefs::SetInt("GameMusic", 0);
    Post(SettingEventData{});
    ASSERT_TRUE(settings->IsOpen());
    EXPECT_EQ(Icon("MusicButton"), "UI_Icon_MusicOff");
    EXPECT_EQ(Icon("SoundButton"), "UI_Icon_SoundOn");
}

TEST_F(UiSettingsTest, WhileHeldOffTheSettingsButtonCannotOpenThePanel) {
    UI::SettingLayerScreen* settings = MakeSettings();
    Post(SettingButtonInteractiveEventData(ObjectStatus::Disable));
    // The click itself is refused, so no SettingEventData goes out and time keeps running.
    EXPECT_FALSE(events.ClickObject("SettingButton"));
    EXPECT_FALSE(settings->IsOpen());
    EXPECT_EQ(engine::Time::timeScale, 1.0f);

    Post(SettingButtonInteractiveEventData(ObjectStatus::Enable));
    EXPECT_TRUE(events.ClickObject("SettingButton"));
    EXPECT_TRUE(settings->IsOpen());
}

TEST_F(UiSettingsTest, ExitClosesThePanelRestartsTimeAndLeavesForTheStartScreen) {
    UI::SettingLayerScreen* settings = MakeSettings();
    ASSERT_TRUE(events.ClickObject("SettingButton"));
    // Drops the records from opening, so the list below holds the exit click alone.
    posts.clear();
    ASSERT_TRUE(events.ClickObject("ExitButton"));
    // The panel closes through the same SettingEventData as the settings button uses, and that is
    // what restores the time scale before the start screen is enabled. The player is stopped last.
    EXPECT_EQ(posts, (Lines{kClick, "SettingEventData", R"(StartScreenEventData {"objectStatus":"Enable"})", "PlayerStopMoveEventData"}));
    EXPECT_FALSE(settings->IsOpen());
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

TEST_F(UiSettingsTest, AnIconMissingFromTheAtlasLeavesTheButtonAsItWas) {
    // Only the sound-off icon is left out. Opening the panel needs just the two on icons, so the
    // gap is met when the sound is switched off.
    Write("atlas/sparse.json", R"({"name": "sparse", "sprites": ["UI_Icon_MusicOn", "UI_Icon_MusicOff", "UI_Icon_SoundOn"]})");
    WriteRecord("SparseAtlas", R"({"type": "SpriteAtlas", "fields": {"source": "atlas/sparse.json"}})");
    MakeSettings("SparseAtlas");
    ASSERT_TRUE(events.ClickObject("SettingButton"));
    ASSERT_TRUE(events.ClickObject("SoundButton"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GameSound"), 0) << "the switch works all the same";
    EXPECT_EQ(Icon("SoundButton"), "UI_Icon_SoundOn");
    // Exactly one warning: neither opening the panel nor the icons that were found add to it.
    EXPECT_EQ(warnings, (Lines{"the settings screen's atlas has no icon 'UI_Icon_SoundOff'"}));
}

// Both buttons lie under the marked Visual object, so closing the prompt takes them out of reach
// of clicks.
const char* kRateUs = R"({
  "name": "RateUs",
  "components": [{"type": "UiRect", "fields": {"stretch": [0, 0, 0, 0]}},
                 {"type": "RateUsScreenLayer", "fields": {"_rateButton": "Visual/RateButton", "_closeButton": "Visual/CloseButton"}}],
  "children": [
    {"name": "Visual", "components": [{"type": "UiRect", "fields": {"stretch": [0, 0, 0, 0]}}, {"type": "Image"}, {"type": "VisualLink"}],
     "children": [
       {"name": "RateButton", "components": [{"type": "UiRect", "fields": {"anchor": [0.5, 0.5], "size": [300, 120]}}, {"type": "Image"}, {"type": "Button"}]},
       {"name": "CloseButton", "components": [{"type": "UiRect", "fields": {"anchor": [0.5, 0.7], "size": [300, 120]}}, {"type": "Image"}, {"type": "Button"}]}
     ]}
  ]
})";

class UiRateUsTest : public uimenutest::UiMenuFixture {
protected:
    // Emptying posts here keeps records from set-up out of the comparisons; the tests open the
    // prompt themselves.
    UI::RateUsScreenLayer* MakePrompt() {
        engine::GameObject* root = Build(kRateUs);
        Step();
        posts.clear();
        return root->GetComponent<UI::RateUsScreenLayer>();
    }
};

TEST_F(UiRateUsTest, TheStoreLinkIsTheMarketPrefixFollowedByThePackageIdentifier) {
    EXPECT_EQ(std::string(UI::RateUsScreenLayer::StorePage), std::string("market://details?id=") + QUORVANE_PACKAGE_ID);
    // The first check would also hold for an empty identifier, with a link that leads to no
    // package, so emptiness is checked on its own.
    EXPECT_FALSE(std::string_view(QUORVANE_PACKAGE_ID).empty());
}

TEST_F(UiRateUsTest, RateOpensTheStorePageAndClosesThePrompt) {
    UI::RateUsScreenLayer* prompt = MakePrompt();
    EXPECT_FALSE(prompt->IsOpen());
    Post(RateUsEventData(ObjectStatus::Enable));
    ASSERT_TRUE(prompt->IsOpen());

    // Removes the Enable record that opened the prompt.
    posts.clear();
    ASSERT_TRUE(events.ClickObject("RateButton"));
    EXPECT_EQ(links->Opened(), (Lines{std::string(UI::RateUsScreenLayer::StorePage)}));
    EXPECT_EQ(analytics->Events(), (Lines{"click_rate_us"}));
    // The prompt closes by posting Disable to itself over the event bus. Unlike the settings
    // buttons, this click posts no sound record.
    EXPECT_EQ(posts, (Lines{R"(RateUsEventData {"status":"Disable"})"}));
    EXPECT_FALSE(prompt->IsOpen());
}

TEST_F(UiRateUsTest, CloseDismissesThePromptWithoutOpeningAnything) {
    UI::RateUsScreenLayer* prompt = MakePrompt();
    Post(RateUsEventData(ObjectStatus::Enable));
    ASSERT_TRUE(events.ClickObject("CloseButton"));
    // Closing reports its own analytics event, but the store page stays unopened.
    EXPECT_TRUE(links->Opened().empty());
    EXPECT_EQ(analytics->Events(), (Lines{"close_rate_us"}));
    EXPECT_FALSE(prompt->IsOpen());
    // With the prompt closed, its rate button no longer takes a click.
    EXPECT_FALSE(events.ClickObject("RateButton"));
}

} // namespace
