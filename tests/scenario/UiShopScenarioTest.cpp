/*
 * Plays the start screen's character shop through the headless game: browsing, refused and paid
 * unlocks, and the choice surviving a relaunch. The shop is reached by starting and losing a run,
 * so each test launches, calls ToTheStartScreen and then presses buttons. Results are read from
 * three sides: what the scene shows, what the store holds, and which records were posted. A test
 * that needs coins seeds the store before Launch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/links/VisualLink.h"
#include "game/ui/NoCoinsPanelScreen.h"
#include "game/ui/StartScreen.h"
#include "tests/scenario/UiScenarioFixture.h"

using namespace Quorvane;

namespace {

// The order is the shop's own index: 0 is Archer, 1 Mage, 7 Joker. Sprite names are built from
// these entries, and kShownNames must stay parallel: at index 3 the picture is Character_Pharaon
// while the label reads Pharaoh.
const std::vector<std::string> kCharacters = {"Archer", "Mage", "Gladiator", "Pharaon", "Pirate", "Jack", "Sparck", "Joker"};
// What the shop calls them: the content's display names, where the identifiers above stay in code.
const std::vector<std::string> kShownNames = {"Archer", "Mage", "Gladiator", "Pharaoh", "Pirate", "Jack", "Spark", "Joker"};

// The helpers look their objects up in the current scene on every call and keep no pointers, so
// they still work after a test has replaced the app with a second launch.
class UiShopScenarioTest : public uiscenario::UiScenarioFixture {
protected:
    UI::StartScreen* Shop() { return scene().FindObjectOfType<UI::StartScreen>(); }
    engine::Image* Picture() { return scene().Find("Picture", true)->GetComponent<engine::Image>(); }
    // A locked character is the same sprite tinted opaque black, so the tint alone tells locked
    // from owned.
    bool ShowsLocked() { return Picture()->color() == engine::Color{0, 0, 0, 1}; }
    std::string Text(const char* name) { return scene().Find(name, true)->GetComponent<engine::Text>()->text(); }
    bool Dimmed(const char* arrow) {
        return scene().Find(arrow, true)->GetComponent<engine::Image>()->color() == UI::StartScreen::ArrowDimColor;
    }
    // A first run, lost, and back to the start screen.
    void ToTheStartScreen() {
        // A failed ASSERT inside a helper only returns from that helper; the wrapper makes this
        // one stop too, instead of pressing buttons on the wrong screen.
        ASSERT_NO_FATAL_FAILURE(StartFirstRun());
        ASSERT_NO_FATAL_FAILURE(RunToDefeat());
        ASSERT_TRUE(Press("ReturnButton"));
        ASSERT_TRUE(Shop()->IsOpen());
    }
    // The model the player wears: the one child of its model anchor.
    std::string Worn() {
        auto* anchor = Player()->gameObject().GetComponentInChildren<Links::VisualLink>(true);
        // Anything but exactly one model gives "?", which matches no skin name, so an old model
        // left beside the new one fails the comparison as well.
        if (!anchor || anchor->transform().childCount() != 1) return "?";
        return anchor->transform().children()[0]->gameObject().name();
    }
};

// Both ways to the ends: each step shows the next picture and names it, locked ones as silhouettes
// with the buy button and the coins still missing; past either end the shop stays put.
TEST_F(UiShopScenarioTest, BrowsingTheShopBothWaysStopsAtItsEnds) {
    Launch();
    ASSERT_NO_FATAL_FAILURE(ToTheStartScreen());
    EXPECT_EQ(Picture()->spriteName(), "Character_Archer");
    EXPECT_EQ(Text("CharacterName"), "Archer");
    EXPECT_TRUE(Dimmed("LeftButton")) << "nothing lies left of the first";
    EXPECT_FALSE(Dimmed("RightButton"));
    EXPECT_FALSE(ShowsLocked());
    EXPECT_FALSE(Shown("CoinsMissing")) << "nothing is missing for a character one has";
    ASSERT_TRUE(Press("LeftButton"));
    EXPECT_EQ(Shop()->CurrentCharacterIndex(), 0);

    for (std::size_t i = 1; i < kCharacters.size(); ++i) {
        ASSERT_TRUE(Press("RightButton"));
        EXPECT_EQ(Picture()->spriteName(), "Character_" + kCharacters[i]);
        EXPECT_TRUE(ShowsLocked());
        EXPECT_TRUE(Shown("BuyCharacterButton"));
        EXPECT_FALSE(Shown("PlayButton"));
        EXPECT_TRUE(Shown("Price"));
        EXPECT_EQ(Text("CharacterName"), kShownNames[i]);
        EXPECT_FALSE(Dimmed("LeftButton"));
        // The right arrow dims only on the last step, where i is 7 and 7 + 1 equals the 8
        // characters.
        EXPECT_EQ(Dimmed("RightButton"), i + 1 == kCharacters.size());
        EXPECT_TRUE(Shown("CoinsMissing"));
        EXPECT_EQ(Text("CoinsMissing"), fmt::format("{} more coins to unlock", std::stoi(Text("PriceValue")) - Coins()));
    }
    ASSERT_TRUE(Press("RightButton"));
    EXPECT_EQ(Shop()->CurrentCharacterIndex(), 7);
    EXPECT_EQ(Picture()->spriteName(), "Character_Joker");

    for (int i = 6; i >= 0; --i) {
        ASSERT_TRUE(Press("LeftButton"));
        EXPECT_EQ(Shop()->CurrentCharacterIndex(), i);
    }
    ASSERT_TRUE(Press("LeftButton"));
    EXPECT_EQ(Shop()->CurrentCharacterIndex(), 0);
    EXPECT_FALSE(ShowsLocked());
    EXPECT_TRUE(Shown("PlayButton"));
    // Presses past an end are posted too: 1 left at the start, 7 right, 1 right past the end, 7
    // left and 1 left past the start make 17.
    EXPECT_EQ(CountOf("CharacterChangeEventData"), 17);
}

// Too few coins for the gladiator: the popup and nothing else, and the shop says what is missing.
// Enough for the mage: bought, with a moment of its own, and the next run dresses the player in the
// mage.
TEST_F(UiShopScenarioTest, BuyingWithAndWithoutTheCoinsThenPlayingWithTheNewCharacter) {
    Seed([](engine::SqliteKeyValueStore& store) { store.SetInt("Coins", 260); });
    Launch();
    ASSERT_NO_FATAL_FAILURE(ToTheStartScreen());
    const int coins = Coins();
    // The run may have added to the 260 seeded coins. These bounds keep the mage (200) affordable
    // and the gladiator (350) out of reach; with exactly 260, the gladiator lacks 90 and buying
    // the mage leaves 60.
    ASSERT_GE(coins, 200);
    ASSERT_LT(coins, 350);
    ASSERT_EQ(Worn(), "Skin_Archer");

    ASSERT_TRUE(Press("RightButton"));
    ASSERT_TRUE(Press("RightButton"));
    ASSERT_EQ(Picture()->spriteName(), "Character_Gladiator");
    EXPECT_EQ(Text("CoinsMissing"), fmt::format("{} more coins to unlock", 350 - coins));
    // Counting from this mark leaves out whatever the run before the shop posted.
    std::size_t mark = posts.size();
    ASSERT_TRUE(Press("BuyCharacterButton"));
    EXPECT_EQ(CountOf("NoCoinPopupEventData", mark), 1);
    EXPECT_EQ(CountOf("CoinEventData", mark), 0);
    EXPECT_TRUE(scene().FindObjectOfType<UI::NoCoinsPanelScreen>()->IsOpen());
    EXPECT_FALSE(Click("PlayButton")) << "the popup covers the shop";
    ASSERT_TRUE(Click("ConfirmTapButton"));
    EXPECT_TRUE(ShowsLocked());
    EXPECT_EQ(Coins(), coins);

    ASSERT_TRUE(Press("LeftButton"));
    ASSERT_EQ(Picture()->spriteName(), "Character_Mage");
    EXPECT_EQ(Text("CoinsMissing"), "You have the coins: unlock it!");
    EXPECT_FALSE(Shown("UnlockBanner"));
    mark = posts.size();
    ASSERT_TRUE(Press("BuyCharacterButton"));
    EXPECT_TRUE(Shown("UnlockBanner")) << "an unlock has its moment";
    EXPECT_TRUE(Shop()->IsShowingUnlock());
    // Press has already run 20 frames with the banner still up; 90 more bring it to 110 frames, a
    // little under two seconds, by which time it must be gone.
    Frames(90);
    EXPECT_FALSE(Shown("UnlockBanner")) << "and the moment passes";
    EXPECT_FALSE(Shop()->IsShowingUnlock());
    EXPECT_FALSE(Shown("CoinsMissing"));
    EXPECT_EQ(Coins(), coins - 200);
    EXPECT_NE(IndexOf("CoinEventData", mark), SIZE_MAX);
    EXPECT_EQ(posts[IndexOf("CoinEventData", mark)].fields["value"], -200);
    EXPECT_FALSE(ShowsLocked());
    EXPECT_TRUE(Shown("PlayButton"));
    EXPECT_FALSE(Shown("BuyCharacterButton"));

    mark = posts.size();
    ASSERT_TRUE(Press("PlayButton"));
    EXPECT_FALSE(Shop()->IsOpen());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LastIndex"), 1);
    EXPECT_LT(IndexOf("StartScreenEventData", mark), IndexOf("StartGameFadeScreenEventData", mark));
    EXPECT_EQ(Storeys(), 8u);
    EXPECT_EQ(Worn(), "Skin_Mage") << "the new character dresses the player";
    // Searching from the mark matters because Press has already run 20 frames: a start posted
    // during them still counts.
    ASSERT_TRUE(RunUntilPosted("StartGameEventData", 3, mark));
    EXPECT_TRUE(Player()->IsCanMove());
    EXPECT_EQ(Worn(), "Skin_Mage");
}

// The character chosen stays chosen: a new launch shows it and dresses the player in it.
TEST_F(UiShopScenarioTest, TheChosenCharacterIsKeptAcrossLaunches) {
    Seed([](engine::SqliteKeyValueStore& store) { store.SetInt("Coins", 400); });
    Launch();
    ASSERT_NO_FATAL_FAILURE(ToTheStartScreen());
    ASSERT_TRUE(Press("RightButton"));
    ASSERT_TRUE(Press("BuyCharacterButton"));
    ASSERT_TRUE(Press("PlayButton"));
    // The game goes before the process state is reset, the same order as in TearDown, but the data
    // folder stays, so the second launch reads what the first one stored.
    app.reset();
    ResetProcess();
    posts.clear();

    Launch();
    ASSERT_NO_FATAL_FAILURE(StartFirstRun());
    EXPECT_EQ(Worn(), "Skin_Mage");
    ASSERT_NO_FATAL_FAILURE(RunToDefeat());
    ASSERT_TRUE(Press("ReturnButton"));
    EXPECT_EQ(Shop()->CurrentCharacterIndex(), 1);
    EXPECT_EQ(Picture()->spriteName(), "Character_Mage");
    EXPECT_FALSE(ShowsLocked());
}

} // namespace
