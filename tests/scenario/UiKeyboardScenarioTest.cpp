#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/ui/SettingLayerScreen.h"
#include "tests/scenario/UiScenarioFixture.h"

using namespace Quorvane;

namespace {

class UiKeyboardScenarioTest : public uiscenario::UiScenarioFixture {
public:
    // The case table reaches its screens through these.
    using UiScenarioFixture::Click;
    using UiScenarioFixture::Frames;
    using UiScenarioFixture::Press;
    using UiScenarioFixture::Shown;

    // A fresh game (the store seeded with `coins`), brought to a screen by `reach`; then `act`, and
    // the records of the second that follows, as the trace would write them.
    struct Outcome {
        bool taken = false;
        std::vector<uiscenario::Post> posts;
    };
    Outcome After(int coins, const std::function<void()>& reach, const std::function<bool()>& act) {
        app.reset();
        ResetProcess();
        posts.clear();
        std::filesystem::remove_all(dataDir);
        Seed([coins](engine::SqliteKeyValueStore& store) { store.SetInt("Coins", coins); });
        Launch();
        Frames(1);
        reach();
        if (HasFatalFailure()) return {};
        const std::size_t mark = posts.size();
        Outcome outcome;
        outcome.taken = act();
        Frames(60);
        outcome.posts.assign(posts.begin() + static_cast<std::ptrdiff_t>(mark), posts.end());
        return outcome;
    }
    void RunningAWhile() {
        ASSERT_TRUE(Click("StartButton"));
        ASSERT_TRUE(RunUntilPosted("StartGameEventData", 3));
        Frames(10);
    }
    void OnTheDefeatPanel() {
        ASSERT_NO_FATAL_FAILURE(RunningAWhile());
        ASSERT_NO_FATAL_FAILURE(RunToDefeat());
    }
    void InTheShop() {
        ASSERT_NO_FATAL_FAILURE(OnTheDefeatPanel());
        ASSERT_TRUE(Press("ReturnButton"));
        ASSERT_TRUE(Shown("PlayButton"));
    }
};

// Identity hashes are unique for the life of the process, so each launch here has its own; the
// rest of a record must match.
nlohmann::json WithoutHashes(nlohmann::json fields) {
    for (auto& [name, value] : fields.items())
        if (name.find("Hash") != std::string::npos || name.find("hash") != std::string::npos) value = nullptr;
    return fields;
}

bool SamePosts(const std::vector<uiscenario::Post>& a, const std::vector<uiscenario::Post>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].frame != b[i].frame || a[i].time != b[i].time || a[i].type != b[i].type ||
            WithoutHashes(a[i].fields) != WithoutHashes(b[i].fields))
            return false;
    return true;
}

// A key is the click it stands for on the screen that is up: the same records, in the same frames,
// as the click (or the tap) on that button, whichever screen it is pressed on.
TEST_F(UiKeyboardScenarioTest, EachKeyWritesTheRecordsOfTheClickItStandsFor) {
    struct Case {
        const char* where;
        int coins;
        std::function<void(UiKeyboardScenarioTest&)> reach;
        const char* key;
        const char* click;  // nullptr: a tap on the play field
    };
    const auto loadScreen = [](UiKeyboardScenarioTest&) {};
    const auto running = [](UiKeyboardScenarioTest& t) { t.RunningAWhile(); };
    const auto settings = [](UiKeyboardScenarioTest& t) {
        t.RunningAWhile();
        ASSERT_TRUE(t.Click("SettingButton"));
        t.Frames(5);
    };
    const auto defeat = [](UiKeyboardScenarioTest& t) { t.OnTheDefeatPanel(); };
    const auto shop = [](UiKeyboardScenarioTest& t) { t.InTheShop(); };
    const auto lockedInShop = [](UiKeyboardScenarioTest& t) {
        t.InTheShop();
        ASSERT_TRUE(t.Press("RightButton"));
        ASSERT_TRUE(t.Shown("BuyCharacterButton"));
    };
    const auto noCoinsPopup = [](UiKeyboardScenarioTest& t) {
        t.InTheShop();
        ASSERT_TRUE(t.Press("RightButton"));
        ASSERT_TRUE(t.Press("BuyCharacterButton"));
        ASSERT_TRUE(t.Shown("ConfirmTapButton"));
    };
    const std::vector<Case> cases = {
        {"load screen", 0, loadScreen, "space", "StartButton"},
        {"load screen", 0, loadScreen, "enter", "StartButton"},
        {"run", 0, running, "space", nullptr},
        {"run", 0, running, "up", nullptr},
        {"run", 0, running, "escape", "SettingButton"},
        {"run", 0, running, "pause", "SettingButton"},
        {"settings", 0, settings, "escape", "SettingButton"},
        {"settings", 0, settings, "m", "MusicButton"},
        {"settings", 0, settings, "s", "SoundButton"},
        {"defeat panel", 5000, defeat, "enter", "PlayForCoinsButton"},
        {"defeat panel, too few coins", 0, defeat, "space", "PlayForCoinsButton"},
        {"defeat panel", 0, defeat, "escape", "ReturnButton"},
        {"shop", 0, shop, "right", "RightButton"},
        {"shop", 0, shop, "left", "LeftButton"},
        {"shop", 0, shop, "space", "PlayButton"},
        {"shop, locked character", 5000, lockedInShop, "enter", "BuyCharacterButton"},
        {"no-coins popup", 0, noCoinsPopup, "space", "ConfirmTapButton"},
        {"no-coins popup", 0, noCoinsPopup, "escape", "ConfirmTapButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.where) + ", key " + c.key);
        const Outcome byKey = After(c.coins, [&] { c.reach(*this); }, [&] { return app->Key(c.key); });
        ASSERT_FALSE(HasFatalFailure());
        const Outcome byClick = After(c.coins, [&] { c.reach(*this); }, [&] { return c.click ? Click(c.click) : Tap(); });
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(byClick.taken) << "the click it stands for is taken there";
        EXPECT_TRUE(byKey.taken);
        EXPECT_FALSE(byKey.posts.empty());
        EXPECT_TRUE(SamePosts(byKey.posts, byClick.posts))
            << byKey.posts.size() << " records after the key, " << byClick.posts.size() << " after the click";
    }
}

// Escape opens the settings during a run and closes them again; the run stands still between.
TEST_F(UiKeyboardScenarioTest, EscapeOpensAndClosesTheSettings) {
    Launch();
    ASSERT_NO_FATAL_FAILURE(StartFirstRun());
    Frames(10);
    auto* settings = scene().FindObjectOfType<UI::SettingLayerScreen>();
    ASSERT_TRUE(app->Key("escape"));
    EXPECT_TRUE(settings->IsOpen());
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    ASSERT_TRUE(app->Key("escape"));
    EXPECT_FALSE(settings->IsOpen());
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

// Where nothing a key presses can be reached, the key is refused, and quietly: a player's stray
// key is no fault to log.
TEST_F(UiKeyboardScenarioTest, KeysWithNothingToPressAreRefusedQuietly) {
    Launch();
    Frames(1);
    EXPECT_FALSE(app->Key("escape")) << "no settings from the load screen, which covers the gear";
    EXPECT_FALSE(app->Key("left")) << "no shop on the load screen";
    EXPECT_FALSE(app->Key("x")) << "a key that presses nothing";
    ASSERT_NO_FATAL_FAILURE(StartFirstRun());
    Frames(10);
    ASSERT_TRUE(app->Key("escape"));
    EXPECT_FALSE(app->Key("space")) << "no jump while the settings hold the game";
    EXPECT_FALSE(app->Key("up"));
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

} // namespace
