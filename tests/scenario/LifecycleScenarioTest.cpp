#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ads/AdNetwork.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "session/IGameView.h"
#include "tests/engine/HttpTestServer.h"
#include "tests/scenario/UiScenarioFixture.h"

using namespace Quorvane;

namespace {

// The app's lifecycle as a phone's runtime gives it: the game session driven frame by frame (as
// every front end drives it), online against a local time server so that rewarded advertisements
// are offered, with the trace written to a file.
class LifecycleScenarioTest : public uiscenario::UiScenarioFixture {
protected:
    void SetUp() override {
        UiScenarioFixture::SetUp();
        engine::AudioBackend::Install(&audio);
    }
    void TearDown() override {
        UiScenarioFixture::TearDown();
        engine::AudioBackend::Install(nullptr);
    }

    void LaunchSession() {
        App::AppOptions options;
        options.headless = true;
        options.seed = 1;
        options.dataDir = dataDir.string();
        options.timeServers = {server.Url()};
        options.tracePath = (dataDir / "trace.jsonl").string();
        std::filesystem::create_directories(dataDir);
        app = std::make_unique<App::GameApp>(options);
        app->Boot();
    }
    Session::GameSession& session() { return app->session(); }
    // Frames as a front end runs them, through the session (and its lifecycle).
    bool SessionRunUntil(const std::function<bool()>& done, double realSeconds) {
        for (int i = 0; i < static_cast<int>(realSeconds / Dt); ++i) {
            if (done()) return true;
            session().Frame(Dt);
        }
        return done();
    }
    std::vector<nlohmann::json> Trace() {
        app.reset();  // closes the trace
        std::vector<nlohmann::json> lines;
        std::ifstream in(dataDir / "trace.jsonl");
        for (std::string row; std::getline(in, row);) lines.push_back(nlohmann::json::parse(row));
        return lines;
    }
    static std::size_t Find(const std::vector<nlohmann::json>& trace, const std::function<bool(const nlohmann::json&)>& match,
                            std::size_t from = 0) {
        for (std::size_t i = from; i < trace.size(); ++i)
            if (match(trace[i])) return i;
        return SIZE_MAX;
    }
    static bool IsPost(const nlohmann::json& line, const std::string& type) { return line["kind"] == "post" && line["type"] == type; }
    static bool IsAd(const nlohmann::json& line, const std::string& event) {
        return line["kind"] == "ad" && line["format"] == "rewarded" && line["event"] == event;
    }
    // Runs the first run to its defeat and presses the continue for an advertisement once it is offered.
    void DieAndAskForTheRewardedContinue() {
        session().Frame(Dt);
        ASSERT_TRUE(SessionRunUntil([&] { return Shown("StartButton"); }, 5));
        ASSERT_TRUE(session().Click("StartButton")) << ::testing::PrintToString(warnings) << session().Paused() << Shown("StartButton");
        ASSERT_TRUE(SessionRunUntil([&] { return Shown("PlayForAdsButton"); }, 60)) << "the run never ended in a defeat";
        // The offer needs the check to have reached the server and the advertisement to have loaded.
        ASSERT_TRUE(SessionRunUntil([&] { return session().Click("PlayForAdsButton"); }, 20)) << "no rewarded continue offered";
    }

