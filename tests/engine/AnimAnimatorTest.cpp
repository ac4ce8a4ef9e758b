/*
 * Drives engine::Animator frame by frame through Scene::Tick and checks which state it is in and
 * which events it has fired. The first fixture builds states in code and pairs the animator with a
 * listener that records event names in order; the second writes JSON templates and instantiates
 * them, so that authored fields and their error paths are covered too. Time is shared by the
 * tests' objects, so cases that loop within one test reset it, and a test that stops it starts it
 * again.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/anim/Animator.h"
#include "engine/content/ContentError.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "tests/engine/ContentFixture.h"
#include "tests/support/TestServices.h"

using namespace engine;

namespace {

class Listener : public Component {
public:
    std::vector<std::string> names;
    Animator* switchTo = nullptr;  // when set, the first event switches the animator to "Idle"
    void OnAnimationEvent(std::string_view name) override {
        names.emplace_back(name);
        // The switch happens inside the delivery of an event, while the animator may still have
        // events of the old state due in the same frame.
        if (switchTo) switchTo->CrossFade("Idle", 0);
    }
};

class AnimAnimatorTest : public ::testing::Test {
protected:
    // An object with an animator holding the given states (the first is the default) and a listener.
    Animator* Make(std::vector<Animator::State> states) {
        go = scene.CreateGameObject("Chest");
        // The object stays inactive until its states and listener are in place, so the animator
        // wakes with a full list and can enter its default state. Each call overwrites go and
        // listener, so a test that calls this in a loop has to destroy the previous object itself.
        go->SetActive(false);
        auto* a = go->AddComponent<Animator>();
        for (auto& s : states) a->AddState(std::move(s));
        listener = go->AddComponent<Listener>();
        go->SetActive(true);
        // A tick of zero length moves no state forward, so the frames a test runs afterwards count
        // from 0.
        scene.Tick(0);  // start hooks
        return a;
    }
    void Run(int frames, float dt) {
        for (int i = 0; i < frames; ++i) scene.Tick(dt);
    }
    Scene scene;
    GameObject* go = nullptr;
    Listener* listener = nullptr;
    testsupport::TestServices services;
};

TEST_F(AnimAnimatorTest, CrossFadeWithZeroDurationSwitchesAtOnce) {
    Animator* a = Make({{"Idle", 1, true, {}}, {"Run", 0.5f, true, {}}});
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    Run(3, 0.1f);
    a->CrossFade("Run", 0);
    EXPECT_EQ(a->CurrentStateName(), "Run");
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_FLOAT_EQ(a->NormalizedTime(), 0);
    Run(1, 0.25f);
    // One frame of 0.25 s in a state 0.5 s long is half of it. The three frames spent in Idle
    // leave no trace, since the switch starts the new state at 0.
    EXPECT_NEAR(a->NormalizedTime(), 0.5f, 1e-5);
    // An unknown state is logged and changes nothing.
    std::string logged;
    Log::SetSink([&](LogLevel, std::string_view line) { logged = line; });
    a->CrossFade("Fly", 0);
    // The sink writes to a local string by reference, so it is taken off before that string goes
    // out of scope.
    Log::SetSink(nullptr);
    EXPECT_EQ(a->CurrentStateName(), "Run");
    EXPECT_NE(logged.find("\"Fly\""), std::string::npos);
}

TEST_F(AnimAnimatorTest, CrossFadeWithADurationKeepsTheOldStateForBlending) {
    Animator* a = Make({{"Idle", 1, true, {}}, {"Shoot", 0.5f, false, {}}});
    // The new state is current from the moment of the call; the old one is kept beside it until
    // the blend is over. After 0.25 s of the 0.5 s the progress is 0.5, and after another 0.25 s
    // the transition has ended and the progress stays at 1.
    a->CrossFade("Shoot", 0.5f);  // half of Idle's length: 0.5 s
    EXPECT_EQ(a->CurrentStateName(), "Shoot");
    EXPECT_TRUE(a->IsInTransition());
    EXPECT_EQ(a->PreviousStateName(), "Idle");
    Run(1, 0.25f);
    EXPECT_NEAR(a->TransitionProgress(), 0.5f, 1e-5);
    Run(1, 0.25f);
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_FLOAT_EQ(a->TransitionProgress(), 1);
}

// One state with one event, played for the given number of frames of dt each; expectedFires is the
// total over the whole run.
struct EventCase {
    const char* label;
    bool loop;
    float length;
    float eventTime;
    float dt;
    int frames;
    int expectedFires;
};

TEST_F(AnimAnimatorTest, EventsFireOncePerCrossing) {
    // The awkward cases are events on a boundary: at the start, at the end, or exactly where a
    // frame lands, each of which could be missed or fired twice. A frame can also hold several
    // crossings: 0.3 s over a loop of 0.1 s passes the event three times.
    const EventCase cases[] = {
        {"midway, once-through", false, 1.0f, 0.5f, 0.1f, 30, 1},
        {"at the start", false, 1.0f, 0.0f, 0.1f, 30, 1},
        {"at the very end", false, 1.0f, 1.0f, 0.1f, 30, 1},
        {"frame lands exactly on it", false, 1.0f, 0.5f, 0.25f, 8, 1},
        {"frame longer than the state", false, 0.2f, 0.1f, 0.3f, 3, 1},
        {"looping, each loop", true, 1.0f, 0.5f, 0.1f, 35, 4},  // 3.5 s: at 0.5, 1.5, 2.5, 3.5
        {"looping, at the start of each loop", true, 1.0f, 0.0f, 0.25f, 10, 3},  // 0, 1, 2 (2.5 s)
        {"looping, several loops in one frame", true, 0.1f, 0.05f, 0.3f, 1, 3},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.label);
        Time::Reset();
        Animator* a = Make({{"Idle", 1, true, {}}, {"OpenChest", c.length, c.loop, {{c.eventTime, "Fire"}}}});
        a->CrossFade("OpenChest", 0);
        for (int i = 0; i < c.frames; ++i) scene.Tick(c.dt);
        EXPECT_EQ(static_cast<int>(listener->names.size()), c.expectedFires);
        // The names are read before this, because the listener goes with the object. Without it
        // the old animators would stay in the scene and be ticked along with the next case.
        scene.DestroyImmediate(go);
    }
}

// Far into a state much shorter than a frame, adding 1 to the cycle number changes nothing: a loop
// counting cycles that way never ended and froze the game. Each update stays within the cap.
TEST_F(AnimAnimatorTest, AStateFarShorterThanAFrameStillEndsEachUpdate) {
    // At a length of 1e-7 a frame of 0.02 s spans about 200,000 loops, and at 1e-30 about 2e28,
    // where a floating-point count no longer changes when 1 is added. States added in code may be
    // this short; the content loader refuses such a length, as AuthoringFaultsNameTheField shows.
    for (const float length : {1e-30f, 1e-7f, std::numeric_limits<float>::min()}) {
        SCOPED_TRACE(length);
        Time::Reset();
        Animator* a = Make({{"Idle", length, true, {{0.0f, "Tick"}}}});
        Run(3, 0.02f);
        // The cap must not swallow the event altogether: three frames still give at least three
        // fires.
        EXPECT_GE(listener->names.size(), 3u);
        // Nine cycles at most in each of the three frames, and the event at 0 due on the first advance.
        EXPECT_LE(listener->names.size(), 1u + 3u * 9u);
        EXPECT_EQ(a->CurrentStateName(), "Idle");
        scene.DestroyImmediate(go);
    }
}

TEST_F(AnimAnimatorTest, TheChestStateCallsItsHandlersAtTheAuthoredMoments) {
    Animator* a = Make({{"Idle", 1, true, {}},
                        {"OpenChest", 1, false, {{0.2f, "PlayCoinFX"}, {0.6f, "LateHideChest"}}}});
    a->CrossFade("OpenChest", 0);
    Run(1, 0.1f);
    EXPECT_TRUE(listener->names.empty());
    // The second frame ends at 0.2, exactly on the event, and that frame already fires it.
    Run(1, 0.1f);
    EXPECT_EQ(listener->names, std::vector<std::string>{"PlayCoinFX"});
    // Ten more frames lead to 1.2, past the event at 0.6 and past the state's end at 1.
    Run(10, 0.1f);
    EXPECT_EQ(listener->names, (std::vector<std::string>{"PlayCoinFX", "LateHideChest"}));
    EXPECT_EQ(a->CurrentStateName(), "OpenChest");  // a once-through state holds at its end
    // Asking for the playing state again does not replay it.
    a->CrossFade("OpenChest", 0);
    Run(10, 0.1f);
    EXPECT_EQ(listener->names.size(), 2u);
}

TEST_F(AnimAnimatorTest, AHandlerThatSwitchesStateStopsTheOldStatesEvents) {
    // Both events are due at 0.1, so the single frame of 0.2 crosses them together. The handler of
    // the first leaves the state, and the second must then not be delivered, though its time was
    // reached.
    Animator* a = Make({{"Idle", 1, true, {}}, {"Burst", 1, false, {{0.1f, "First"}, {0.1f, "Second"}}}});
    listener->switchTo = a;
    a->CrossFade("Burst", 0);
    Run(1, 0.2f);
    EXPECT_EQ(listener->names, std::vector<std::string>{"First"});
    EXPECT_EQ(a->CurrentStateName(), "Idle");
}

TEST_F(AnimAnimatorTest, BoolsDriveAuthoredTransitions) {
    Animator* a = Make({{"Open", 1, true, {}}, {"Closed", 1, true, {}}});
    a->AddTransition({"Open", "Closed", "Action", true, 0});
    a->AddTransition({"Closed", "Open", "Action", false, 0});
    EXPECT_FALSE(a->GetBool("Action"));
    // Action starts out false, which is what the transition from Closed to Open asks for, but the
    // current state is Open, so nothing moves.
    Run(1, 0.1f);
    EXPECT_EQ(a->CurrentStateName(), "Open");
    a->SetBool("Action", true);
    EXPECT_TRUE(a->GetBool("Action"));
    Run(1, 0.1f);
    EXPECT_EQ(a->CurrentStateName(), "Closed");
    a->SetBool("Action", false);
    Run(1, 0.1f);
    EXPECT_EQ(a->CurrentStateName(), "Open");
}

TEST_F(AnimAnimatorTest, APutAwayObjectComesBackInItsDefaultState) {
    Animator* a = Make({{"Idle", 1, true, {}}, {"OpenChest", 1, false, {{0.5f, "PlayCoinFX"}}}});
    a->CrossFade("OpenChest", 0);
    Run(10, 0.1f);
    // By now OpenChest holds at its end. If the animator came back in that state, the next
    // CrossFade would ask for the state already playing and be ignored, and the chest would never
    // fire again.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    // So a reused chest opens, and fires, again.
    a->CrossFade("OpenChest", 0);
    Run(10, 0.1f);
    EXPECT_EQ(listener->names.size(), 2u);
}

TEST_F(AnimAnimatorTest, StandsStillWhileGameTimeDoes) {
    Animator* a = Make({{"Idle", 1, true, {{0.5f, "Tick"}}}});
    // The scale is global, so it is put back at the end. Twenty frames of 0.1 s would otherwise be
    // 2 s and pass the event twice, at 0.5 and 1.5.
    Time::timeScale = 0;
    Run(20, 0.1f);
    EXPECT_FLOAT_EQ(a->StateTime(), 0);
    EXPECT_TRUE(listener->names.empty());
    Time::timeScale = 1;
}

class AnimAnimatorContentTest : public ContentFixture {
protected:
    Scene scene;
};

TEST_F(AnimAnimatorContentTest, StatesEventsAndTransitionsAreAuthoredAsFields) {
    WriteTemplate("Chest", R"({"components": [{"type": "Animator", "fields": {
        "states": [{"name": "Idle", "length": 1, "loop": true},
                   {"name": "OpenChest", "length": 0.8, "events": [{"time": 0.3, "name": "PlayCoinFX"}]}],
        "defaultState": "Idle",
        "transitions": [{"to": "OpenChest", "bool": "Open"}]}},
      {"type": "Probe"}]})");
    GameObject* chest = Instantiate(*ResourcesStore::LoadTemplate("Chest"));
    auto* a = chest->GetComponent<Animator>();
    auto* probe = chest->GetComponent<contenttest::Probe>();
    ASSERT_EQ(a->states().size(), 2u);
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    // The template gives OpenChest no loop field, and a state without one plays once.
    EXPECT_FALSE(a->states()[1].loop);
    // The authored transition names no state to leave and no value for the bool; it is taken from
    // Idle once Open is true.
    a->SetBool("Open", true);
    for (int i = 0; i < 5; ++i) scene.Tick(0.1f);
    EXPECT_EQ(a->CurrentStateName(), "OpenChest");
    EXPECT_EQ(probe->events, std::vector<std::string>{"PlayCoinFX"});
}

TEST_F(AnimAnimatorContentTest, AuthoringFaultsNameTheField) {
    struct Row {
        const char* fields;
        const char* field;
    };
    // Each row holds a single fault and the exact path the error must report. The misspelt key in
    // the last row is deliberate: an unknown field is an error, not something to skip.
    const Row rows[] = {
        {R"({"states": [{"name": "A", "length": 0}]})", "components[0] (Animator).fields.states[0].length"},
        {R"({"states": [{"name": "A", "length": 1e-30, "loop": true}]})", "components[0] (Animator).fields.states[0].length"},
        {R"({"states": [{"name": "A", "length": 1, "events": [{"time": 2, "name": "E"}]}]})",
         "components[0] (Animator).fields.states[0].events[0].time"},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})", "components[0] (Animator).fields.defaultState"},
        {R"({"states": [{"name": "A"}], "transitions": [{"to": "B", "bool": "X"}]})",
         "components[0] (Animator).fields.transitions[0].to"},
        {R"({"states": [{"name": "A", "lenght": 1}]})", "components[0] (Animator).fields.states[0].lenght"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fields);
        // The rows share the template name Bad, so the store is emptied to have each one loaded
        // afresh.
        ResourcesStore::Clear();
        WriteTemplate("Bad", std::string(R"({"components": [{"type": "Animator", "fields": )") + row.fields + "}]}");
        try {
            Instantiate(*ResourcesStore::LoadTemplate("Bad"));
            ADD_FAILURE() << "no ContentError";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.field(), row.field) << e.what();
        }
    }
}

} // namespace
