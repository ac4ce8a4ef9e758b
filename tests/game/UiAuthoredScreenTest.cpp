/*
 * Builds a small interface from a JSON template and drives it with one simulated click. The
 * fixture registers the engine, core and game component types first, so that the type names in the
 * template can be resolved, and records the type name of what is posted on the event bus. The test
 * then follows the click through the bus to the two screens, which swap their open states, and
 * ends with a coin post that has to reach a text label.
 */
#include <gtest/gtest.h>

#include "engine/content/Instantiate.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiRegistration.h"
#include "game/core/CoreRegistration.h"
#include "game/core/EventBus.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/ShowCoinsUIEventData.h"
#include "game/ui/InfoPanelScreen.h"
#include "game/ui/LoadScreen.h"
#include "game/ui/UiRegistration.h"
#include "tests/engine/ContentFixture.h"
#include "tests/support/TestServices.h"

using namespace Quorvane;

namespace {

class UiAuthoredScreenTest : public ContentFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because the registrations below write into the registry it
        // provides.
        ContentFixture::SetUp();
        engine::RegisterUiComponents(registry);
        GameCore::RegisterCoreComponents(registry);
        UI::RegisterUiTypes(registry);
        engine::Canvas::SetScreenSize(720, 1280);
        // The observer keeps a bare pointer to this fixture and appends to its list, so it must
        // not be called after the fixture is destroyed.
        EventBusSystem::EventBus::Instance().SetPostObserver(
            [this](const EventBusSystem::IEventHolder& h) { posts.emplace_back(h.TypeName()); });
    }
    void TearDown() override {
        // The game is reset while the content fixture is still up, the reverse of the set-up
        // order.
        testsupport::TestServices::ResetGame();
        ContentFixture::TearDown();
    }
    engine::Scene scene;
    std::vector<std::string> posts;
    testsupport::TestServices services;
};

// The load screen as a scene file writes it: the start button starts the run, the load screen goes
// and the info panel comes up.
TEST_F(UiAuthoredScreenTest, LoadScreenStartButtonStartsTheFirstRun) {
    WriteTemplate("Ui", R"({
      "name": "Ui",
      "components": [{"type": "Canvas"}],
      "children": [
        {"name": "LoadScreen", "components": [{"type": "LoadScreen"}], "children": [
          {"name": "Visual", "components": [{"type": "UiRect", "fields": {"stretch": [0, 0, 0, 0]}},
                                            {"type": "Image", "fields": {"color": [0.1, 0.2, 0.4, 1]}},
                                            {"type": "VisualLink"}],
           "children": [
             {"name": "StartButton", "components": [
               {"type": "UiRect", "fields": {"anchor": [0.5, 0.75], "size": [320, 120]}},
               {"type": "Image", "fields": {"cornerRadius": 40}},
               {"type": "StartButton"}]}
           ]}
        ]},
        {"name": "InfoPanel", "components": [{"type": "InfoPanelScreen"}], "children": [
          {"name": "Visual", "components": [{"type": "UiRect", "fields": {"anchor": [0.5, 0.3], "size": [600, 300]}},
                                            {"type": "Image"}, {"type": "VisualLink"}]}
        ]},
        {"name": "CoinsLabel", "components": [{"type": "UiRect"}, {"type": "Text", "fields": {"text": "0"}}, {"type": "Coins"}]}
      ]
    })");
    engine::Instantiate(*engine::ResourcesStore::LoadTemplate("Ui"));
    scene.Tick(1 / 60.0f);
    auto* load = scene.FindObjectOfType<UI::LoadScreen>();
    auto* info = scene.FindObjectOfType<UI::InfoPanelScreen>();
    // Both pointers are dereferenced below, so a missing screen has to stop the test here.
    ASSERT_TRUE(load && info);
    EXPECT_TRUE(load->IsOpen());
    EXPECT_FALSE(info->IsOpen());

    engine::UiEventSystem events(scene);
    ASSERT_TRUE(events.ClickObject("StartButton"));
    // Comparing whole vectors pins the order and the number of posts as well: one extra record,
    // such as a click sound, would fail it.
    EXPECT_EQ(posts, (std::vector<std::string>{"StartGameFadeScreenEventData", "InfoPanelEventData"}));
    EXPECT_FALSE(load->IsOpen());
    EXPECT_TRUE(info->IsOpen());
    EXPECT_FALSE(events.ClickObject("StartButton")) << "gone with the load screen";

    // The label is authored as "0", so reading "12" proves that the record reached the label and
    // replaced its text.
    EventBusSystem::Post(EventBusSystem::ShowCoinsUIEventData(12));
    EXPECT_EQ(scene.Find("CoinsLabel")->GetComponent<engine::Text>()->text(), "12");
}

} // namespace
