#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/bot/BotPlayer.h"
#include "app/bot/BotSession.h"
#include "app/bot/RunRecorder.h"
#include "app/bot/SessionCounts.h"
#include "tests/scenario/UiScenarioFixture.h"
#include "tests/support/Files.h"

using namespace Quorvane;

namespace {

// The shipped game, headless and offline, played by the bot from the load screen on.
class BotScenarioTest : public uiscenario::UiScenarioFixture {
protected:
    void LaunchWithBot() {
        Launch();
        bot = std::make_unique<App::BotPlayer>(*app, 1);
        recorder = std::make_unique<App::RunRecorder>(bot->Observer());
        app->SetAutoPlayer([this] {
            bot->Act();
            if (recorder->CompletedRuns() == 1 && !afterFirst) afterFirst = App::SessionCounts::Take(scene());
            return true;
        });
    }
    void TearDown() override {
        recorder.reset();
        bot.reset();
        UiScenarioFixture::TearDown();
    }
    // Frames until the bot has finished `runs` runs; false when it takes longer than `seconds` of play.
    bool PlayRuns(int runs, double seconds) {
        return RunUntil([&] { return recorder->CompletedRuns() >= runs; }, seconds);
    }
    int Refusals() const {
        return static_cast<int>(std::count_if(warnings.begin(), warnings.end(),
                                              [](const std::string& w) { return w.find("refused") != std::string::npos; }));
    }

    std::unique_ptr<App::BotPlayer> bot;
    std::unique_ptr<App::RunRecorder> recorder;
    std::optional<App::SessionCounts> afterFirst;
};

// Two runs: the start button opens the first, the return button ends it, the play button opens the
// second. The recorder sees every storey, names its pattern and the cause of every death, and nothing
// outside the pools grows from one run to the next.
TEST_F(BotScenarioTest, TheBotPlaysRunAfterRunThroughTheButtons) {
    LaunchWithBot();
    ASSERT_TRUE(PlayRuns(2, 1800)) << "two runs did not end";
    const App::BalanceData& data = recorder->Data();
    ASSERT_EQ(data.runs.size(), 2u);
    EXPECT_EQ(CountOf("StartGameFadeScreenEventData"), 2);
    EXPECT_GE(CountOf("TapEventData"), 1) << "the bot jumps";
    EXPECT_GE(CountOf("StartScreenEventData"), 3) << "returned twice, and the play button closed it once";
    EXPECT_EQ(Refusals(), 0) << "the bot presses only what is shown and can be pressed";

    int storeys = 0;
    for (const auto& run : data.runs) {
        storeys += run.storeys;
        EXPECT_GE(run.deaths, run.continues + 1) << "a run ends with a defeat it did not continue";
    }
    EXPECT_EQ(data.storeysClimbed, storeys) << "every stair taken is a storey counted";
    EXPECT_EQ(CountOf("StartLevelEventData"), storeys);

    const std::set<std::string> patterns(data.patternOrder.begin(), data.patternOrder.end());
    ASSERT_FALSE(patterns.empty());
    int reached = 0;
    for (const auto& [name, stats] : data.patterns) {
        if (stats.reached == 0) continue;
        reached += stats.reached;
        EXPECT_TRUE(patterns.count(name)) << "storeys are told by the pattern that built them, not '" << name << "'";
        EXPECT_LE(stats.passed, stats.reached) << name;
    }
    EXPECT_EQ(reached, storeys + 2) << "each run stands on its first storey and on every one it climbs to";
    ASSERT_EQ(static_cast<int>(data.deaths.size()), data.runs[0].deaths + data.runs[1].deaths);
    for (const auto& death : data.deaths) {
        EXPECT_NE(death.kind, "unknown") << "death in run " << death.run << " on " << death.pattern;
        EXPECT_NE(death.cause.find(death.kind), std::string::npos);
    }

    ASSERT_TRUE(afterFirst.has_value());
    const App::SessionCounts now = App::SessionCounts::Take(scene());
    EXPECT_TRUE(now.SteadyAgainst(*afterFirst)) << afterFirst->ToString() << " then " << now.ToString();
}

// With coins to spare the bot continues after a defeat, paying the price the panel shows.
TEST_F(BotScenarioTest, WithCoinsInThePurseTheBotContinues) {
    Seed([](engine::SqliteKeyValueStore& store) { store.SetInt("Coins", 500); });
    LaunchWithBot();
    ASSERT_TRUE(RunUntilPosted("RestartEventData", 900)) << "no continue";
    const std::size_t restart = IndexOf("RestartEventData");
    std::size_t paid = SIZE_MAX;
    for (std::size_t i = 0; i < restart; ++i)
        if (posts[i].type == "CoinEventData" && posts[i].fields["value"].get<int>() < 0) paid = i;
    ASSERT_NE(paid, SIZE_MAX) << "the continue was paid for";
    EXPECT_EQ(posts[paid].fields["value"].get<int>(), -25) << "the price of a continue early in a run";
    EXPECT_EQ(recorder->Data().deaths.size(), 1u);
    EXPECT_TRUE(recorder->Data().deaths[0].continued);
}

// The session the executable runs for --bot: the runs, the report's files and the median on stdout.
TEST_F(BotScenarioTest, ABotSessionWritesItsReportAndPrintsTheMedian) {
    App::AppOptions options;
    options.headless = true;
    options.seed = 3;
    options.dataDir = dataDir.string();
    options.bot = true;
    options.runs = 1;
    options.reportDir = (dataDir / "report").string();
    testing::internal::CaptureStdout();
    int code = 0;
    {
        App::BotSession session(options);
        code = session.Run();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    ASSERT_EQ(out.rfind("median: ", 0), 0u) << out;
    for (const char* file : {"report.md", "scores.svg", "patterns.svg", "runs.csv", "deaths.csv"})
        EXPECT_TRUE(std::filesystem::is_regular_file(dataDir / "report" / file)) << file;
    const std::string md = testsupport::ReadFile(dataDir / "report" / "report.md");
    EXPECT_NE(md.find("1 bot run, seed 3"), std::string::npos);
    EXPECT_NE(md.find("## Deaths by cause"), std::string::npos);
    const std::string runs = testsupport::ReadFile(dataDir / "report" / "runs.csv");
    EXPECT_EQ(std::count(runs.begin(), runs.end(), '\n'), 2) << "a header and a row per run";
}

} // namespace
