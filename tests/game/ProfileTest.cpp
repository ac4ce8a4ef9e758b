/*
 * Checks the Profile singleton from outside, through three things it leaves behind: values in
 * PlayerPrefs, records posted on the EventBus and names sent to analytics. The fixture places fake
 * sound handlers, a fake connection and a factory for a fake ad controller in a scene, then lets a
 * test create the profile with its first profile() call. Creation reads the stored switches and
 * applies them to the handlers it finds, so a test that needs other stored switches seeds them
 * before that call. Afterwards the tests steer the fakes' public flags, call the profile or post
 * events, and compare the results. The last test repeats this over a SQLite store that is closed
 * and opened again.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/analytics/AnalyticsService.h"
#include "engine/analytics/RecordingAnalyticsService.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "engine/store/SqliteKeyValueStore.h"
#include "game/profile/IAdController.h"
#include "game/profile/IInternetConnection.h"
#include "game/audio/ISoundSwitch.h"
#include "game/core/EventBus.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/CoinEventData.h"
#include "game/core/events/StartGameFadeScreenEventData.h"
#include "game/core/events/StartLevelEventData.h"
#include "game/profile/GameAnalytics.h"
#include "game/profile/Profile.h"
#include "tests/support/TestServices.h"

using namespace Quorvane;
using namespace Quorvane::PlayerProfile;
using Quorvane::Analytics::GameAnalytics;
using Quorvane::EventBusSystem::EventBus;
using engine::PlayerPrefs;
using namespace std::string_literals;

namespace {

// Stands in for a sound handler and remembers the last order it was given and how many came. The
// count lets a test tell a handler that was left alone from one that was told the same thing
// again.
class FakeSoundHandler final : public engine::Component, public GameCore::ISoundSwitch {
public:
    explicit FakeSoundHandler(GameSettings setting) : _setting(setting) {}
    GameSettings SoundSwitchSetting() const override { return _setting; }
    // Despite its name, a true argument means silence: a stored switch of 0 reaches the handler as
    // true, a stored 1 as false.
    void SoundHandlerActivity(bool enable) override {
        muted = enable;
        ++calls;
    }
    bool muted = false;
    int calls = 0;

private:
    GameSettings _setting;
};

// Behaves like the real checker: a gift that is due re-arms the timer and is granted only online.
class FakeConnection final : public engine::Component, public GameCore::IInternetConnection {
public:
    bool IsConnection() const override { return online; }
    // The call is counted before the due flag is looked at, so refused asks show up in checks too.
    // The flag is cleared even when offline, so a second ask in the same pass finds nothing due.
    bool CheckNextFreeCoinTime() override {
        ++checks;
        if (!freeCoinDue) return false;
        freeCoinDue = false;
        return online;
    }
    bool online = false;
    bool freeCoinDue = false;
    int checks = 0;
};

// Each answer but one is a plain flag that a test sets directly. RewardContinueIsDue is fixed at
// false because no test here depends on it.
class FakeAdController final : public engine::Component, public GameCore::IAdController {
public:
    bool InterstitialIsLoaded() const override { return interstitial; }
    bool RewardIsLoaded() const override { return reward; }
    bool CoinRewardIsLoaded() const override { return coinReward; }
    bool RewardContinueIsDue() const override { return false; }
    bool interstitial = false;
    bool reward = false;
    bool coinReward = false;
};

// A posted record reduced to its type name and its fields as JSON. This gives records of different
// types one comparable form, so a test can check a whole sequence, order included, with a single
// equality.
struct Posted {
    std::string type;
    nlohmann::json fields;
    bool operator==(const Posted&) const = default;
};
// GoogleTest finds this function by argument-dependent lookup and uses it to print a mismatch as
// readable JSON instead of raw bytes.
void PrintTo(const Posted& posted, std::ostream* os) { *os << posted.type << posted.fields.dump(); }

class ProfileTest : public ::testing::Test {
protected:
    // Nothing here creates the profile. The handlers, the connection and the factory must be in
    // place first, because creation looks for them and applies the switches at once.
    void SetUp() override {
        auto recording = std::make_unique<engine::RecordingAnalyticsService>();
        // The raw pointer is taken before the move on the next line gives the service away. The
        // fixture observes it from then on but does not own it.
        analytics = recording.get();
        engine::AnalyticsService::Install(std::move(recording));

        music = scene.CreateGameObject("Music")->AddComponent<FakeSoundHandler>(GameSettings::Music);
        // Two handlers share the Sound switch, so the tests can show that one switch reaches every
        // handler of its kind and not just the first one found.
        gameEffects = scene.CreateGameObject("GameEffects")->AddComponent<FakeSoundHandler>(GameSettings::Sound);
        playerEffects = scene.CreateGameObject("PlayerEffects")->AddComponent<FakeSoundHandler>(GameSettings::Sound);
        connection = scene.CreateGameObject("Connection")->AddComponent<FakeConnection>();
        // Registers the factory without running it, so adController stays null until a profile is
        // created.
        InstallAdControllerFactory();
        // The observer sees a record before the records its subscribers post in answer: a
        // CoinEventData comes ahead of the ShowCoinsUIEventData it causes. Expected lists in the
        // tests rely on that order.
        EventBus::Instance().SetPostObserver([this](const EventBusSystem::IEventHolder& holder) {
            posts.push_back({std::string(holder.TypeName()), holder.FieldsJson()});
        });
    }


    // The first call creates the profile, and so does the first call after ResetInstanceForTests.
    // Where a test calls it therefore matters as much as what it calls on it.
    Profile& profile() { return Profile::Instance(); }

    void InstallAdControllerFactory() {
        // Each run of the factory adds a new object to the scene and points adController at it. A
        // test that creates a second profile has to remove the earlier object itself.
        Profile::SetAdControllerFactory([this]() -> GameCore::IAdController* {
            adController = scene.CreateGameObject("AdController")->AddComponent<FakeAdController>();
            return adController;
        });
    }

    // One run that ends in a defeat, continued `continues` times, each continue ending in a defeat too.
    void PlayRun(int score, int continues = 0) {
        // Marks the run as fresh. The first GetBestScore(false) below uses the mark up and counts
        // a try, while the later ones find it gone. With two continues there are three defeats but
        // one counted try.
        profile().SetIsOneLive(true);
        PlayerPrefs::SetInt("Score_current", score);
        profile().GetBestScore(false);
        for (int i = 0; i < continues; ++i) profile().GetBestScore(false);
    }

    // Picks out the records of one type in the order they were posted, for tests where other
    // records may come in between.
    std::vector<Posted> PostsOf(std::string_view type) const {
        std::vector<Posted> found;
        for (const Posted& posted : posts)
            if (posted.type == type) found.push_back(posted);
        return found;
    }

    // Declared before the scene, so it is constructed first and destroyed after the scene and its
    // components are gone.
    testsupport::TestServices services;
    engine::Scene scene;
    engine::RecordingAnalyticsService* analytics = nullptr;
    FakeSoundHandler* music = nullptr;
    FakeSoundHandler* gameEffects = nullptr;
    FakeSoundHandler* playerEffects = nullptr;
    FakeConnection* connection = nullptr;
    FakeAdController* adController = nullptr;
    std::vector<Posted> posts;
};

TEST_F(ProfileTest, CreationFillsTheSwitchesAppliesThemAndMakesTheAdController) {
    std::vector<std::string> writes;
    // Collects the key of each write that creation makes. The observer is removed right afterwards
    // because it refers to the local vector.
    PlayerPrefs::SetWriteObserver([&](std::string_view key, const int*, const std::string*) { writes.emplace_back(key); });
    profile();
    PlayerPrefs::SetWriteObserver({});

    // An empty store gets both switches written, music first, and no other key. Creating the ad
    // controller and applying the switches must not write anything.
    EXPECT_EQ(writes, (std::vector<std::string>{"GameMusic", "GameSound"}));
    for (FakeSoundHandler* handler : {music, gameEffects, playerEffects}) {
        EXPECT_EQ(handler->calls, 1);
        EXPECT_FALSE(handler->muted);
    }
    ASSERT_NE(adController, nullptr);
    EXPECT_EQ(scene.Find("AdController"), &adController->gameObject());
    EXPECT_TRUE(posts.empty());
}

// Opposite values are stored for the two switches, so a handler that was given the other switch's
// value would show up at once.
TEST_F(ProfileTest, StoredSwitchesAreAppliedToTheirOwnHandlers) {
    PlayerPrefs::SetInt("GameMusic", 0);
    PlayerPrefs::SetInt("GameSound", 1);
    profile();
    EXPECT_TRUE(music->muted);
    EXPECT_FALSE(gameEffects->muted);
    EXPECT_FALSE(playerEffects->muted);
}

// The first profile() call fills the empty switches as on, so the first toggle stores 0 and the
// second stores 1 again. The effect handlers' call count shows they were not told about the music
// switch.
TEST_F(ProfileTest, ToggleFlipsTheSwitchAndAppliesItToTheHandlersOfThatSwitchOnly) {
    profile().SetGameSettings(GameSettings::Music);
    EXPECT_EQ(PlayerPrefs::GetInt("GameMusic"), 0);
    EXPECT_FALSE(profile().CheckGameSettings(GameSettings::Music));
    EXPECT_TRUE(music->muted);
    EXPECT_EQ(gameEffects->calls, 1);  // only the creation's

    profile().SetGameSettings(GameSettings::Music);
    EXPECT_EQ(PlayerPrefs::GetInt("GameMusic"), 1);
    EXPECT_TRUE(profile().CheckGameSettings(GameSettings::Music));
    EXPECT_FALSE(music->muted);

    profile().SetGameSettings(GameSettings::Sound);
    EXPECT_TRUE(gameEffects->muted);
    EXPECT_TRUE(playerEffects->muted);
    EXPECT_FALSE(music->muted);
    EXPECT_FALSE(profile().CheckGameSettings(GameSettings::Sound));
}

TEST_F(ProfileTest, AnyStoredSwitchValueButOneIsOffAndTogglesOn) {
    // Only 1 counts as on. The 7 is read as off and mutes the handlers, and the toggle then writes
    // 1 rather than some value worked out from 7.
    PlayerPrefs::SetInt("GameSound", 7);
    profile();
    EXPECT_TRUE(gameEffects->muted);
    EXPECT_FALSE(profile().CheckGameSettings(GameSettings::Sound));
    profile().SetGameSettings(GameSettings::Sound);
    EXPECT_EQ(PlayerPrefs::GetInt("GameSound"), 1);
    EXPECT_FALSE(gameEffects->muted);
}

// The first row meets all four conditions and each later row drops exactly one, so every condition
// is shown to be needed on its own.
TEST_F(ProfileTest, InterstitialGateNeedsControllerConnectionFlagAndALoadedAd) {
    struct Row {
        bool controller, online, flag, loaded, expected;
    };
    const Row rows[] = {{true, true, true, true, true},    {false, true, true, true, false},
                        {true, false, true, true, false},  {true, true, false, true, false},
                        {true, true, true, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.controller << row.online << row.flag << row.loaded);
        // Clears the flag that an earlier row stored, since a row without the flag expects the key
        // to be missing.
        PlayerPrefs::DeleteAll();
        // The factory has to be chosen before profile() creates the instance below, because
        // creation is the moment it runs.
        if (row.controller) InstallAdControllerFactory();
        else Profile::SetAdControllerFactory({});
        Profile& gate = profile();
        connection->online = row.online;
        if (row.flag) PlayerPrefs::SetInt("CanShowTryAds", 1);
        // In the row without a controller no factory ran and the pointer is null, so there is
        // nothing to mark as loaded.
        if (adController) adController->interstitial = row.loaded;
        EXPECT_EQ(gate.InterstitialIsLoad(), row.expected);
        // The profile goes first and its controller after it, so the next row starts with a new
        // instance and no ad controller object left in the scene.
        Profile::ResetInstanceForTests();
        if (adController) scene.DestroyImmediate(&adController->gameObject());
        adController = nullptr;
    }
}

TEST_F(ProfileTest, RewardGateNeedsControllerConnectionAndALoadedAd) {
    // Creates the profile so that the factory has run and adController can be used on the next
    // line.
    profile();
    adController->reward = true;
    EXPECT_FALSE(profile().RewardIsLoad());  // offline
    connection->online = true;
    EXPECT_TRUE(profile().RewardIsLoad());
    adController->reward = false;
    EXPECT_FALSE(profile().RewardIsLoad());
    adController->reward = true;
    scene.DestroyImmediate(&adController->gameObject());  // a controller that is gone counts as none
    EXPECT_FALSE(profile().RewardIsLoad());
}

TEST_F(ProfileTest, WithoutAdControllerOrConnectivityCheckerNothingIsOfferedAndNothingBreaks) {
    Profile::SetAdControllerFactory({});
    scene.DestroyImmediate(&connection->gameObject());
    // The flag and the 20 tries would satisfy the interstitial flag check and the ten-try limit
    // for rating. That leaves the missing controller and connection as the reason nothing is
    // offered.
    PlayerPrefs::SetInt("CanShowTryAds", 1);
    PlayerPrefs::SetInt("Player_try", 20);
    EXPECT_FALSE(profile().InterstitialIsLoad());
    EXPECT_FALSE(profile().RewardIsLoad());
    profile().StartScreenActivity();
    EXPECT_TRUE(posts.empty());
    EXPECT_FALSE(PlayerPrefs::HasKey("FreeCoinTutorial"));
}

TEST_F(ProfileTest, FirstFourRunsNeverAllowTheInterstitial) {
    profile();
    connection->online = true;
    adController->interstitial = true;
    // Runs one to three leave CanShowTryAds unwritten, and the fourth writes it. With an ad loaded
    // and the connection up throughout, the flag alone decides the gate in this part.
    for (int run = 1; run <= 3; ++run) {
        PlayRun(run);
        EXPECT_FALSE(PlayerPrefs::HasKey("CanShowTryAds")) << "run " << run;
        EXPECT_FALSE(profile().InterstitialIsLoad()) << "run " << run;
    }
    PlayRun(4);
    EXPECT_EQ(PlayerPrefs::GetInt("Player_try"), 4);
    EXPECT_TRUE(PlayerPrefs::HasKey("CanShowTryAds"));
    EXPECT_TRUE(profile().InterstitialIsLoad());
    // Once the flag is stored the gate still follows the live state, closing and opening again
    // with the connection and with the loaded ad.
    connection->online = false;
    EXPECT_FALSE(profile().InterstitialIsLoad());
    connection->online = true;
    adController->interstitial = false;
    EXPECT_FALSE(profile().InterstitialIsLoad());
}

TEST_F(ProfileTest, ARunContinuedTwiceCountsOneTryAndLogsItsLaterDefeatsByBucket) {
    // Starting at 1, the run has to end at 2, although GetBestScore(false) is called three times.
    PlayerPrefs::SetInt("Player_try", 1);
    PlayRun(12, 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Player_try"), 2);
    // first defeat: the score, then the new try count; later defeats: bucket of 12 = 6, once
    EXPECT_EQ(analytics->Events(),
              (std::vector<std::string>{"max_level_by_one_live_12", "player_try_2", "max_level_in_try_6"}));
    // Each defeat posts the best score for the label, including the two that count no try.
    EXPECT_EQ(PostsOf("ShowBestScoreUIEventData").size(), 3u);
}

TEST_F(ProfileTest, DefeatWithoutAFreshRunCountsNoTry) {
    // Without SetIsOneLive(true) the defeat is handled as a continued one: the try count stays at
    // 0 and the score of 30 is logged under bucket 15.
    PlayerPrefs::SetInt("Score_current", 30);
    profile().GetBestScore(false);  // _isOneLive starts false
    EXPECT_EQ(PlayerPrefs::GetInt("Player_try"), 0);
    EXPECT_EQ(analytics->Events(), (std::vector<std::string>{"max_level_in_try_15"}));
}

// With true, GetBestScore raises the best score from 7 to 12 and posts it but leaves the fresh-run
// mark alone. The defeat that follows can therefore still count its try, and its lower score of 3
// leaves the best at 12.
TEST_F(ProfileTest, BestScoreAtStartRaisesAndPostsWithoutTouchingTriesOrAnalytics) {
    PlayerPrefs::SetInt("Score_current", 12);
    PlayerPrefs::SetInt("Score_best", 7);
    profile().SetIsOneLive(true);
    profile().GetBestScore(true);
    EXPECT_EQ(PlayerPrefs::GetInt("Score_best"), 12);
    EXPECT_EQ(posts, (std::vector<Posted>{{"ShowBestScoreUIEventData", {{"bestScore", 12}}}}));
    EXPECT_FALSE(PlayerPrefs::HasKey("Player_try"));
    EXPECT_TRUE(analytics->Events().empty());

    // still a fresh run: the first defeat counts
    PlayerPrefs::SetInt("Score_current", 3);
    profile().GetBestScore(false);
    EXPECT_EQ(PlayerPrefs::GetInt("Player_try"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Score_best"), 12);
    EXPECT_EQ(posts.back(), (Posted{"ShowBestScoreUIEventData", {{"bestScore", 12}}}));
}

TEST_F(ProfileTest, TutorialCoinOnceThenFreeCoinWheneverTheTimerPasses) {
    profile();
    connection->online = true;
    connection->freeCoinDue = true;
    profile().StartScreenActivity();
    EXPECT_EQ(PostsOf("FreeCoinEventData"), (std::vector<Posted>{{"FreeCoinEventData", {{"coinType", "TutorialCoin"}}}}));
    EXPECT_TRUE(PlayerPrefs::HasKey("FreeCoinTutorial"));
    // One check means the pass ended with the tutorial coin. A second ask for the ordinary free
    // coin would have made it two.
    EXPECT_EQ(connection->checks, 1);

    posts.clear();
    profile().StartScreenActivity();  // timer re-armed: nothing due, no coin ad, few tries
    EXPECT_TRUE(posts.empty());

    // The tutorial key is stored by now, so the same due timer gives a FreeCoin instead of a
    // TutorialCoin.
    connection->freeCoinDue = true;
    profile().StartScreenActivity();
    EXPECT_EQ(posts, (std::vector<Posted>{{"FreeCoinEventData", {{"coinType", "FreeCoin"}}}}));
}

TEST_F(ProfileTest, OfflineTutorialCheckUsesUpTheSlotAndTheSecondAskSeesItReArmed) {
    profile();
    connection->online = false;
    connection->freeCoinDue = true;
    profile().StartScreenActivity();
    // Two asks in one pass: the tutorial step clears the due flag but gets false because the game
    // is offline, then the free coin step finds nothing due. The tutorial key stays unwritten, so
    // that gift is still open for a later pass.
    EXPECT_EQ(connection->checks, 2);
    EXPECT_FALSE(connection->freeCoinDue);
    EXPECT_FALSE(PlayerPrefs::HasKey("FreeCoinTutorial"));
    EXPECT_TRUE(posts.empty());
}

TEST_F(ProfileTest, CoinAdGiftWhenOnlineWithNoFreeCoinDue) {
    PlayerPrefs::SetInt("FreeCoinTutorial", 1);
    // With 15 tries the rating request would be due as well. The coin ad comes first and ends the
    // pass, which is why RateUs must stay unwritten.
    PlayerPrefs::SetInt("Player_try", 15);
    profile();
    connection->online = true;
    adController->coinReward = true;
    profile().StartScreenActivity();
    EXPECT_EQ(posts, (std::vector<Posted>{{"FreeCoinEventData", {{"coinType", "AdsCoin"}}}}));
    EXPECT_FALSE(PlayerPrefs::HasKey("RateUs"));
}

TEST_F(ProfileTest, RateUsOnlyOnlineAfterTenTriesAndOnlyOnce) {
    PlayerPrefs::SetInt("FreeCoinTutorial", 1);
    PlayerPrefs::SetInt("Player_try", 10);
    profile();
    connection->online = false;
    // Being offline must not use up the request: nothing is posted here, and the same call
    // succeeds once the connection is back.
    profile().StartScreenActivity();
    EXPECT_TRUE(posts.empty());

    connection->online = true;
    profile().StartScreenActivity();
    EXPECT_EQ(posts, (std::vector<Posted>{{"RateUsEventData", {{"status", "Enable"}}}}));
    EXPECT_EQ(PlayerPrefs::GetInt("RateUs"), 1);

    posts.clear();
    profile().StartScreenActivity();
    EXPECT_TRUE(posts.empty());
}

TEST_F(ProfileTest, RateUsWaitsForTenTries) {
    // Nine is the last count below the limit. RateUsActivity is called directly, so no gift step
    // can be the reason for the silence.
    PlayerPrefs::SetInt("Player_try", 9);
    profile().RateUsActivity();
    EXPECT_TRUE(posts.empty());
    EXPECT_FALSE(PlayerPrefs::HasKey("RateUs"));
}

TEST_F(ProfileTest, CharacterStringSetUpUnlockedAndLengthened) {
    profile().SetupCharacterProfile(8);
    // Eight positions take 16 bytes in the store because the string is made of two-byte
    // characters.
    EXPECT_EQ(PlayerPrefs::GetString("PlayerCharacter").size(), 16u);
    EXPECT_TRUE(profile().CheckCharacter(0));
    // The loop runs one past the last position, so id 8 also shows that an id beyond the string
    // reads as locked.
    for (int id = 1; id <= 8; ++id) EXPECT_FALSE(profile().CheckCharacter(id)) << id;

    // An existing string is not lengthened by a larger setup count. It grows when a character
    // beyond its end is unlocked.
    profile().SetupCharacterProfile(9);
    EXPECT_EQ(PlayerPrefs::GetString("PlayerCharacter").size(), 16u);

    profile().CharacterUnlock(3);
    EXPECT_TRUE(profile().CheckCharacter(3));
    EXPECT_EQ(PlayerPrefs::GetString("PlayerCharacter").size(), 16u);

    // Unlocking 9 stretches the string from eight to ten positions. Position 8 is filled with a
    // zero character, neither '0' nor '1', and must read as locked.
    profile().CharacterUnlock(9);
    CharacterProfileModule stored;
    EXPECT_EQ(stored.LoadModuleValueEvent(), u"10010000"s + char16_t(0) + u"1");
    EXPECT_FALSE(profile().CheckCharacter(8));
    EXPECT_TRUE(profile().CheckCharacter(9));
    EXPECT_FALSE(profile().CheckCharacter(10));
    // Id 3 is logged with a name, while id 9 leaves just the prefix.
    EXPECT_EQ(analytics->Events(), (std::vector<std::string>{"unlock_character_Pharaon", "unlock_character_"}));
}

TEST_F(ProfileTest, BadCharacterIdsChangeNothing) {
    profile().SetupCharacterProfile(8);
    const std::string before = PlayerPrefs::GetString("PlayerCharacter");
    profile().CharacterUnlock(-1);
    // MaxCharacterCount is itself the first id out of range, since ids start at 0. INT32_MAX would
    // overflow if the code computed id + 1 before checking the range.
    profile().CharacterUnlock(Profile::MaxCharacterCount);
    profile().CharacterUnlock(INT32_MAX);
    EXPECT_EQ(PlayerPrefs::GetString("PlayerCharacter"), before);
    EXPECT_FALSE(profile().CheckCharacter(-1));
    EXPECT_FALSE(profile().CheckCharacter(INT32_MAX));
    EXPECT_TRUE(analytics->Events().empty());
}

// A purchase of something the goods cannot give charges nothing: no coin record, no price stored,
// no unlock told, and the same purchase asked again is refused again.
TEST_F(ProfileTest, BuyingACharacterTheProfileCannotHoldChargesNothing) {
    profile().SetupCharacterProfile(8);
    PlayerPrefs::SetInt("Coins", 500);
    const std::string before = PlayerPrefs::GetString("PlayerCharacter");
    // Covers the first id past the end, one further out and a negative one. Each is asked for at a
    // price the 500 coins could pay, so the refusal cannot come from the balance.
    for (const int32_t id : {Profile::MaxCharacterCount, Profile::MaxCharacterCount + 6, -1}) {
        SCOPED_TRACE(id);
        posts.clear();
        EXPECT_FALSE(profile().BuyCharacter(id, 100));
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty vector.
        EXPECT_TRUE(posts.empty()) << posts.front().type;
        EXPECT_EQ(profile().Coins(), 500);
        EXPECT_FALSE(profile().CheckCharacter(id));
    }
    EXPECT_EQ(PlayerPrefs::GetString("PlayerCharacter"), before);
    EXPECT_TRUE(analytics->Events().empty());
    // The last one the string holds is sold as any other.
    EXPECT_TRUE(profile().BuyCharacter(Profile::MaxCharacterCount - 1, 100));
    EXPECT_EQ(profile().Coins(), 400);
    EXPECT_TRUE(profile().CheckCharacter(Profile::MaxCharacterCount - 1));
}

TEST_F(ProfileTest, CharacterSetUpOnEmptyOrDamagedStrings) {
    profile().SetupCharacterProfile(0);  // below the smallest table: one position
    CharacterProfileModule stored;
    EXPECT_EQ(stored.LoadModuleValueEvent(), u"1");

    // Written straight through the module to the stored string the profile reads. Setup repairs
    // position 0 and keeps the length of four, although eight positions are asked for.
    stored.SaveModuleValueEvent(u"0100");  // lost the first character
    profile().SetupCharacterProfile(8);
    EXPECT_EQ(stored.LoadModuleValueEvent(), u"1100");  // given back, nothing else touched
}

TEST_F(ProfileTest, LastCharacterReadsSoundly) {
    EXPECT_EQ(profile().LastCharacterID(), 0);
    profile().SetLastCharacterIndex(5);
    EXPECT_EQ(PlayerPrefs::GetInt("LastIndex"), 5);
    EXPECT_EQ(profile().LastCharacterID(), 5);  // no character string yet: taken as it is
    profile().SetupCharacterProfile(8);
    // Character 5 is still locked here, so the stored index is checked against the length of the
    // string and not against what is unlocked.
    EXPECT_EQ(profile().LastCharacterID(), 5);
    // With eight positions the last valid index is 7, so 8 falls back to 0, as the negative index
    // below does.
    PlayerPrefs::SetInt("LastIndex", 8);
    EXPECT_EQ(profile().LastCharacterID(), 0);
    PlayerPrefs::SetInt("LastIndex", -2);
    EXPECT_EQ(profile().LastCharacterID(), 0);
}

TEST_F(ProfileTest, AdCountsRiseByOne) {
    // Despite its name the call writes: it raises the stored count and returns the new value, so
    // calling it twice for one ad would count two.
    EXPECT_EQ(profile().GetShowedTryAdsCount(), 1);
    EXPECT_EQ(profile().GetShowedTryAdsCount(), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Ads_try_show"), 2);
    // A negative count is treated as zero before the increment, giving 1 rather than -4. At
    // INT32_MAX the count stays put instead of overflowing.
    PlayerPrefs::SetInt("Ads_reward_watch", -5);
    EXPECT_EQ(profile().GetShowedRewardAdsCount(), 1);
    PlayerPrefs::SetInt("Ads_reward_watch", INT32_MAX);
    EXPECT_EQ(profile().GetShowedRewardAdsCount(), INT32_MAX);
}

TEST_F(ProfileTest, EventHandlersKeepTheLabelsUpToDate) {
    PlayerPrefs::SetInt("Coins", 40);
    PlayerPrefs::SetInt("Score_current", 9);
    // Creates the profile so that its subscriptions exist before the first record is posted.
    profile();
    using namespace EventBusSystem;
    Post(StartGameFadeScreenEventData());
    Post(StartLevelEventData());
    Post(StartLevelEventData());
    Post(CoinEventData(15));
    Post(CoinEventData(-25));
    // The fade resets the stored score from 9 to 0 and shows both labels. Each level start then
    // adds one point, and the coins go 40 + 15 = 55 and 55 - 25 = 30.
    const std::vector<Posted> expected{
        {"StartGameFadeScreenEventData", nlohmann::json::object()},
        {"ShowCoinsUIEventData", {{"coins", 40}}},
        {"ShowScoreUIEventData", {{"score", 0}}},
        {"StartLevelEventData", nlohmann::json::object()},
        {"ShowScoreUIEventData", {{"score", 1}}},
        {"StartLevelEventData", nlohmann::json::object()},
        {"ShowScoreUIEventData", {{"score", 2}}},
        {"CoinEventData", {{"value", 15}}},
        {"ShowCoinsUIEventData", {{"coins", 55}}},
        {"CoinEventData", {{"value", -25}}},
        {"ShowCoinsUIEventData", {{"coins", 30}}},
    };
    EXPECT_EQ(posts, expected);
    EXPECT_EQ(profile().GetRestarCoinCost(), 25);
    // A price equal to the balance can be paid; one coin more cannot.
    EXPECT_TRUE(profile().CheckCanBuy(30));
    EXPECT_FALSE(profile().CheckCanBuy(31));
}

TEST_F(ProfileTest, InstanceIsOneAndTheResetHookWithdrawsItsSubscriptions) {
    Profile& first = profile();
    EXPECT_EQ(&first, &Profile::Instance());
    // The reference taken above ends here. The reset has to withdraw the subscriptions, or the
    // next CoinEventData would call into a destroyed profile.
    Profile::ResetInstanceForTests();
    posts.clear();
    EventBusSystem::Post(EventBusSystem::CoinEventData(5));  // nobody listens now
    // The one record is the test's own post, seen by the observer. A listening profile would have
    // added a coin label and stored Coins.
    EXPECT_EQ(posts.size(), 1u);
    EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));
}

// The once-only decisions live in the store: a new process over the same file keeps them.
TEST_F(ProfileTest, OnceOnlyGuardsSurviveANewProfileOverTheReopenedStore) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quorvane-profile-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    connection->online = true;

    // Imitates a start of the game. The store is installed before the profile because creation
    // reads the switches from it, and the previous controller object is removed because the
    // factory will make another.
    auto launch = [&] {
        PlayerPrefs::Install(engine::SqliteKeyValueStore::OpenInDirectory(dir));
        analytics->ClearEvents();
        posts.clear();
        if (adController) scene.DestroyImmediate(&adController->gameObject());
        adController = nullptr;
        profile();
        GameAnalytics::Instance();
    };
    // Both singletons are dropped before the store is taken away, so neither outlives the store it
    // worked on and the next launch has to read everything back from the file.
    auto quit = [&] {
        Profile::ResetInstanceForTests();
        GameAnalytics::ResetInstanceForTests();
        PlayerPrefs::Install(nullptr);
    };

    launch();
    // One below ten, so the run that follows brings the count to ten, which triggers player_try_10
    // and makes the rating request due.
    PlayerPrefs::SetInt("Player_try", 9);
    connection->freeCoinDue = true;
    profile().StartScreenActivity();  // tutorial coin
    PlayRun(6);                       // tenth try: player_try_10
    profile().StartScreenActivity();  // rate-us
    profile().SetupCharacterProfile(8);
    profile().CharacterUnlock(2);
    profile().SetGameSettings(GameSettings::Music);
    EXPECT_EQ(analytics->Events(),
              (std::vector<std::string>{"max_level_by_one_live_6", "player_try_10", "unlock_character_Gladiator"}));
    EXPECT_EQ(PostsOf("RateUsEventData").size(), 1u);
    quit();

    launch();
    EXPECT_TRUE(music->muted);  // the switch the player turned off stays off
    connection->freeCoinDue = true;
    profile().StartScreenActivity();
    EXPECT_EQ(PostsOf("FreeCoinEventData"), (std::vector<Posted>{{"FreeCoinEventData", {{"coinType", "FreeCoin"}}}}));
    profile().StartScreenActivity();
    EXPECT_TRUE(PostsOf("RateUsEventData").empty());
    // Set back to nine so that the tenth try is reached a second time. Silence now can come only
    // from the record kept in the store.
    PlayerPrefs::SetInt("Player_try", 9);
    PlayRun(6);                        // player_try_10 again: already sent
    profile().CharacterUnlock(2);      // bought again: already sent
    EXPECT_TRUE(profile().CheckCharacter(2));
    // The score event is sent on every launch. The try milestone and the character unlock are held
    // back because the first launch already sent them.
    EXPECT_EQ(analytics->Events(), (std::vector<std::string>{"max_level_by_one_live_6"}));
    quit();
    std::filesystem::remove_all(dir);
}

} // namespace
