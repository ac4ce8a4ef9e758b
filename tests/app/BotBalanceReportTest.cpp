/*
 * Builds small hand-made sets of run data and checks what BalanceReport derives from them: the
 * median, the verdict on the balance goals, and the Markdown, CSV and SVG output. Each test starts
 * from WithScores, whose one start pattern and one hazard pattern are both already passed, then
 * changes the fields it is about. The verdict is checked twice, through GoalsHold and through the
 * words "NOT MET" in the Markdown, so the two must agree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/bot/BalanceReport.h"

using namespace Quorvane::App;

namespace {

// One run per entry, with storeysClimbed as their sum. The spike pattern starts without a death
// set here, so a test that wants the goals to hold must add one.
BalanceData WithScores(const std::vector<int>& storeys) {
    BalanceData data;
    for (int s : storeys) {
        BalanceData::Run run;
        run.storeys = s;
        data.runs.push_back(run);
        data.storeysClimbed += s;
    }
    data.patternOrder = {"PatternStart", "PatternSpike"};
    data.patterns["PatternStart"].firstPassedAt = 1;
    data.patterns["PatternSpike"].firstPassedAt = 2;
    data.hazardPatterns = {"PatternSpike"};  // the start storey arms nothing
    return data;
}

// The unsorted cases show that order does not matter: 10, 40, 20, 30 has 20 and 30 in the middle,
// giving 25. No runs at all give 0, and the outlier 1000 leaves the median at (1 + 2) / 2 = 1.5.
TEST(BotBalanceReportTest, TheMedianIsTheMiddleScoreOrTheMeanOfTheMiddleTwo) {
    struct Case {
        std::vector<int> storeys;
        double median;
    };
    for (const Case& c : {Case{{}, 0}, Case{{7}, 7}, Case{{40, 10, 30}, 30}, Case{{10, 40, 20, 30}, 25},
                          Case{{1, 1, 2, 1000}, 1.5}}) {
        EXPECT_DOUBLE_EQ(BalanceReport(WithScores(c.storeys)).Median(), c.median) << c.storeys.size() << " runs";
    }
}

// The goals of the shipped content: a median of 30 to 90 storeys, every pattern of the level set
// passed within the first 1,000 storeys of the session, and a death on every hazard pattern.
TEST(BotBalanceReportTest, GoalsHoldOnlyWithTheMedianInItsBandEveryPatternPassedInTimeAndEveryHazardDeadly) {
    struct Case {
        const char* what;
        std::vector<int> storeys;
        long long spikeFirstPassed;
        int spikeDeaths;
        bool hold;
        std::vector<std::string> notPassed;
    };
    // The 2000 in most rows carries the session past 1,000 storeys without moving the middle
    // score: 30, 31, 2000 has median 31 and 2,061 storeys climbed. The last row climbs only 93, so
    // the goals fail although no pattern is listed as not passed. A first pass of 0 stands for
    // never, and 1001 is one storey too late.
    const std::vector<Case> cases = {
        {"all met", {30, 31, 2000}, 2, 1, true, {}},
        {"median just short", {20, 29, 2000}, 2, 1, false, {}},
        {"median at the ceiling", {10, 90, 2000}, 2, 1, true, {}},
        {"median over the ceiling", {10, 91, 2000}, 2, 1, false, {}},
        {"a hazard pattern that never killed", {30, 31, 2000}, 2, 0, false, {}},
        {"a pattern first passed after 1,000 storeys", {30, 31, 2000}, 1001, 1, false, {"PatternSpike"}},
        {"a pattern never passed", {30, 31, 2000}, 0, 1, false, {"PatternSpike"}},
        {"too few storeys to tell", {30, 31, 32}, 2, 1, false, {}},
    };
    for (const Case& c : cases) {
        BalanceData data = WithScores(c.storeys);
        data.patterns["PatternSpike"].firstPassedAt = c.spikeFirstPassed;
        data.patterns["PatternSpike"].deaths = c.spikeDeaths;
        const BalanceReport report(data);
        EXPECT_EQ(report.GoalsHold(), c.hold) << c.what;
        EXPECT_EQ(report.PatternsNotPassed(), c.notPassed) << c.what;
        // The deadly-hazard list depends on the spike's deaths alone, whichever other goal a row
        // breaks.
        EXPECT_EQ(report.HazardsWithoutDeaths().empty(), c.spikeDeaths > 0) << c.what;
        const std::string md = report.Markdown();
        EXPECT_EQ(md.find("NOT MET") == std::string::npos, c.hold) << c.what;
    }
}

// A ball rolling at the runner's feet must leave time to see the shot and jump; one at head height
// is a different hazard and is not held to it.
TEST(BotBalanceReportTest, AFloorBallMustTakeLongEnoughFromItsShotToTheDeath) {
    struct Case {
        const char* what;
        // A time of -1 means no shot was heard. Such a death is left out of the shortest time,
        // which is itself -1 when nothing counts.
        std::vector<std::pair<double, bool>> deaths;  // since the shot, rolled along the floor
        double shortest;
        bool hold;
    };
    const std::vector<Case> cases = {
        {"no cannon deaths", {}, -1, true},
        {"a quick floor ball", {{1.1, true}, {0.24, true}}, 0.24, false},
        {"a quick ball at head height", {{0.24, false}, {0.7, true}}, 0.7, true},
        {"just in time", {{0.6, true}}, 0.6, true},
        {"no shot heard before the death", {{-1, true}}, -1, true},
    };
    for (const Case& c : cases) {
        // The scores and the single spike death meet every other goal, so only the floor-ball
        // times can change the verdict. In the third case the 0.24 at head height is passed over
        // and 0.7 is the shortest.
        BalanceData data = WithScores({30, 31, 2000});
        data.patterns["PatternSpike"].deaths = 1;
        for (const auto& [since, floor] : c.deaths) {
            BalanceData::Death d;
            d.kind = "CannonProjectile";
            d.sinceShot = since;
            d.floorBall = floor;
            data.deaths.push_back(d);
        }
        const BalanceReport report(data);
        EXPECT_DOUBLE_EQ(report.ShortestFloorShot(), c.shortest) << c.what;
        EXPECT_EQ(report.GoalsHold(), c.hold) << c.what;
        EXPECT_EQ(report.Markdown().find("NOT MET") == std::string::npos, c.hold) << c.what;
    }
}

TEST(BotBalanceReportTest, TablesNameEveryPatternAndQuoteCausesThatNeedIt) {
    BalanceData data = WithScores({12, 40});
    // Added to the order but given no entry in the patterns map, so the report has to fill its row
    // with zeros, a dash and "never". The ampersand serves the escaping checks below.
    data.patternOrder.push_back("PatternBomb & Co");
    data.patterns["PatternSpike"].reached = 20;
    data.patterns["PatternSpike"].passed = 18;
    data.patterns["PatternSpike"].deaths = 2;
    // The initialiser gives the cause before the kind, while the CSV columns put the kind first.
    // Both deaths share a kind but not a cause, so the Markdown tables count them together as 2.
    data.deaths.push_back({1, 5, "PatternSpike", "HitTrigger · TrapSpikeLeft, \"left\"", "HitTrigger", true});
    data.deaths.push_back({2, 39, "PatternSpike", "HitTrigger · TrapSpikeLeft", "HitTrigger", false});
    const BalanceReport report(data);

    const std::string md = report.Markdown();
    // The 10.0 is deaths per hundred times reached, 2 of 20, and the final 2 is the storey of the
    // first pass set by WithScores.
    EXPECT_NE(md.find("| PatternSpike | 20 | 18 | 2 | 10.0 | 2 |"), std::string::npos) << md;
    EXPECT_NE(md.find("| PatternBomb & Co | 0 | 0 | 0 | – | never |"), std::string::npos) << "a pattern never met";
    EXPECT_NE(md.find("| HitTrigger | 2 |"), std::string::npos);
    EXPECT_NE(md.find("| PatternSpike | 2 × HitTrigger |"), std::string::npos);

    // A cause holding a comma or quotes is wrapped in quotes with the inner ones doubled, while
    // the plain cause stays bare. The continued flag is written as 1 or 0.
    EXPECT_EQ(report.DeathsCsv(),
              "run,storey,pattern,kind,cause,continued\n"
              "1,5,PatternSpike,HitTrigger,\"HitTrigger · TrapSpikeLeft, \"\"left\"\"\",1\n"
              "2,39,PatternSpike,HitTrigger,HitTrigger · TrapSpikeLeft,0\n");
    EXPECT_EQ(report.RunsCsv().substr(0, report.RunsCsv().find('\n')), "run,storeys,deaths,continues,coins_earned,coins_spent,game_seconds");

    const std::string svg = report.PatternsSvg();
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the text begins with the tag.
    EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
    EXPECT_NE(svg.find("PatternBomb &amp; Co"), std::string::npos) << "names are escaped";
    EXPECT_EQ(svg.find("PatternBomb & Co"), std::string::npos);
    const std::string scores = report.ScoresSvg();
    // The median of 12 and 40 is 26.
    EXPECT_NE(scores.find("median 26"), std::string::npos);
    EXPECT_NE(scores.find("</svg>"), std::string::npos);
}

} // namespace
