/*
 * Checks the scene a launched game builds: which button objects exist, which screens are open at
 * the start, and whether the buttons' resolved rectangles fit the canvas. Each test calls Launch
 * and steps one frame before it looks. Only the second one goes on from there, clicking into a run
 * and following it through the fixture's list of posts. Screens are found by type and buttons by
 * object name, so renaming a listed button fails the first test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiLayout.h"
#include "game/ui/CheatButton.h"
#include "game/ui/DefeatPanelScreen.h"
#include "game/ui/FreeCoinScreenLayer.h"
#include "game/ui/InfoPanelScreen.h"
#include "game/ui/LoadScreen.h"
#include "game/ui/NoCoinsPanelScreen.h"
#include "game/ui/RateUsScreenLayer.h"
#include "game/ui/SettingLayerScreen.h"
#include "game/ui/StartScreen.h"
#include "tests/scenario/UiScenarioFixture.h"

using namespace Quorvane;

namespace {

class UiSceneTest : public uiscenario::UiScenarioFixture {};

// Input scripts and the keyboard reach the buttons by these names, so each must be there once.
TEST_F(UiSceneTest, EveryButtonAScriptCanClickIsInTheSceneOnce) {
    Launch();
    Frames(1);
    const std::vector<std::string> names = {
        "StartButton", "PlayButton", "BuyCharacterButton", "LeftButton", "RightButton", "ReturnButton", "PlayForCoinsButton",
        "PlayForAdsButton", "ConfirmTapButton", "FreeCoinButton", "SettingButton", "MusicButton", "SoundButton", "ExitButton",
        "RateButton", "CloseButton", "InputArea"};
    for (const std::string& name : names) {
        int found = 0;
        // Each match adds 0 or 1. An object already marked destroyed does not count, so one live
        // and one destroyed object of the same name still give 1.
        for (engine::GameObject* go : scene().objects()) found += go->name() == name && !go->IsDestroyed();
        EXPECT_EQ(found, 1) << name;
    }
    engine::GameObject* cheat = scene().Find("CheatButton", true);
    // Compared as two booleans, so the test fails when the button is missing from a build that
    // should have it as well as when it turns up in one that should not.
    EXPECT_EQ(cheat != nullptr, UI::CheatButton::Available) << "the cheat button is in debug builds only";
}

// At start-up only the load screen is up; every other screen is closed, and its first press starts
// the run: the load screen goes and the white fade covers the tower until the run starts.
TEST_F(UiSceneTest, OnlyTheLoadScreenIsUpAtStartAndItsButtonStartsTheRun) {
    Launch();
    Frames(1);
    EXPECT_TRUE(scene().FindObjectOfType<UI::LoadScreen>()->IsOpen());
    EXPECT_FALSE(scene().FindObjectOfType<UI::StartScreen>()->IsOpen());
    EXPECT_FALSE(scene().FindObjectOfType<UI::DefeatPanelScreen>()->IsOpen());
    EXPECT_FALSE(scene().FindObjectOfType<UI::FreeCoinScreenLayer>(true)->IsOpen());
    EXPECT_FALSE(scene().FindObjectOfType<UI::SettingLayerScreen>()->IsOpen());
    EXPECT_FALSE(scene().FindObjectOfType<UI::RateUsScreenLayer>()->IsOpen());
    EXPECT_FALSE(scene().FindObjectOfType<UI::InfoPanelScreen>()->IsOpen());
    EXPECT_FALSE(scene().FindObjectOfType<UI::NoCoinsPanelScreen>()->IsOpen());
    for (const char* hidden : {"PlayButton", "ReturnButton", "PlayForCoinsButton", "FreeCoinButton", "MusicButton", "RateButton",
                               "ConfirmTapButton"})
        EXPECT_FALSE(Click(hidden)) << hidden << " is not on the screen";
    EXPECT_FALSE(Tap()) << "no tap before the first run";

    // The number of posts before the click is the index of the first post the click can cause. The
    // wait below starts from it.
    const std::size_t mark = posts.size();
    ASSERT_TRUE(Click("StartButton"));
    EXPECT_FALSE(scene().FindObjectOfType<UI::LoadScreen>()->IsOpen());
    EXPECT_TRUE(scene().FindObjectOfType<UI::InfoPanelScreen>()->IsOpen());
    EXPECT_TRUE(Shown("StartGameFade"));
    EXPECT_FALSE(Click("SettingButton")) << "held off during the fade";
    ASSERT_TRUE(RunUntilPosted("StartGameEventData", 3, mark));
    EXPECT_FALSE(scene().Find("StartGameFade")->GetComponent<engine::Image>()->IsEnabled()) << "the fade has cleared";
    EXPECT_TRUE(Click("SettingButton")) << "back once the run has started";
}

// Every screen is drawn: each button a script can click lies inside the canvas, at its reference size.
TEST_F(UiSceneTest, EveryButtonLiesInsideTheScreen) {
    Launch();
    Frames(1);
    for (engine::GameObject* go : scene().objects()) {
        // Either component makes an object a button here, so those that carry only one of the two
        // are measured as well.
        const bool isButton = go->GetComponent<engine::Button>() || go->GetComponent<UI::SimpleButton>();
        if (!isButton || go->IsDestroyed()) continue;
        // Laid out as if everything were shown.
        std::vector<engine::GameObject*> hidden;
        // activeSelf tells only an object's own flag, so the walk goes on up to the root and
        // collects every switched-off ancestor, not just the nearest.
        for (engine::Transform* t = &go->transform(); t; t = t->parent())
            if (!t->gameObject().activeSelf()) hidden.push_back(&t->gameObject());
        for (engine::GameObject* h : hidden) h->SetActive(true);
        engine::UiNode node;
        ASSERT_TRUE(engine::UiLayout::Resolve(*go, node)) << go->name();
        EXPECT_GE(node.rect.x, 0) << go->name();
        EXPECT_GE(node.rect.y, 0) << go->name();
        // The half unit gives slack on the far edges: a right edge at 720.4 passes and one at 721
        // does not. The near edges get none.
        EXPECT_LE(node.rect.xMax(), 720.5f) << go->name();
        EXPECT_LE(node.rect.yMax(), 1280.5f) << go->name();
        EXPECT_GE(node.rect.width, 60) << go->name() << " is big enough for a finger";
        EXPECT_GE(node.rect.height, 56) << go->name() << " is big enough for a finger";
        // Switches off exactly what was switched on, outermost object first, so the next button is
        // measured from the scene as it was launched.
        for (auto it = hidden.rbegin(); it != hidden.rend(); ++it) (*it)->SetActive(false);
    }
}

} // namespace
