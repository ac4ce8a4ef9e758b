#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/scenario/UiScenarioFixture.h"

using namespace Quorvane;

namespace {

// One jump on the first storey, and maybe a second tap a few frames before that jump lands.
struct Flight {
    std::vector<float> heights;      // the body's height, frame by frame from the first tap
    std::vector<std::string> posts;  // every record from the first tap on, taps left out
    int landingFrame = -1;           // frames after the first tap when the jump came down
    double landingTime = -1;
    double firstTakeOff = -1, lastTakeOff = -1;
};

class ForgivingTapsScenarioTest : public uiscenario::UiScenarioFixture {
protected:
    static constexpr int kWatched = 90;

    // `early`: frames before `landing` (frames after the first tap) when the second tap comes; 0: none.
    Flight Fly(bool assist, int early, int landing) {
        if (assist) Seed([](engine::SqliteKeyValueStore& store) { store.SetInt("ForgivingTaps", 1); });
        Launch();
        StartFirstRun();
        Frames(20);
        Flight f;
        const std::size_t from = posts.size();
        EXPECT_TRUE(Tap());
        f.firstTakeOff = Player()->LastTakeOffTime();
        bool wasAir = false;
        for (int i = 0; i < kWatched; ++i) {
            if (early > 0 && i == landing - early) {
                EXPECT_TRUE(Tap());
            }
            Frames(1);
            const bool air = Player()->IsCanPlayJumpFX();
            if (wasAir && !air && f.landingFrame < 0) {
                f.landingFrame = i;
                f.landingTime = engine::Time::time;
            }
            wasAir = air;
            f.heights.push_back(Player()->transform().position().y);
        }
        f.lastTakeOff = Player()->LastTakeOffTime();
        // Identity hashes come from one counter for the whole process: written as their order of appearance.
        std::map<long long, int> hashes;
        for (std::size_t i = from; i < posts.size(); ++i) {
            if (posts[i].type == "TapEventData") continue;
            nlohmann::json fields = posts[i].fields;
            for (auto& [name, value] : fields.items())
                if (name.find("ash") != std::string::npos && value.is_number())
                    value = hashes.emplace(value.get<long long>(), static_cast<int>(hashes.size())).first->second;
            f.posts.push_back(std::to_string(posts[i].frame) + " " + posts[i].type + " " + fields.dump());
        }
        return f;
    }
    void Again() {
        app.reset();
        ResetProcess();
        std::filesystem::remove_all(dataDir);
        posts.clear();
    }
};

TEST_F(ForgivingTapsScenarioTest, OffATapBeforeLandingIsNothingAndOnItJumpsAtTheLanding) {
    const Flight plain = Fly(false, 0, 0);
    ASSERT_GT(plain.landingFrame, 10) << "the first jump should come down within the frames watched";
    ASSERT_GT(plain.firstTakeOff, 0);
    Again();

    // Off, as without the assist: a tap in the air changes nothing at all.
    const Flight refused = Fly(false, 6, plain.landingFrame);
    EXPECT_EQ(refused.heights, plain.heights);
    EXPECT_EQ(refused.posts, plain.posts);
    EXPECT_EQ(refused.lastTakeOff, plain.firstTakeOff);
    Again();

    // On, with no early tap, the run is the same as off.
    const Flight onUntapped = Fly(true, 0, plain.landingFrame);
    EXPECT_EQ(onUntapped.heights, plain.heights);
    EXPECT_EQ(onUntapped.posts, plain.posts);
    Again();

    struct Case {
        int early;  // frames before landing, at 60 a second
        bool jumps;
    };
    // 0.1 s early is kept; 0.15 s early is too soon and is dropped as before.
    for (const Case c : {Case{6, true}, Case{3, true}, Case{9, false}}) {
        SCOPED_TRACE("tap " + std::to_string(c.early) + " frames before landing");
        const Flight on = Fly(true, c.early, plain.landingFrame);
        EXPECT_EQ(on.landingFrame, plain.landingFrame);
        if (c.jumps) {
            // Up again in the physics step that landed: no later than the landing frame's own time.
            EXPECT_GT(on.lastTakeOff, plain.firstTakeOff);
            EXPECT_GE(on.lastTakeOff, plain.landingTime - 1.0 / 60 - 1e-6);
            EXPECT_LE(on.lastTakeOff, plain.landingTime + 1e-6);
            EXPECT_GT(on.heights.back(), plain.heights.back() + 0.2f) << "the body should be in the air again";
        } else {
            EXPECT_EQ(on.heights, plain.heights);
            EXPECT_EQ(on.lastTakeOff, plain.firstTakeOff);
        }
        Again();
    }
}

// The switch on the pause screen flips the stored choice; a fresh profile has none and is off.
TEST_F(ForgivingTapsScenarioTest, ThePauseScreenSwitchKeepsTheChoiceInTheProfile) {
    Launch();
    StartFirstRun();
    EXPECT_FALSE(PlayerProfile::Profile::Instance().ForgivingTaps());
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("ForgivingTaps")) << "nothing is written until the player chooses";
    ASSERT_TRUE(RunUntil([&] { return Click("SettingButton"); }, 5));
    Frames(1);
    ASSERT_TRUE(Click("ForgivingTapsButton"));
    EXPECT_TRUE(PlayerProfile::Profile::Instance().ForgivingTaps());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ForgivingTaps", 0), 1);
    ASSERT_TRUE(Click("ForgivingTapsButton"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ForgivingTaps", 1), 0);
}

} // namespace
