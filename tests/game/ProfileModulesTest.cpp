/*
 * Checks the modules that keep the player's progress, each under its own key in PlayerPrefs. Tests
 * save and load through the module, then read the store directly, or put damaged values there and
 * see what the module makes of them. An observer lists every write, which shows what a module
 * stores merely by being created. The last test uses a real store file, closed and opened again,
 * in place of the per-test services.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <fmt/format.h>

#include "engine/store/KeyValueStore.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "engine/store/SqliteKeyValueStore.h"
#include "game/profile/AdvertismentRewardProfileModule.h"
#include "game/profile/AdvertismentTryProfileModule.h"
#include "game/profile/BestScoreProfileModule.h"
#include "game/profile/CharacterProfileModule.h"
#include "game/profile/CoinsProfileModule.h"
#include "game/profile/GameMusicProfileModule.h"
#include "game/profile/GameSoundProfileModule.h"
#include "game/profile/PlayerTryProfileModule.h"
#include "game/profile/ScoreProfileModule.h"
#include "tests/support/TestServices.h"

using namespace Quorvane::PlayerProfile;
using engine::PlayerPrefs;
using namespace std::string_literals;

namespace {

class ProfileModulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An integer write passes a pointer to its value and gives "GameMusic=1"; a text write
        // passes null there and is listed as "<text>".
        PlayerPrefs::SetWriteObserver([this](std::string_view key, const int* intValue, const std::string*) {
            writes.push_back(fmt::format("{}={}", key, intValue ? std::to_string(*intValue) : "<text>"));
        });
    }
    // Direct PlayerPrefs calls made by a test land here too, so tests clear the list after
    // preparing the store.
    std::vector<std::string> writes;
    // Built before SetUp runs, so the observer is set on services that already exist. A test
    // starts with none of the modules' keys stored.
    testsupport::TestServices services;
};

// A module that records what it can see while its absent-key action runs.
class ProbeModule final : public BaseLocalProfileModule<int32_t> {
public:
    // CompleteCreation runs the absent-key action if the key is missing and subscribes the given
    // loader afterwards. It is called in this class's own constructor because a virtual call from
    // a base constructor would not reach the overrides below.
    ProbeModule() { CompleteCreation([this] { return LoadModuleValueByInt(); }); }
    std::string_view GetModuleSaveKey() const override { return "Probe"; }
    void NotSaveKeyExeption() override {
        // An event with no subscriber converts to false, which tells whether the loader was
        // already in place.
        loaderSetDuringAction = static_cast<bool>(LoadModuleValueEvent);
        SaveModuleValueEvent(7);
    }
    // Starts as true, so a false afterwards proves both that the action ran and that it ran before
    // the loader was set.
    bool loaderSetDuringAction = true;
};

TEST_F(ProfileModulesTest, FirstLaunchWritesOnlyTheTwoSwitchesAndEverythingElseReadsEmpty) {
    PlayerTryProfileModule tries;
    CoinsProfileModule coins;
    ScoreProfileModule score;
    BestScoreProfileModule best;
    CharacterProfileModule characters;
    GameMusicProfileModule music;
    GameSoundProfileModule sound;
    AdvertismentRewardProfileModule rewards;
    AdvertismentTryProfileModule interstitials;

    // The order follows construction: music is created before sound. The other seven modules write
    // nothing.
    EXPECT_EQ(writes, (std::vector<std::string>{"GameMusic=1", "GameSound=1"}));
    EXPECT_EQ(tries.LoadModuleValueEvent(), 0);
    EXPECT_EQ(coins.GetCurrentPlayerCoins(), 0);
    EXPECT_EQ(score.GetCurrentScore(), 0);
    EXPECT_EQ(best.GetBestScore(), 0);
    EXPECT_EQ(characters.LoadModuleValueEvent(), u"");
    EXPECT_EQ(music.LoadModuleValueEvent(), 1);
    EXPECT_EQ(sound.LoadModuleValueEvent(), 1);
    EXPECT_EQ(rewards.LoadModuleValueEvent(), 0);
    EXPECT_EQ(interstitials.LoadModuleValueEvent(), 0);
    // Checked after all the loads above, so it also shows that reading an absent value does not
    // create its key.
    for (const char* key : {"Player_try", "Coins", "Score_current", "Score_best", "PlayerCharacter",
                            "Ads_reward_watch", "Ads_try_show"})
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
}

TEST_F(ProfileModulesTest, AbsentKeyActionSavesThroughTheSaveCallbackBeforeTheLoaderIsSubscribed) {
    ProbeModule probe;
    EXPECT_FALSE(probe.loaderSetDuringAction);
    EXPECT_EQ(writes, (std::vector<std::string>{"Probe=7"}));
    EXPECT_EQ(probe.LoadModuleValueEvent(), 7);

    writes.clear();
    ProbeModule again;  // the key is there now: no action
    EXPECT_TRUE(writes.empty());
}

TEST_F(ProfileModulesTest, SecondLaunchKeepsTheSwitchesThePlayerTurnedOff) {
    PlayerPrefs::SetInt("GameMusic", 0);
    PlayerPrefs::SetInt("GameSound", 0);
    // Drops the two writes made by the lines above, leaving only what the modules themselves would
    // write.
    writes.clear();
    GameMusicProfileModule music;
    GameSoundProfileModule sound;
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(music.LoadModuleValueEvent(), 0);
    EXPECT_EQ(sound.LoadModuleValueEvent(), 0);
}

TEST_F(ProfileModulesTest, ASwitchHoldingTextIsTreatedAsAbsentAndTurnedOn) {
    PlayerPrefs::SetString("GameMusic", "loud");
    GameMusicProfileModule music;
    // The fallback of -1 differs from both switch values, so a missing key could not pass for a
    // stored one.
    EXPECT_EQ(PlayerPrefs::GetInt("GameMusic", -1), 1);
    EXPECT_EQ(music.LoadModuleValueEvent(), 1);
}

TEST_F(ProfileModulesTest, CoinChangesAddSignedAmounts) {
    CoinsProfileModule coins;
    coins.SaveModuleValueEvent(100);
    coins.ChangeCoinValue(-30);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 70);
    // A cost equal to the whole purse can be paid; one coin more cannot.
    EXPECT_TRUE(coins.CheckSpendCost(70));
    EXPECT_FALSE(coins.CheckSpendCost(71));
    coins.ChangeCoinValue(15);
    EXPECT_EQ(coins.GetCurrentPlayerCoins(), 85);
}

TEST_F(ProfileModulesTest, DamagedPurseReadsSoundlyAndNeverWrapsRound) {
    CoinsProfileModule coins;

    PlayerPrefs::SetInt("Coins", -40);  // no path of the game can store this
    EXPECT_EQ(coins.GetCurrentPlayerCoins(), 0);
    EXPECT_FALSE(coins.CheckSpendCost(1));
    // The change starts from the value as read, 0, not from the stored -40, so the result is 5 and
    // not -35.
    coins.ChangeCoinValue(5);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 5);

    // 5 - 30 would be -25, and the purse stops at 0.
    coins.ChangeCoinValue(-30);  // an overspend the callers should have refused
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 0);

    PlayerPrefs::SetInt("Coins", INT_MAX - 3);
    // Only 3 coins fit below INT_MAX, so adding 250 stops there instead of overflowing into a
    // negative purse.
    coins.ChangeCoinValue(250);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), INT_MAX);

    PlayerPrefs::SetString("Coins", "lots");
    EXPECT_EQ(coins.GetCurrentPlayerCoins(), 0);
    // Text counts as 0 coins, and the next change replaces it with a proper number.
    coins.ChangeCoinValue(1);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 1);
}

TEST_F(ProfileModulesTest, RestartCostRows) {
    struct Row {
        int32_t score;
        int32_t cost;
    };
    // The price is 25 plus 5 for each full ten points, at most 500. A score of 47 has four full
    // tens: 25 + 20 = 45. At 949 it is 25 + 470 = 495, and 950 reaches the cap. The row for -15
    // matters because plain division would give -1 ten and a price of 20.
    const Row rows[] = {{0, 25},    {9, 25},     {10, 30},    {47, 45},     {99, 70},       {100, 75},
                        {949, 495}, {950, 500},  {3000, 500}, {INT_MAX, 500},
                        // a damaged score prices like 0
                        {-1, 25},   {-15, 25},   {INT_MIN, 25}};
    for (const Row& row : rows) EXPECT_EQ(CoinsProfileModule::GetRestartCost(row.score), row.cost) << "score " << row.score;
}

TEST_F(ProfileModulesTest, ScoreCountsUpFromAbsentAndResets) {
    ScoreProfileModule score;
    score.AddRuntimeCurrentScore();
    EXPECT_EQ(PlayerPrefs::GetInt("Score_current", -1), 1);
    score.AddRuntimeCurrentScore();
    EXPECT_EQ(score.GetCurrentScore(), 2);
    score.ResetCurrentScore();
    // A reset stores 0 and keeps the key; a removed key would read as -1 here.
    EXPECT_EQ(PlayerPrefs::GetInt("Score_current", -1), 0);

    PlayerPrefs::SetInt("Score_current", -9);
    EXPECT_EQ(score.GetCurrentScore(), 0);
    // Counting resumes from the 0 that was read, giving 1 and not -8.
    score.AddRuntimeCurrentScore();
    EXPECT_EQ(score.GetCurrentScore(), 1);

    PlayerPrefs::SetInt("Score_current", INT_MAX);
    // At the largest value one more point changes nothing, where a plain increment would overflow.
    score.AddRuntimeCurrentScore();
    EXPECT_EQ(score.GetCurrentScore(), INT_MAX);
}

TEST_F(ProfileModulesTest, DamagedCountersReadAsZero) {
    PlayerTryProfileModule tries;
    BestScoreProfileModule best;
    AdvertismentRewardProfileModule rewards;
    AdvertismentTryProfileModule interstitials;
    // The damage is done after the modules exist, so it is the loading that has to cope with it,
    // not the creation.
    PlayerPrefs::SetInt("Player_try", -3);
    PlayerPrefs::SetInt("Score_best", -100);
    PlayerPrefs::SetString("Ads_reward_watch", "x");
    PlayerPrefs::SetInt("Ads_try_show", INT_MIN);
    EXPECT_EQ(tries.LoadModuleValueEvent(), 0);
    EXPECT_EQ(best.GetBestScore(), 0);
    EXPECT_EQ(rewards.LoadModuleValueEvent(), 0);
    EXPECT_EQ(interstitials.LoadModuleValueEvent(), 0);
}

TEST_F(ProfileModulesTest, CharacterTextIsStoredAsUtf16LittleEndianBytes) {
    CharacterProfileModule characters;
    characters.SaveModuleValueEvent(u"10"s + char16_t(0) + u"1");
    // Four characters become eight bytes, low byte first: "1" is 0x31 0x00, and the zero character
    // is two zero bytes. The s suffix keeps the embedded zeros, and the split pieces stop "\0"
    // from joining a following digit into one octal escape.
    EXPECT_EQ(PlayerPrefs::GetString("PlayerCharacter"), "1\0"s "0\0"s "\0\0"s "1\0"s);
    EXPECT_EQ(characters.LoadModuleValueEvent(), u"10"s + char16_t(0) + u"1");
}

TEST_F(ProfileModulesTest, DamagedCharacterTextReadsWhatCanBeRead) {
    CharacterProfileModule characters;
    // Five bytes hold two whole characters, "1" and "0"; the single byte left over is dropped.
    PlayerPrefs::SetString("PlayerCharacter", "1\0" "0\0" "1"s);  // odd byte count
    EXPECT_EQ(characters.LoadModuleValueEvent(), u"10");
    PlayerPrefs::SetInt("PlayerCharacter", 11111111);  // wrong type
    EXPECT_EQ(characters.LoadModuleValueEvent(), u"");
}

TEST(ProfileModulesStoreTest, CharacterTextWithNulPositionsSurvivesTheStoreFile) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quorvane-modules-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // Eight units, with zeros in the middle and half of a surrogate pair at the end. This is not
    // valid UTF-16, so it survives only if the units are stored as raw bytes and never converted
    // or cut at a zero.
    const std::u16string owned = u"1000"s + char16_t(0) + char16_t(0) + u"1" + char16_t(0xD800);
    {
        PlayerPrefs::Install(engine::SqliteKeyValueStore::OpenInDirectory(dir));
        CharacterProfileModule characters;
        characters.SaveModuleValueEvent(owned);
    }
    // Without closing in between, the second module could be answered by the store that is still
    // open instead of by the file.
    PlayerPrefs::Install(nullptr);  // closes the file
    {
        PlayerPrefs::Install(engine::SqliteKeyValueStore::OpenInDirectory(dir));
        CharacterProfileModule characters;
        EXPECT_EQ(characters.LoadModuleValueEvent(), owned);
    }
    // The store has to let go of the file before its folder is deleted.
    PlayerPrefs::Install(nullptr);
    std::filesystem::remove_all(dir);
}

} // namespace
