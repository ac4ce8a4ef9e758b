#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/scenario/ClimbScenarioFixture.h"

using namespace Quorvane;
using namespace Quorvane::GameCore;

namespace {

class ClimbStairsTest : public climbtest::ClimbFixture {};

TEST_F(ClimbStairsTest, FromTheSpawnPointThroughFourStairsTheStartStoreyIsRebuiltOnTop) {
    UsePatterns({"Level/PatternRest"});
    Boot();
    StartRun();
    ASSERT_NE(handler, nullptr);
    Level* startStorey = handler->LevelsOnWork().front();
    EXPECT_EQ(player->Body()->position(), engine::Vector3(-2.0f, 0.15f, 0)) << "the start storey's spawn point";
    EXPECT_EQ(player->Body()->rotation().EulerAngles().y, 270.0f);

    const std::vector<std::string> kinds{"StairEventData", "SettingButtonInteractiveEventData", "MoveLevelEventData",
                                         "StartLevelEventData", "RemoveLevelEventData"};
    for (int stair = 1; stair <= 4; ++stair) {
        SCOPED_TRACE("stair " + std::to_string(stair));
        const std::size_t mark = posts.size();
        ASSERT_TRUE(RunUntil([&] { return Count("StartLevelEventData") == static_cast<std::size_t>(stair); }, 6.0));
        // The settings button comes back 750 ms after the stair was left.
        RunFor(0.7);
        const std::string x = stair % 2 ? "3.0" : "-3.0";
        const std::string current = std::to_string(handler->CurrentLevelHash());
        std::vector<std::string> expected{"StairEventData:" + x + ":Enable", "SettingButtonInteractiveEventData:Disable",
                                          "MoveLevelEventData:Enable:0", "StairEventData:" + x + ":Disable"};
        if (stair == 4) expected.push_back("RemoveLevelEventData:" + std::to_string(startStorey->GetInstanceID()));
        expected.insert(expected.end(), {"MoveLevelEventData:Disable:" + current, "StartLevelEventData",
                                         "SettingButtonInteractiveEventData:Enable"});
        EXPECT_EQ(Sequence(kinds, mark), expected);

        Level* storey = CurrentStorey();
        ASSERT_NE(storey, nullptr);
        EXPECT_EQ(storey->YPosition(), 0.0f);
        EXPECT_EQ(storey->transform().localScale().x, stair % 2 ? -1.0f : 1.0f) << "storeys alternate sides";
        EXPECT_NEAR(player->Body()->position().y, 0.15f, 1e-4f) << "standing on the new storey";
        EXPECT_TRUE(player->IsCanMove());
        // The climbs alternate the facing: +x after the first, -x after the second...
        EXPECT_EQ(player->CurrentDirection(), stair % 2 ? -270.0f : 270.0f);
    }
    // After the fourth stair the start storey had sunk four storeys deep: it is the new top storey.
    EXPECT_EQ(handler->LevelsOnWork().back(), startStorey);
    EXPECT_EQ(handler->LevelsOnWork().size(), 8u);
    EXPECT_EQ(startStorey->YPosition(), 4 * 4.5f);
    EXPECT_EQ(PostsOf("ShowScoreUIEventData").back().fields["score"], 4);
    EXPECT_TRUE(PostsOf("HitEventData").empty());
}

TEST_F(ClimbStairsTest, ArrivingTheBodyKeepsToTheNewFloorAndNeverSinksThroughIt) {
    UsePatterns({"Level/PatternRest"});
    Boot();
    StartRun();
    for (int stair = 1; stair <= 3; ++stair) {
        SCOPED_TRACE("stair " + std::to_string(stair));
        ASSERT_TRUE(RunUntil([&] { return Count("StairEventData") == static_cast<std::size_t>(2 * stair); }, 6.0));
        // From leaving the stair until it runs on, the body rides down with the storey and lands on its
        // floor: never more than a step's sink below the height it runs on.
        float lowest = 10.0f;
        ASSERT_TRUE(RunUntil([&] { return Count("StartLevelEventData") == static_cast<std::size_t>(stair); }, 2.0,
                             [&] { lowest = std::min(lowest, player->Body()->position().y); }));
        EXPECT_GT(lowest, 0.15f - 0.13f);
    }
}

} // namespace
