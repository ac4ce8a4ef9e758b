/*
 * Exercises the start screen as a character shop, and the table behind it, through the same events
 * and button presses the game uses. Each shop test writes an eight-character table, builds the
 * screen from a template, then compares the recorded posts, the stored coins and a one-line
 * summary of what is displayed. Order matters in these tests: the table must exist before the
 * screen is built, and posts are cleared just before the action under test so that set-up posts do
 * not mix in. The table tests at the end load records directly, without a screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/content/ContentError.h"
#include "engine/content/ResourcesStore.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/CharacterChangeEventData.h"
#include "game/core/events/CoinEventData.h"
#include "game/core/events/StartScreenEventData.h"
#include "game/ui/CharacterImageData.h"
#include "game/ui/StartScreen.h"
#include "tests/engine/RefusingStoreFixture.h"
#include "tests/game/UiMenuFixture.h"

using namespace Quorvane;
using namespace Quorvane::EventBusSystem;
using Lines = std::vector<std::string>;
using uimenutest::kClick;

namespace {

// Eight characters: character i costs 100 * i, its picture is "Hero<i>", placed i units right and
// drawn at scale 1 + i / 10.
std::string ShopTable() {
    // For i = 3 the item has picture Hero3, offset [3, 0, 0], scale [1.3, 1.3, 1] and cost 300.
    // Every value depends on the index, so a display that mixes two characters cannot match Locked
    // or Unlocked. Character 0 costs nothing.
    std::string items;
    for (int i = 0; i < 8; ++i)
        items += fmt::format(R"({}{{"imageOffset": [{}, 0, 0], "imageScale": [{}, {}, 1], "characterImage": "Hero{}", "unlockCost": {}}})",
                             i ? ", " : "", i, 1 + i / 10.0, 1 + i / 10.0, i, 100 * i);
    return R"({"type": "CharacterImageData", "fields": {"_characterItems": [)" + items + "]}}";
}

// PlayButton and BuyCharacterButton share the same anchor and size, so the screen has to keep one
// of them hidden at a time. StillButton leaves `_direction` out on purpose, to cover a button with
// no direction. The cost starts as "?", so a price in Display shows that the screen filled it in.
const char* kStartScreen = R"({
  "name": "StartScreen",
  "components": [{"type": "UiRect", "fields": {"stretch": [0, 0, 0, 0]}},
                 {"type": "StartScreen", "fields": {"_characterImageData": "Shop"}}],
  "children": [
    {"name": "Visual", "components": [{"type": "UiRect", "fields": {"stretch": [0, 0, 0, 0]}}, {"type": "Image"}, {"type": "VisualLink"}],
     "children": [
       {"name": "Picture", "components": [{"type": "UiRect", "fields": {"anchor": [0.5, 0.4], "size": [400, 400]}},
                                          {"type": "Image", "fields": {"raycastTarget": false}}, {"type": "CharacterIconLinks"}]},
       {"name": "Cost", "components": [{"type": "UiRect", "fields": {"anchor": [0.5, 0.65], "size": [300, 80]}}, {"type": "CharacterCostLink"}],
        "children": [{"name": "CostText", "components": [{"type": "UiRect", "fields": {"stretch": [0, 0, 0, 0]}}, {"type": "Text", "fields": {"text": "?"}}]}]},
       {"name": "LeftButton", "components": [{"type": "UiRect", "fields": {"anchor": [0.15, 0.4], "size": [120, 120]}}, {"type": "Image"},
                                             {"type": "ChangeCharacterButton", "fields": {"_direction": "Left"}}]},
       {"name": "RightButton", "components": [{"type": "UiRect", "fields": {"anchor": [0.85, 0.4], "size": [120, 120]}}, {"type": "Image"},
                                              {"type": "ChangeCharacterButton", "fields": {"_direction": "Right"}}]},
       {"name": "StillButton", "components": [{"type": "UiRect", "fields": {"anchor": [0.5, 0.1], "size": [120, 120]}}, {"type": "Image"},
                                              {"type": "ChangeCharacterButton"}]},
       {"name": "PlayButton", "components": [{"type": "UiRect", "fields": {"anchor": [0.5, 0.8], "size": [360, 140]}}, {"type": "Image"}, {"type": "PlayButton"}]},
       {"name": "BuyCharacterButton", "components": [{"type": "UiRect", "fields": {"anchor": [0.5, 0.8], "size": [360, 140]}}, {"type": "Image"},
                                                     {"type": "BuyCharacterButton"}]}
     ]}
  ]
})";

// Adds shop helpers to the menu fixture. Tests act through Press or by posting events, and judge
// the result by comparing Display with Locked(i) or Unlocked(i).
class UiShopTest : public uimenutest::UiMenuFixture {
protected:
    // The template refers to the table by the name "Shop", so the record is written first. The one
    // Step runs the start hooks; before it the screen has not set itself up. Profile state that
    // set-up should read must therefore be in place before this call.
    UI::StartScreen* MakeShop() {
        WriteRecord("Shop", ShopTable());
        engine::GameObject* root = Build(kStartScreen);
        Step();
        return root->GetComponent<UI::StartScreen>();
    }
    // Has to reach hidden objects as well: Shown asks them for activeSelf, and Display reads
    // CostText while its parent Cost is hidden.
    engine::GameObject* Find(const char* name) const { return scene.Find(name, true); }
    engine::Image* Picture() const { return Find("Picture")->GetComponent<engine::Image>(); }
    std::string CostText() const { return Find("CostText")->GetComponent<engine::Text>()->text(); }
    bool Shown(const char* name) const { return Find(name)->activeSelf(); }
    // The button acts on the 13th physics step, so the 14 steps of FinishPress carry the press
    // past its effect before the caller checks anything. The assertion returns only from this
    // helper; a missed click marks the test failed, but the test goes on.
    void Press(const char* name) {
        ASSERT_TRUE(events.ClickObject(name)) << name;
        FinishPress();
    }
    // What the shop shows, as one line, to compare whole states at once.
    std::string Display() const {
        // The colour is compared exactly, and a tint that is neither white nor black prints as
        // "?". A picture left half updated therefore fails to match instead of passing as one of
        // the two states.
        const engine::Image* picture = Picture();
        const bool white = picture->color() == engine::Color{1, 1, 1, 1};
        const bool black = picture->color() == engine::Color{0, 0, 0, 1};
        return fmt::format("{} {} x={} s={} cost:{}{} play:{} buy:{}", picture->spriteName(), white ? "white" : black ? "black" : "?",
                           picture->transform().localPosition().x, picture->transform().localScale().x, Shown("Cost") ? "shown " : "hidden ",
                           CostText(), Shown("PlayButton") ? "shown" : "hidden", Shown("BuyCharacterButton") ? "shown" : "hidden");
    }
    // Locked(3) reads "Hero3 black x=3 s=1.3 cost:shown 300 play:hidden buy:shown". The scale is
    // worked out from the same formula as in ShopTable, so the two must change together.
    static std::string Locked(int i) {
        return fmt::format("Hero{} black x={} s={} cost:shown {} play:hidden buy:shown", i, i, 1 + i / 10.0f, 100 * i);
    }
    // The price is expected even though it is hidden: the screen fills in the text for an owned
    // character too, so Unlocked(2) still holds 200.
    static std::string Unlocked(int i) {
        return fmt::format("Hero{} white x={} s={} cost:hidden {} play:shown buy:hidden", i, i, 1 + i / 10.0f, 100 * i);
    }
};

TEST_F(UiShopTest, FirstLaunchShowsTheFreeFirstCharacterReadyToPlay) {
    UI::StartScreen* shop = MakeShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(shop->IsOpen()) << "hidden until the first StartScreenEventData with Enable";
    // This is the last index, not the count: eight characters give 7.
    EXPECT_EQ(shop->MaxCharacterIndex(), 7);
    EXPECT_EQ(shop->CurrentCharacterIndex(), 0);
    EXPECT_EQ(Display(), Unlocked(0));
    EXPECT_EQ(posts, (Lines{R"(ShowBestScoreUIEventData {"bestScore":0})"})) << "the best score is shown at set-up";
    // The record of owned characters is made for the whole table: the first one only.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(profile().CheckCharacter(i), i == 0) << i;

    // Drops the best-score post from set-up, so the next comparison sees only what opening the
    // screen causes.
    posts.clear();
    Post(StartScreenEventData(ObjectStatus::Enable));
    EXPECT_TRUE(shop->IsOpen());
    EXPECT_EQ(posts, (Lines{R"(StartScreenEventData {"objectStatus":"Enable"})", "RemoveAllLevelEventData"}))
        << "offline: no gift and no prompt";
}

TEST_F(UiShopTest, BrowsingStopsAtBothEndsAndRefreshesEveryTime) {
    UI::StartScreen* shop = MakeShop();
    Post(StartScreenEventData(ObjectStatus::Enable));

    // Left on the first character stays put, but shows it afresh.
    Picture()->SetColor(engine::Color{1, 0, 0, 1});
    posts.clear();
    Press("LeftButton");
    EXPECT_EQ(posts, (Lines{kClick, R"(CharacterChangeEventData {"direction":"Left"})"}));
    EXPECT_EQ(shop->CurrentCharacterIndex(), 0);
    // The red set above would print as "?", so a match shows that the picture was painted again
    // although the index stayed at 0.
    EXPECT_EQ(Display(), Unlocked(0));

    // Characters not yet owned can still be viewed; browsing only decides between the price with
    // the buy button and the play button.
    for (int i = 1; i <= 7; ++i) {
        Press("RightButton");
        EXPECT_EQ(shop->CurrentCharacterIndex(), i);
        EXPECT_EQ(Display(), Locked(i));
    }
    Press("RightButton");
    EXPECT_EQ(shop->CurrentCharacterIndex(), 7) << "no wrap-around past the last";
    EXPECT_EQ(Display(), Locked(7));

    // Walks all the way back, so a display that kept something from a later character would show.
    // Only character 0 is owned, hence the one unlocked line.
    for (int i = 6; i >= 0; --i) {
        Press("LeftButton");
        EXPECT_EQ(Display(), i == 0 ? Unlocked(0) : Locked(i));
    }

    posts.clear();
    Press("StillButton");
    EXPECT_EQ(posts, (Lines{kClick})) << "a button with no direction only dips";
}

TEST_F(UiShopTest, BuyingWithExactlyTheCoinsLeavesNoneAndOffersPlay) {
    UI::StartScreen* shop = MakeShop();
    // Opened first, as in the game, before coins or browsing events are posted.
    Post(StartScreenEventData(ObjectStatus::Enable));
    // Exactly the price of character 3, which is 100 * 3, so the purchase sits on the boundary:
    // 300 buys it and the balance ends at 0.
    Post(CoinEventData(300));
    // Posting the change event directly moves the shop without the 14 steps of a press for each
    // move.
    for (int i = 0; i < 3; ++i) Post(CharacterChangeEventData(ButtonDirection::Right));
    ASSERT_EQ(Display(), Locked(3));

    posts.clear();
    analytics->ClearEvents();
    Press("BuyCharacterButton");
    // The order is part of the check: the click, the request to unlock, the charge, the new
    // balance on screen, and the unlock sound last, once the purchase has gone through.
    EXPECT_EQ(posts, (Lines{kClick, "UnlockCharacterEventData", R"(CoinEventData {"value":-300})",
                            R"(ShowCoinsUIEventData {"coins":0})", R"(PlayerSoundEffectsEventData {"soundEffects":"Unlock"})"}));
    EXPECT_EQ(Coins(), 0);
    EXPECT_TRUE(profile().CheckCharacter(3));
    EXPECT_EQ(Display(), Unlocked(3));
    EXPECT_EQ(analytics->Events(), (Lines{"unlock_character_Pharaon"}));
    EXPECT_EQ(shop->CurrentCharacterIndex(), 3);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("LastIndex")) << "the choice is stored when the screen closes, not on a purchase";
}

// Nor reported: the unlock event and its once-only flag follow the purchase that was stored.
TEST_F(UiShopTest, ACharacterWhosePriceCannotBeStoredIsNeitherChargedNorGiven) {
    // Installed before the shop is built, so that its set-up, the coins and the purchase all go
    // through the store that can refuse.
    auto owned = std::make_unique<storetest::RefusingStore>();
    storetest::RefusingStore* store = owned.get();
    engine::PlayerPrefs::Install(std::move(owned));
    MakeShop();
    Post(StartScreenEventData(ObjectStatus::Enable));
    Post(CoinEventData(300));
    for (int i = 0; i < 3; ++i) Post(CharacterChangeEventData(ButtonDirection::Right));

    // Switched on only now: the 300 coins have to be stored normally, so that the purchase alone
    // is refused.
    store->refusal = engine::StoreFailure::Locked;
    posts.clear();
    analytics->ClearEvents();
    Press("BuyCharacterButton");
    // Counts just the success sound instead of comparing the whole list, which leaves the posts of
    // a refused purchase open.
    EXPECT_EQ(Count(R"(PlayerSoundEffectsEventData {"soundEffects":"Unlock"})"), 0);
    EXPECT_EQ(Coins(), 300);
    EXPECT_FALSE(profile().CheckCharacter(3));
    EXPECT_EQ(Display(), Locked(3));
    EXPECT_EQ(analytics->Events(), Lines{}) << "a refused purchase is no unlock";

    store->refusal.reset();
    EXPECT_TRUE(engine::PlayerPrefs::RetryPendingWrites());
    // Had the refused purchase left its charge waiting, this retry would have written 0. Finding
    // 300 shows that nothing of it was kept back to be applied later.
    EXPECT_EQ(store->FindInt("Coins"), 300);
    // Read after the retry, so a batch written by the retry is not counted as part of the second
    // purchase.
    const int batches = store->batches;
    Press("BuyCharacterButton");
    EXPECT_EQ(store->FindInt("Coins"), 0);
    EXPECT_TRUE(profile().CheckCharacter(3)) << "bought once saving works, price and character together";
    // One batch for the purchase means that price and character are written together; with two, a
    // failure between them could take the coins without giving the character.
    EXPECT_EQ(store->batches, batches + 1);
    EXPECT_EQ(analytics->Events(), (Lines{"unlock_character_Pharaon"}));
    EXPECT_EQ(store->FindInt("unlock_character_3"), 1);
}

TEST_F(UiShopTest, BuyingWithTooFewCoinsOpensThePopupAndChangesNothing) {
    MakeShop();
    Post(StartScreenEventData(ObjectStatus::Enable));
    // One coin short of the 300 that character 3 costs, the nearest balance that must be turned
    // down.
    Post(CoinEventData(299));
    for (int i = 0; i < 3; ++i) Post(CharacterChangeEventData(ButtonDirection::Right));

    posts.clear();
    analytics->ClearEvents();
    Press("BuyCharacterButton");
    // No CoinEventData appears between the request and the popup, so the coins are never taken and
    // then given back.
    EXPECT_EQ(posts, (Lines{kClick, "UnlockCharacterEventData", "NoCoinPopupEventData"}));
    EXPECT_EQ(Coins(), 299);
    EXPECT_FALSE(profile().CheckCharacter(3));
    EXPECT_EQ(Display(), Locked(3));
    EXPECT_EQ(analytics->Events(), Lines{}) << "no unlock was bought";
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("unlock_character_3"));
}

// Play closes the screen, which stores the character shown, before the run's set-up reads it.
TEST_F(UiShopTest, PlayStoresTheShownCharacterThenStartsTheRun) {
    UI::StartScreen* shop = MakeShop();
    // Gives character 2 without coins, so the balance stays 0. Character 1 remains locked and is
    // merely passed on the way.
    profile().CharacterUnlock(2);
    Post(StartScreenEventData(ObjectStatus::Enable));
    Post(CharacterChangeEventData(ButtonDirection::Right));
    Post(CharacterChangeEventData(ButtonDirection::Right));
    ASSERT_EQ(Display(), Unlocked(2));

    posts.clear();
    Press("PlayButton");
    // The Disable post has to come before the fade post: closing is what stores the index, and the
    // run must find it already stored. The zero coins and score follow from the run's set-up.
    EXPECT_EQ(posts, (Lines{kClick, R"(StartScreenEventData {"objectStatus":"Disable"})", "StartGameFadeScreenEventData",
                            R"(ShowCoinsUIEventData {"coins":0})", R"(ShowScoreUIEventData {"score":0})"}));
    EXPECT_FALSE(shop->IsOpen());
    // The fallback of -1 tells a missing key apart from a stored index, and 2 tells the browsed
    // character apart from the first.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LastIndex", -1), 2);
}

// With an interstitial ready, Play asks for the advertisement and nothing else: the ad starts the run.
TEST_F(UiShopTest, PlayShowsTheInterstitialFirstWhenOneIsReady) {
    UI::StartScreen* shop = MakeShop();
    engine::PlayerPrefs::SetInt("CanShowTryAds", 1);
    connection->online = true;
    adController->interstitial = true;
    Post(StartScreenEventData(ObjectStatus::Enable));

    posts.clear();
    Press("PlayButton");
    EXPECT_EQ(posts, (Lines{kClick, R"(PLayAdvertismentEventData {"adsType":"AdToTry"})"}));
    // No Disable was posted, so the screen stays open and the index, which is stored on closing,
    // is not written yet.
    EXPECT_TRUE(shop->IsOpen());
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("LastIndex"));
}

TEST_F(UiShopTest, OpeningClearsTheTowerBeforeTheProfileOffersAGift) {
    MakeShop();
    connection->online = true;
    // The fake connection reports a due coin once and only while online, then clears the flag, so
    // a single opening yields a single gift.
    connection->freeCoinDue = true;
    posts.clear();
    Post(StartScreenEventData(ObjectStatus::Enable));
    EXPECT_EQ(posts, (Lines{R"(StartScreenEventData {"objectStatus":"Enable"})", "RemoveAllLevelEventData",
                            R"(FreeCoinEventData {"coinType":"TutorialCoin"})"}));
}

TEST_F(UiShopTest, AStoredChoiceBeyondTheTableShowsTheLastCharacter) {
    // The profile is filled before MakeShop because the screen reads the last index during its
    // set-up. Index 9 lies past a table that ends at 7.
    profile().SetupCharacterProfile(8);
    profile().CharacterUnlock(9);  // an older, longer table
    profile().SetLastCharacterIndex(9);
    UI::StartScreen* shop = MakeShop();
    EXPECT_EQ(shop->CurrentCharacterIndex(), 7);
    // The index is held to 7, but ownership is not carried over: having 9 unlocked does not make 7
    // owned, so the last character shows as locked.
    EXPECT_EQ(Display(), Locked(7));
}

// The shop table as designers write it: a broken one is refused with the file and field named.
class UiShopTableTest : public uimenutest::UiMenuFixture {};

TEST_F(UiShopTableTest, ReadsItemsInIndexOrderAndAnswersDefaultsOutsideThem) {
    WriteRecord("Shop", ShopTable());
    auto* table = engine::ResourcesStore::Load<Data::CharacterImageData>("Shop");
    // GetLength answers the highest index, 7 for eight items, so a loop over the table has to
    // include it.
    EXPECT_EQ(table->GetLength(), 7);
    EXPECT_EQ(table->GetCharacterCostByIndex(5), 500);
    EXPECT_EQ(table->GetCharacterImageByIndex(5), "Hero5");
    EXPECT_EQ(table->GetImageOffsetByIndex(5), (engine::Vector3{5, 0, 0}));
    EXPECT_EQ(table->GetImageScaleByIndex(5), (engine::Vector3{1.5f, 1.5f, 1}));
    // The nearest index on either side of 0 to 7. Outside the table the cost is 0, the picture
    // name is empty and the scale is 1 on each axis, and nothing is thrown.
    for (int outside : {-1, 8}) {
        EXPECT_EQ(table->GetCharacterCostByIndex(outside), 0);
        EXPECT_EQ(table->GetCharacterImageByIndex(outside), "");
        EXPECT_EQ(table->GetImageScaleByIndex(outside), (engine::Vector3{1, 1, 1}));
    }
}

TEST_F(UiShopTableTest, RefusesBrokenTables) {
    struct Case {
        const char* fields;
        const char* complaint;
    };
    // Each row pairs a table's fields with a fragment its error must contain. A missing list is
    // refused like an empty one, characters are counted from 0 in messages, so "character 1" is
    // the second, and an unknown key such as "cost" is refused instead of ignored. The null row
    // stands for the long table built below.
    const std::vector<Case> cases = {
        {R"({"_characterItems": []})", "at least one character"},
        {R"({})", "at least one character"},
        {R"({"_characterItems": [{"characterImage": "A", "unlockCost": -5}]})", "0 coins or more"},
        {R"({"_characterItems": [{"characterImage": "A"}, {"unlockCost": 10}]})", "character 1 has no picture"},
        {R"({"_characterItems": [{"characterImage": "A", "cost": 10}]})", "cost"},
        {nullptr, "1025 characters, more than a profile can hold (1024)"},
    };
    std::string tooMany = R"({"_characterItems": [)";
    // The `<=` makes one entry more than the limit: with a limit of 1024 the loop writes 1025, the
    // smallest table that is too long.
    for (int i = 0; i <= PlayerProfile::Profile::MaxCharacterCount; ++i) tooMany += std::string(i ? ", " : "") + R"({"characterImage": "A"})";
    tooMany += "]}";
    int n = 0;
    for (const Case& c : cases) {
        // A separate name for each case, Broken1 to Broken6, lets the check below tell whether the
        // message names the right record.
        const std::string name = "Broken" + std::to_string(++n);
        WriteRecord(name, std::string(R"({"type": "CharacterImageData", "fields": )") + (c.fields ? c.fields : tooMany) + "}");
        try {
            engine::ResourcesStore::LoadRecord(name);
            // Reached only when loading did not throw. The failure is recorded without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << (c.fields ? c.fields : "a table too long") << " was accepted";
        } catch (const engine::ContentError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.complaint), std::string::npos) << message;
            EXPECT_NE(message.find(name), std::string::npos) << message;
        }
    }
}

} // namespace