    httptest::HttpTestServer server;
    engine::RecordingAudioBackend audio;
};

TEST_F(LifecycleScenarioTest, ARewardedContinueStandsStillBehindTheAdAndRestartsOneSecondOfGameTimeAfterTheReward) {
    LaunchSession();
    ASSERT_NO_FATAL_FAILURE(DieAndAskForTheRewardedContinue());
    ASSERT_TRUE(SessionRunUntil([&] { return session().Paused(); }, 2)) << "the advertisement never covered the app";
    const double pausedAt = engine::Time::time;
    const double pausedOnTheSessionClock = engine::Time::realtimeSinceStartup;
    const long long framesAt = engine::Time::frameCount;
    // The advertisement runs its five seconds (headless, it then closes by itself); the app stands.
    ASSERT_TRUE(SessionRunUntil([&] { return !session().Paused(); }, 8));
    const double pauseOnTheSessionClock = engine::Time::realtimeSinceStartup - pausedOnTheSessionClock;
    EXPECT_EQ(engine::Time::time, pausedAt) << "game time went on behind the advertisement";
    EXPECT_EQ(engine::Time::frameCount, framesAt) << "the scene ran frames behind the advertisement";
    const double resumedAt = engine::Time::time;
    session().Frame(0.25);  // a long first frame after the pause counts as a normal one
    EXPECT_NEAR(engine::Time::time - resumedAt, Dt, 1e-6);
    SessionRunUntil([] { return false; }, 2);

    const auto trace = Trace();
    const std::size_t shown = Find(trace, [](const auto& l) { return IsAd(l, "shown"); });
    const std::size_t pause = Find(trace, [](const auto& l) { return l["kind"] == "pause"; });
    const std::size_t resume = Find(trace, [](const auto& l) { return l["kind"] == "resume"; });
    const std::size_t rewarded = Find(trace, [](const auto& l) { return IsAd(l, "rewarded"); });
    const std::size_t closed = Find(trace, [](const auto& l) { return IsAd(l, "closed"); });
    const std::size_t restart = Find(trace, [](const auto& l) { return IsPost(l, "RestartEventData"); });
    ASSERT_NE(pause, SIZE_MAX);
    ASSERT_NE(restart, SIZE_MAX);
    EXPECT_EQ(trace[pause]["reason"], "ad");
    // The resume says how long the pause lasted on the clock script lines run on (the frame that
    // resumed may have run on after it), which the trace's game time cannot tell.
    ASSERT_TRUE(trace[resume].contains("paused")) << trace[resume].dump();
    EXPECT_NEAR(trace[resume]["paused"].get<double>(), pauseOnTheSessionClock, Dt + 1e-6);
    EXPECT_GT(trace[resume]["paused"].get<double>(), 4.9);
    // What the network reported while the app stood still comes after the resume, in order.
    EXPECT_LT(pause, resume);
    EXPECT_LT(resume, shown);
    EXPECT_LT(shown, rewarded);
    EXPECT_LT(rewarded, closed);
    EXPECT_LT(closed, restart);
    // From the show to the close nothing of the play is in the trace, and game time stands.
    const std::set<std::string> play = {"StairEventData", "MoveLevelEventData", "CoinEventData", "HitEventData", "TapEventData"};
    for (std::size_t i = pause; i <= closed; ++i) {
        EXPECT_FALSE(trace[i]["kind"] == "post" && play.count(trace[i]["type"])) << trace[i].dump();
        EXPECT_EQ(trace[i]["time"], trace[pause]["time"]) << trace[i].dump();
    }
    EXPECT_NEAR(trace[restart]["time"].get<double>() - trace[rewarded]["time"].get<double>(), 1.0, 0.021);
}

TEST_F(LifecycleScenarioTest, InTheBackgroundNothingRunsSoundHoldsAndTheRunGoesOnAfter) {
    LaunchSession();
    session().Frame(Dt);
        ASSERT_TRUE(SessionRunUntil([&] { return Shown("StartButton"); }, 5));
    ASSERT_TRUE(session().Click("StartButton")) << ::testing::PrintToString(warnings) << session().Paused() << Shown("StartButton");
    ASSERT_TRUE(SessionRunUntil([&] { return Player() && Player()->IsCanMove(); }, 3));
    SessionRunUntil([] { return false; }, 0.5);
    const double at = engine::Time::time;
    const long long steps = scene().FixedStepCount();

    session().SetInBackground(true);
    EXPECT_TRUE(audio.paused()) << "the sound played on until a frame came";
    SessionRunUntil([] { return false; }, 3);
    EXPECT_TRUE(session().Paused());
    EXPECT_EQ(engine::Time::time, at);
    EXPECT_EQ(scene().FixedStepCount(), steps);
    EXPECT_FALSE(session().Tap()) << "a paused app takes no tap";
    EXPECT_TRUE(audio.paused());

    session().SetInBackground(false);
    session().Frame(Dt);
    EXPECT_FALSE(session().Paused());
    EXPECT_FALSE(audio.paused());
    EXPECT_NEAR(engine::Time::time - at, Dt, 1e-6);
    SessionRunUntil([] { return false; }, 3);

    // Sent away and back before a frame came: the sound comes back with it.
    session().SetInBackground(true);
    session().SetInBackground(false);
    EXPECT_FALSE(audio.paused());

    const auto trace = Trace();
    const std::size_t pause = Find(trace, [](const auto& l) { return l["kind"] == "pause"; });
    ASSERT_NE(pause, SIZE_MAX);
    EXPECT_EQ(trace[pause]["reason"], "background");
    EXPECT_EQ(trace[pause + 1]["kind"], "resume") << "the game wrote something in the background";
    EXPECT_NE(Find(trace, [](const auto& l) { return IsPost(l, "StairEventData"); }, pause), SIZE_MAX) << "the run did not go on";
}

// A window that counts what it is asked to draw.
class CountingView final : public Session::IGameView {
public:
    void Draw(const engine::Scene&, const std::function<void(engine::ICanvas2D&)>&) override { ++draws; }
    int draws = 0;
};

TEST_F(LifecycleScenarioTest, InTheBackgroundNothingIsDrawn) {
    CountingView view;
    Session::SessionOptions options;
    options.seed = 1;
    options.offline = true;
    Session::GameSession session(options);
    Session::SessionPlatform platform;
    platform.store = std::make_unique<engine::MemoryKeyValueStore>();
    platform.view = &view;
    session.Boot(std::move(platform));
    auto framesDrawn = [&](int frames) {
        const int before = view.draws;
        for (int i = 0; i < frames; ++i) session.Frame(Dt);
        return view.draws - before;
    };

    EXPECT_EQ(framesDrawn(30), 30);
    session.SetInBackground(true);
    // Nobody sees these frames, and a phone may have taken the surface they would go to.
    EXPECT_EQ(framesDrawn(30), 0);
    session.SetInBackground(false);
    EXPECT_EQ(framesDrawn(30), 30);
}

} // namespace
