/*
 * Drives a component's coroutines with hand-made frames and checks what ran, in which order and in
 * which frame. The routines of Host write into the same log as its Update, so a mark's place among
 * the update lines shows the phase of the frame in which a wait ended. A test starts routines
 * through the host, calls Scene::Tick with a chosen frame length, then reads the log or the
 * scene's routine count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "tests/support/TestServices.h"

using namespace engine;

namespace {

class Host : public Component {
public:
    std::vector<std::string> log;
    // A mark is the text, an @ and the frame count at the call, as in begin@0.
    void Mark(std::string s) { log.push_back(std::move(s) + "@" + std::to_string(Time::frameCount)); }

    Coroutine Seconds(double s) {
        Mark("begin");
        co_await WaitForSeconds(s);
        Mark("end");
    }
    Coroutine Realtime(double s) {
        co_await WaitForSecondsRealtime(s);
        Mark("real");
    }
    Coroutine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await WaitForNextFrame();
            Mark("frame");
        }
    }
    Coroutine EndOfFrame() {
        co_await WaitForEndOfFrame();
        Mark("eof");
    }
    Coroutine Fixed() {
        co_await WaitForFixedUpdate();
        Mark("fixed" + std::to_string(scene().FixedStepCount()));
    }
    Coroutine Outer() {
        Mark("outer");
        // Started, not awaited: this routine goes on to its own wait while the inner one keeps its
        // own time.
        StartCoroutine(Seconds(0.05));
        co_await WaitForNextFrame();
        Mark("outer-done");
    }
    void Update() override { Mark("update"); }
};

struct RoutineTest : ::testing::Test {
    testsupport::TestServices services;
};

TEST_F(RoutineTest, RunsAtOnceToItsFirstWait) {
    Scene scene;
    auto* host = scene.CreateGameObject("H")->AddComponent<Host>();
    host->StartCoroutine(host->Seconds(1.0));
    EXPECT_EQ(host->log, std::vector<std::string>{"begin@0"});
}

TEST_F(RoutineTest, EachWaitResumesAtItsPlaceInTheFrame) {
    Scene scene;
    auto* host = scene.CreateGameObject("H")->AddComponent<Host>();
    scene.Tick(0.01f);  // frame 1: start hook, no physics step yet
    host->log.clear();
    host->StartCoroutine(host->Frames(1));
    host->StartCoroutine(host->EndOfFrame());
    host->StartCoroutine(host->Fixed());
    scene.Tick(0.01f);  // frame 2: first physics step (0.02 reached)
    // The routines were started as Frames, EndOfFrame, Fixed; the marks come in another order
    // because the kind of wait decides the phase.
    EXPECT_EQ(host->log, (std::vector<std::string>{"fixed1@2", "update@2", "frame@2", "eof@2"}));
}

TEST_F(RoutineTest, GameSecondsStandStillAtTimeScaleZeroButRealSecondsGoOn) {
    Scene scene;
    auto* host = scene.CreateGameObject("H")->AddComponent<Host>();
    host->StartCoroutine(host->Seconds(0.5));
    host->StartCoroutine(host->Realtime(0.5));
    Time::timeScale = 0;
    long long steps = scene.FixedStepCount();
    // Sixty frames of 1/60 s make about one real second, well past the 0.5 s of the real-time
    // wait.
    for (int i = 0; i < 60; ++i) scene.Tick(1.0f / 60);
    EXPECT_EQ(scene.FixedStepCount(), steps);
    EXPECT_EQ(Time::time, 0.0);
    std::vector<std::string> marks;
    for (auto& line : host->log)
        if (line.rfind("update", 0) != 0) marks.push_back(line.substr(0, line.find('@')));
    EXPECT_EQ(marks, (std::vector<std::string>{"begin", "real"}));
    Time::timeScale = 1;
    // 29 frames give about 0.483 s of game time; the 30th reaches 0.5.
    for (int i = 0; i < 29; ++i) scene.Tick(1.0f / 60);
    EXPECT_EQ(std::count_if(host->log.begin(), host->log.end(), [](auto& l) { return l.rfind("end", 0) == 0; }), 0);
    scene.Tick(1.0f / 60);
    EXPECT_EQ(host->log.back().rfind("end", 0), 0u);
}

TEST_F(RoutineTest, SecondsWaitEndsInTheFirstFrameAtOrPastItsTime) {
    Scene scene;
    auto* host = scene.CreateGameObject("H")->AddComponent<Host>();
    // The float 0.02f lies a little under 0.02, so five exact steps add up to just less than 0.1;
    // ending in frame 5 needs that rounding to be absorbed.
    host->StartCoroutine(host->Seconds(0.1));
    for (int i = 0; i < 10; ++i) scene.Tick(0.02f);
    // 0.1 s is reached in frame 5.
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin@0", "update@1", "update@2", "update@3", "update@4", "update@5",
                                                   "end@5", "update@6", "update@7", "update@8", "update@9",
                                                   "update@10"}));
}

TEST_F(RoutineTest, StopCoroutineAndOwnerDestructionEndTheRoutine) {
    Scene scene;
    auto* go = scene.CreateGameObject("H");
    auto* host = go->AddComponent<Host>();
    RoutineId id = host->StartCoroutine(host->Frames(100));
    scene.Tick(0.02f);
    host->StopCoroutine(id);
    std::size_t before = host->log.size();
    scene.Tick(0.02f);
    EXPECT_EQ(host->log.size(), before + 1);  // only the update line
    host->StartCoroutine(host->Frames(100));
    EXPECT_EQ(scene.RoutineCount(), 1);
    scene.Destroy(go);
    scene.Tick(0.02f);
    EXPECT_EQ(scene.RoutineCount(), 0);
}

TEST_F(RoutineTest, DeactivatingTheOwnerStopsItsRoutinesAndRefusesNewOnes) {
    Scene scene;
    auto* go = scene.CreateGameObject("H");
    auto* host = go->AddComponent<Host>();
    host->StartCoroutine(host->Frames(100));
    go->SetActive(false);
    EXPECT_EQ(scene.RoutineCount(), 0);
    // A refused start returns 0 in place of a routine's id.
    EXPECT_EQ(host->StartCoroutine(host->Frames(1)), 0);
}

TEST_F(RoutineTest, RoutineStartedInsideAnotherRunsOnItsOwn) {
    Scene scene;
    auto* host = scene.CreateGameObject("H")->AddComponent<Host>();
    host->StartCoroutine(host->Outer());
    for (int i = 0; i < 4; ++i) scene.Tick(0.02f);
    std::vector<std::string> marks;
    for (auto& s : host->log)
        if (s.rfind("update", 0) != 0) marks.push_back(s);
    // The inner wait of 0.05 s began in frame 0: two frames give 0.04 s, the third 0.06 s, so it
    // ends in frame 3.
    EXPECT_EQ(marks, (std::vector<std::string>{"outer@0", "begin@0", "outer-done@1", "end@3"}));
}

} // namespace
