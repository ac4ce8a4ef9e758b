/*
 * Steps a small scene in ticks of 0.02 s and checks which trigger and collision messages the
 * physics world sends, in what order, and where the bodies end up. Recorder components append the
 * messages to one log in the fixture, so comparing that log covers order, number and both sides of
 * a pair at once. A typical test builds objects, runs Steps, clears the log, changes something and
 * steps again. Two rules run through the cases: touching counts as contact, and a pair ended by
 * switching off or destroying a collider gets no exit message.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"
#include "tests/support/TestServices.h"

using namespace engine;

namespace engine {
// Has to be in engine, since gtest finds PrintTo through the namespace of the type it prints.
static void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
} // namespace engine

namespace {

struct Note {
    std::string kind;   // "enter", "exit" or "collision"
    std::string self;   // the object whose component was told
    std::string other;  // the object of the other collider
    // Compares all three strings, so a whole log can be matched at once: a missing, extra or
    // swapped message fails the test.
    bool operator==(const Note&) const = default;
};

// Called from inside gtest's templates when a comparison fails; the attribute keeps the compiler
// from warning if it sees no use. A note prints as "enter Coin<-Player".
[[maybe_unused]] void PrintTo(const Note& n, std::ostream* os) { *os << n.kind << " " << n.self << "<-" << n.other; }

// The recorders of a test share one log, which is what makes the order between different objects
// visible. Each writes down its own side, so a pair with a recorder at both ends leaves two notes.
class Recorder final : public Component {
public:
    explicit Recorder(std::vector<Note>& log) : _log(&log) {}
    void OnTriggerEnter(Collider& other) override { _log->push_back({"enter", gameObject().name(), other.gameObject().name()}); }
    void OnTriggerExit(Collider& other) override { _log->push_back({"exit", gameObject().name(), other.gameObject().name()}); }
    void OnCollisionEnter(const Collision& c) override {
        // This is the object holding the other collider, not the one owning its body: a floor
        // touched by a child named Feet logs Feet, even if the Rigidbody sits on Player.
        _log->push_back({"collision", gameObject().name(), c.gameObject->name()});
        lastNormal = c.normal;
        lastOther = c.collider;
    }
    // Points from the other collider towards this object: up for a body on a floor, down for the
    // floor. A new contact overwrites it, so it describes the latest one.
    Vector3 lastNormal{};
    Collider* lastOther = nullptr;

private:
    std::vector<Note>* _log;
};

// Rewrites the body's velocity before every physics step, as a character's own movement does.
class Drive final : public Component {
public:
    explicit Drive(Vector3 v) : velocity(v) {}
    // Needs a Rigidbody on the same object. Speed that a contact took out is put back here before
    // the next step, so the body keeps pressing against the floor or wall.
    void FixedUpdate() override { GetComponent<Rigidbody>()->velocity = velocity; }
    Vector3 velocity;
};

// A handler that switches another collider off when its object is entered.
class SwitchOffOnEnter final : public Component {
public:
    // Reacts to whatever enters. The target is set after the component has been added; while it is
    // null, nothing happens.
    void OnTriggerEnter(Collider&) override {
        if (target) target->SetEnabled(false);
    }
    Collider* target = nullptr;
};

// Dereferences the result at once, as ColliderOf does, so the component has to be there.
Rigidbody& BodyOf(GameObject* go) { return *go->GetComponent<Rigidbody>(); }
// Asks for the base class, which finds a box or a sphere alike.
Collider& ColliderOf(GameObject* go) { return *go->GetComponent<Collider>(); }

class PhysicsWorldTest : public ::testing::Test {
protected:
    // Done in the body so that services, a later member, is already built.
    PhysicsWorldTest() { scene = std::make_unique<Scene>(); }

    // The object gets no Rigidbody, so it is static until a test adds one. Its Recorder reports
    // its own side of each pair.
    GameObject* Box(const std::string& name, Vector3 position, Vector3 size, bool trigger,
                    Transform* parent = nullptr) {
        GameObject* go = scene->CreateGameObject(name, parent);
        go->transform().SetLocalPosition(position);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        go->AddComponent<Recorder>(log);
        return go;
    }
    // A player-like body: its transform sits at the feet, the box rises above them.
    GameObject* Player(Vector3 position, const std::string& name = "Player") {
        GameObject* go = scene->CreateGameObject(name);
        go->transform().SetLocalPosition(position);
        auto* box = go->AddComponent<BoxCollider>();
        // Half the height of 1 puts the underside at the transform's own y, so position().y reads
        // as the height of the feet.
        box->center = {0, 0.5f, 0};
        box->size = {0.5f, 1, 0.5f};
        // With no gravity asked for and no velocity set, a player left alone hangs where it was
        // put.
        go->AddComponent<Rigidbody>();
        go->AddComponent<Recorder>(log);
        return go;
    }

    void Steps(int n) {
        // One tick of 0.02 s makes one physics step, and the step counts in the tests rely on it:
        // 50 steps are one second, and a speed of 5 covers 0.1 per step.
        for (int i = 0; i < n; ++i) scene->Tick(0.02f);
    }
    // Counts messages, not pairs: a single contact gives 2 when both objects have a Recorder.
    int Count(const std::string& kind) const {
        int n = 0;
        for (const Note& note : log) n += note.kind == kind;
        return n;
    }

    std::unique_ptr<Scene> scene;
    std::vector<Note> log;
    testsupport::TestServices services;
};

// ---- trigger volumes ----------------------------------------------------------------------------------

TEST_F(PhysicsWorldTest, BodyCrossingAVolumeEntersAtTouchAndExitsWhenClear) {
    Box("Coin", {0, 0, 0}, {1, 1, 1}, true);
    GameObject* player = scene->CreateGameObject("Player");
    player->transform().SetLocalPosition({-2, 0, 0});
    player->AddComponent<BoxCollider>();
    // 0.125 is a power of two, so adding it up brings no rounding: x is exactly -1 after 8 steps
    // and exactly 1 after 24. Another speed could miss the moment of touching by a tiny error.
    player->AddComponent<Rigidbody>()->velocity = {6.25f, 0, 0};  // exactly 0.125 per step
    player->AddComponent<Recorder>(log);

    // Faces meet after 8 steps (x = −1): touching counts.
    Steps(7);
    EXPECT_TRUE(log.empty());
    Steps(1);
    EXPECT_EQ(log, (std::vector<Note>{{"enter", "Coin", "Player"}, {"enter", "Player", "Coin"}}));

    // Still touching on the far side at x = 1 (24 steps); clear one step later.
    log.clear();
    Steps(16);
    EXPECT_TRUE(log.empty());
    // Step 25 puts the player at x = 1.125, a gap of 0.125 behind the coin.
    Steps(1);
    EXPECT_EQ(log, (std::vector<Note>{{"exit", "Coin", "Player"}, {"exit", "Player", "Coin"}}));
}

TEST_F(PhysicsWorldTest, PairsNeedABodyOnOneSide) {
    Box("TriggerA", {0, 0, 0}, {1, 1, 1}, true);
    Box("TriggerB", {0.5f, 0, 0}, {1, 1, 1}, true);
    Box("Floor", {0, 0, 0}, {4, 0.2f, 4}, false);
    // These three overlap one another, yet none has a Rigidbody, so no pair is reported.
    Steps(3);
    EXPECT_TRUE(log.empty());

    // A kinematic body at rest is a body all the same.
    GameObject* probe = Box("Probe", {0, 0.4f, 0}, {0.2f, 0.2f, 0.2f}, false);
    probe->AddComponent<Rigidbody>()->isKinematic = true;
    Steps(1);
    EXPECT_EQ(Count("enter"), 4);  // both triggers, both sides; the solid floor is no trigger pair
    EXPECT_EQ(Count("collision"), 0) << "a kinematic body makes no solid contacts with static colliders";
}

TEST_F(PhysicsWorldTest, NotificationsFollowRegistrationOrder) {
    for (bool aFirst : {true, false}) {
        SCOPED_TRACE(aFirst ? "A registered first" : "B registered first");
        log.clear();
        // Ends the old scene first. Assigning the new one directly would construct it while the
        // old one still lives.
        scene = nullptr;
        // Starts the clock anew along with the scene, so both rounds begin alike.
        Time::Reset();
        scene = std::make_unique<Scene>();
        Player({0, 0, 0});
        if (aFirst) {
            Box("A", {0, 0.5f, 0}, {1, 1, 1}, true);
            Box("B", {0, 0.5f, 0}, {1, 1, 1}, true);
        } else {
            Box("B", {0, 0.5f, 0}, {1, 1, 1}, true);
            Box("A", {0, 0.5f, 0}, {1, 1, 1}, true);
        }
        Steps(1);
        std::string first = aFirst ? "A" : "B", second = aFirst ? "B" : "A";
        // Pairs are reported in the order their colliders were created, and within a pair the
        // earlier one is told first: the player, then A or B. The second round swaps the two boxes
        // to show that names play no part.
        EXPECT_EQ(log, (std::vector<Note>{{"enter", "Player", first},
                                          {"enter", first, "Player"},
                                          {"enter", "Player", second},
                                          {"enter", second, "Player"}}));
    }
}

struct SwitchCase {
    const char* name;
    // Takes one side of the pair out of the simulation, and puts it back.
    void (*off)(GameObject* storey, GameObject* trigger, GameObject* player);
    // Has to undo exactly what off did; otherwise the entry expected at the end of the test would
    // not come.
    void (*on)(GameObject* storey, GameObject* trigger, GameObject* player);
};

class SwitchedOff : public PhysicsWorldTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchedOff, EndsThePairSilentlyAndEntersAgainWhenBack) {
    GameObject* storey = scene->CreateGameObject("Storey");
    GameObject* stair = Box("Stair", {0, 0.5f, 0}, {1, 1, 1}, true, &storey->transform());
    GameObject* player = Player({0, 0, 0});
    Steps(1);
    ASSERT_EQ(Count("enter"), 2);

    log.clear();
    GetParam().off(storey, stair, player);
    // Three steps, so that a late exit would be caught too.
    Steps(3);
    EXPECT_TRUE(log.empty()) << "no exit for a collider that was switched off";
    // The pair is gone from the world's own record as well, not merely left unreported.
    EXPECT_FALSE(scene->physics().IsTouching(ColliderOf(stair), ColliderOf(player)));

    GetParam().on(storey, stair, player);
    Steps(1);
    // The stair is still told before the player, also in the cases where it was the one switched
    // off: coming back does not move a collider to the end of the order.
    EXPECT_EQ(log, (std::vector<Note>{{"enter", "Stair", "Player"}, {"enter", "Player", "Stair"}}));
    log.clear();
    // Once entered again, the pair counts as known and stays quiet.
    Steps(3);
    EXPECT_TRUE(log.empty());
}

// The outcome is the same whether the collider, its object or, for the trigger, a parent is
// switched off. In the parent's case the trigger's own object and collider are not touched.
INSTANTIATE_TEST_SUITE_P(
    Ways, SwitchedOff,
    ::testing::Values(
        SwitchCase{"TriggerCollider", [](GameObject*, GameObject* t, GameObject*) { ColliderOf(t).SetEnabled(false); },
                   [](GameObject*, GameObject* t, GameObject*) { ColliderOf(t).SetEnabled(true); }},
        SwitchCase{"BodyCollider", [](GameObject*, GameObject*, GameObject* p) { ColliderOf(p).SetEnabled(false); },
                   [](GameObject*, GameObject*, GameObject* p) { ColliderOf(p).SetEnabled(true); }},
        SwitchCase{"TriggerObject", [](GameObject*, GameObject* t, GameObject*) { t->SetActive(false); },
                   [](GameObject*, GameObject* t, GameObject*) { t->SetActive(true); }},
        SwitchCase{"BodyObject", [](GameObject*, GameObject*, GameObject* p) { p->SetActive(false); },
                   [](GameObject*, GameObject*, GameObject* p) { p->SetActive(true); }},
        SwitchCase{"ParentOfTrigger", [](GameObject* s, GameObject*, GameObject*) { s->SetActive(false); },
                   [](GameObject* s, GameObject*, GameObject*) { s->SetActive(true); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsWorldTest, SwitchedOffAndOnBetweenTwoStepsEntersAgain) {
    GameObject* stair = Box("Stair", {0, 0.5f, 0}, {1, 1, 1}, true);
    Player({0, 0, 0});
    Steps(1);
    log.clear();
    // No step runs while the collider is off, so comparing the overlaps of two steps would show no
    // change. The new entry comes because switching off drops the pair by itself.
    ColliderOf(stair).SetEnabled(false);
    ColliderOf(stair).SetEnabled(true);
    Steps(1);
    EXPECT_EQ(Count("exit"), 0);
    EXPECT_EQ(Count("enter"), 2);
}

TEST_F(PhysicsWorldTest, CollidersOffForExactlyOnePhysicsStepReArmTheVolume) {
    // A storey rebuilt on its side switches its colliders off and back on after the next physics step.
    class Rebuild final : public Component {
    public:
        explicit Rebuild(Collider* c) : _collider(c) {}
        void Run() { StartCoroutine(Body()); }

    private:
        Coroutine Body() {
            _collider->SetEnabled(false);
            // Resumes after the physics of the coming step. If the collider were back on before
            // that, the first step after Run would already log the entries; as it is, they come
            // with the second.
            co_await WaitForFixedUpdate();
            _collider->SetEnabled(true);
        }
        Collider* _collider;
    };
    GameObject* coin = Box("Coin", {0, 0.5f, 0}, {1, 1, 1}, true);
    Player({0, 0, 0});
    auto* rebuild = coin->AddComponent<Rebuild>(&ColliderOf(coin));
    Steps(2);
    log.clear();

    rebuild->Run();
    Steps(1);
    EXPECT_TRUE(log.empty());
    Steps(1);
    EXPECT_EQ(log, (std::vector<Note>{{"enter", "Coin", "Player"}, {"enter", "Player", "Coin"}}));
}

TEST_F(PhysicsWorldTest, DestroyedColliderEndsItsPairsSilently) {
    GameObject* coin = Box("Coin", {0, 0.5f, 0}, {1, 1, 1}, true);
    GameObject* hit = Box("Hit", {0, 0.5f, 0}, {1, 1, 1}, true);
    Player({0, 0, 0});
    Steps(1);
    log.clear();

    scene->Destroy(coin);
    scene->Destroy(&ColliderOf(hit));  // the collider alone; the object and its recorder stay
    // Hit still overlaps the player and still has its Recorder, so a stray exit would show up in
    // the log.
    Steps(3);
    EXPECT_TRUE(log.empty());
    // Both destroyed colliders have left the world, and the player's remains.
    EXPECT_EQ(scene->physics().ColliderCount(), 1);
}

TEST_F(PhysicsWorldTest, VolumeSlidingOffAStillBodyReportsTheExit) {
    // The stair sinks with its storey; the player hangs still beside it.
    GameObject* storey = scene->CreateGameObject("Storey");
    Box("Stair", {0, 0.5f, 0}, {1, 1, 1}, true, &storey->transform());
    GameObject* player = Player({0, 0, 0});
    Steps(1);
    ASSERT_EQ(Count("enter"), 2);

    log.clear();
    int steps = 0;
    // The limit of 100 ends the loop if no exit comes. At 0.12 per step a stair 1 high needs 9
    // steps: its top is then at 1 - 1.08 = -0.08.
    while (Count("exit") == 0 && steps < 100) {
        // Only the static side moves here, while the body has no velocity. Looking for exits just
        // among bodies that moved would miss this one.
        storey->transform().Translate({0, -6.0f * 0.02f, 0});
        Steps(1);
        ++steps;
    }
    EXPECT_EQ(log, (std::vector<Note>{{"exit", "Stair", "Player"}, {"exit", "Player", "Stair"}}));
    // The stair's top (storey y + 1) has passed below the player's feet at 0.
    EXPECT_LT(storey->transform().position().y + 1.0f, 0.0f);
    // One step back the top was at -0.08 + 0.12 = 0.04, still above the feet, so an exit on a
    // later step would fail here.
    EXPECT_GE(storey->transform().position().y + 1.0f + 0.12f, 0.0f) << "reported on the first step clear";
    EXPECT_EQ(BodyOf(player).position(), Vector3(0, 0, 0));
}

TEST_F(PhysicsWorldTest, BallFliesThroughVolumesAndSolidsReportingEachInTurn) {
    // The gaps between the three boxes are 0.5 wide and the ball is 0.4 across. At 0.125 per step
    // it stands at x = 1.5 and 2.5, covering 1.3 to 1.7 and 2.3 to 2.7, clear of both neighbours.
    // That is why each exit comes before the next entry.
    Box("Coin", {1, 0, 0}, {0.5f, 1, 1}, true);
    Box("Crate", {2, 0, 0}, {0.5f, 1, 1}, false);
    Box("Wall", {3, 0, 0}, {0.5f, 1, 1}, true);
    GameObject* ball = scene->CreateGameObject("Ball");
    auto* sphere = ball->AddComponent<SphereCollider>();
    sphere->radius = 0.2f;
    // Because the ball itself is a trigger, the solid crate forms a trigger pair with it too, and
    // nothing pushes the ball back.
    sphere->isTrigger = true;
    ball->AddComponent<Rigidbody>()->velocity = {6.25f, 0, 0};
    ball->AddComponent<Recorder>(log);

    Steps(40);  // 5 units
    // The boxes log their own side as well; keeping the ball's notes leaves the sequence along its
    // flight.
    std::vector<std::string> seen;
    for (const Note& n : log)
        if (n.self == "Ball") seen.push_back(n.kind + " " + n.other);
    EXPECT_EQ(seen, (std::vector<std::string>{"enter Coin", "exit Coin", "enter Crate", "exit Crate", "enter Wall",
                                              "exit Wall"}));
    EXPECT_EQ(BodyOf(ball).position(), Vector3(5, 0, 0)) << "a trigger is never blocked";
    EXPECT_EQ(Count("collision"), 0);
}

TEST_F(PhysicsWorldTest, SphereVolumeUsesItsRoundShape) {
    GameObject* ball = scene->CreateGameObject("Ball");
    ball->transform().SetLocalPosition({0, 0, 0});
    auto* sphere = ball->AddComponent<SphereCollider>();
    sphere->radius = 1.0f;
    sphere->isTrigger = true;
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<Recorder>(log);
    // Inside the sphere's bounding box but outside the sphere: the corner region.
    Box("Corner", {1.0f, 1.0f, 0}, {0.5f, 0.5f, 0.5f}, false);
    // Touching the sphere exactly at (1, 0, 0).
    Box("Side", {1.25f, 0, 0}, {0.5f, 0.5f, 0.5f}, false);
    // The corner box comes no nearer to the centre than (0.75, 0.75), about 1.06 away against a
    // radius of 1. The side box begins at exactly x = 1, and touching is enough.
    Steps(1);
    EXPECT_EQ(log, (std::vector<Note>{{"enter", "Ball", "Side"}, {"enter", "Side", "Ball"}}));
}

TEST_F(PhysicsWorldTest, HandlerSwitchingAnotherColliderOffCancelsItsPendingNotification) {
    // A hit ends the run and switches the coin beside it off in the same step: the coin must not pay.
    GameObject* player = scene->CreateGameObject("Player");
    player->AddComponent<Rigidbody>();
    player->AddComponent<BoxCollider>();
    player->AddComponent<Recorder>(log);
    GameObject* hit = scene->CreateGameObject("Hit");
    hit->AddComponent<BoxCollider>()->isTrigger = true;
    // Hit has no Recorder, so the log shows just the player's side of that pair.
    auto* switcher = hit->AddComponent<SwitchOffOnEnter>();
    GameObject* coin = Box("Coin", {0, 0, 0}, {1, 1, 1}, true);
    switcher->target = &ColliderOf(coin);

    // Both overlaps are found in this one step. The player hears of Hit, then Hit's handler
    // switches the coin off, and when the coin's turn comes the message is dropped for both sides,
    // the player's included.
    Steps(1);
    EXPECT_EQ(log, (std::vector<Note>{{"enter", "Player", "Hit"}})) << "the coin was switched off before its turn";

    log.clear();
    // The pair of player and Hit still stands, so Hit's handler does not run again and the coin
    // stays on.
    ColliderOf(coin).SetEnabled(true);
    Steps(1);
    EXPECT_EQ(log, (std::vector<Note>{{"enter", "Player", "Coin"}, {"enter", "Coin", "Player"}}));
}

TEST_F(PhysicsWorldTest, ColliderSwitchedOffAndOnByAnEarlierHandlerEntersOnceOnTheNextStep) {
    // Switching off forgets the coin's pairs at once; its queued entry must not slip through when a
    // later call switches it back on, or the next step would report a second entry without an exit.
    class Toggle final : public Component {
    public:
        // By the coin's turn the collider is enabled again, so testing the enabled state alone
        // would let the queued entry through.
        void OnTriggerEnter(Collider&) override {
            target->SetEnabled(false);
            target->SetEnabled(true);
        }
        Collider* target = nullptr;
    };
    GameObject* player = scene->CreateGameObject("Player");
    player->AddComponent<Rigidbody>();
    player->AddComponent<BoxCollider>();
    player->AddComponent<Recorder>(log);
    GameObject* box = scene->CreateGameObject("Box");
    box->AddComponent<BoxCollider>()->isTrigger = true;
    auto* toggle = box->AddComponent<Toggle>();
    GameObject* coin = Box("Coin", {0, 0, 0}, {1, 1, 1}, true);
    toggle->target = &ColliderOf(coin);

    Steps(1);
    EXPECT_EQ(log, (std::vector<Note>{{"enter", "Player", "Box"}}));
    log.clear();
    // The first of these steps brings the entry that was held back; the second must add nothing.
    Steps(2);
    EXPECT_EQ(log, (std::vector<Note>{{"enter", "Player", "Coin"}, {"enter", "Coin", "Player"}}));
}

// ---- solid contacts -----------------------------------------------------------------------------------

struct LandingCase {
    const char* name;
    float floorThickness;
    float floorTop;
    float fallSpeed;  // rewritten downward every step
    float runSpeed;
};

class Landing : public PhysicsWorldTest, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(Landing, BodyStopsOnTheFloorTopAndStaysThere) {
    const LandingCase& c = GetParam();
    // A box is placed by its middle, so the centre lies half the thickness below the wanted top: 2
    // - 0.1 = 1.9 for the upper storey. The width of 100 leaves room for the longest run, 3 * 6 =
    // 18.
    Box("Floor", {0, c.floorTop - c.floorThickness * 0.5f, 0}, {100, c.floorThickness, 4}, false);
    GameObject* player = Player({0, c.floorTop + 1.0f, 0});
    player->AddComponent<Drive>(Vector3{c.runSpeed, -c.fallSpeed, 0});

    // 300 steps are 6 seconds; even the slowest case, 1 unit at a speed of 0.5, lands after 2.
    Steps(300);
    EXPECT_EQ(BodyOf(player).position().y, c.floorTop);
    // Drive wrote the downward speed again just before the last step, so a 0 here means the
    // contact took it out long after the landing as well.
    EXPECT_EQ(BodyOf(player).velocity.y, 0.0f) << "the downward speed is taken out at the contact";
    EXPECT_NEAR(BodyOf(player).position().x, c.runSpeed * 6.0f, 1e-3f) << "running along is not hindered";
    EXPECT_EQ(log, (std::vector<Note>{{"collision", "Floor", "Player"}, {"collision", "Player", "Floor"}}))
        << "one landing, then a contact kept across every later step";
}

// The last case covers 30 * 0.02 = 0.6 per step over a floor only 0.1 thick. From 1.0 the feet
// come to 0.4 and the next move would take them to -0.2, below the underside at -0.1 while the box
// still crosses the slab. The body must end up on top nonetheless.
INSTANTIATE_TEST_SUITE_P(Floors, Landing,
                         ::testing::Values(LandingCase{"Slow", 1.0f, 0.0f, 0.5f, 0.0f},
                                           LandingCase{"CharacterFall", 1.0f, 0.0f, 10.0f, 3.0f},
                                           LandingCase{"UpperStorey", 0.2f, 2.0f, 5.25f, 2.5f},
                                           LandingCase{"ThinFloorFastFall", 0.1f, 0.0f, 30.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsWorldTest, BodyAtRestOnAFloorStaysPutAndKeepsItsContact) {
    GameObject* floor = Box("Floor", {0, -0.5f, 0}, {4, 1, 4}, false);
    GameObject* player = Player({0.25f, 0, 0});
    // The feet start exactly on the top face with no speed, so touching alone makes the contact.
    // It is reported once to each side, not again in the later steps.
    Steps(100);
    EXPECT_EQ(BodyOf(player).position(), Vector3(0.25f, 0, 0));
    EXPECT_EQ(Count("collision"), 2);
    EXPECT_TRUE(scene->physics().IsTouching(ColliderOf(floor), ColliderOf(player)));
    auto* mine = player->GetComponent<Recorder>();
    EXPECT_EQ(mine->lastNormal, Vector3(0, 1, 0));
    EXPECT_EQ(mine->lastOther, &ColliderOf(floor));
    EXPECT_EQ(floor->GetComponent<Recorder>()->lastNormal, Vector3(0, -1, 0));
}

struct RestingCase {
    float floorTop;      // of a floor 0.7 thick, the child of a storey at that height
    float boxCenterY;    // the body's box hangs this far above its transform
    float boxHeight;
    float dropHeight;
    float fallSpeed;     // set once; the push takes it out
};

class ComingToRest : public PhysicsWorldTest, public ::testing::WithParamInterface<RestingCase> {};

TEST_P(ComingToRest, ContactSurvivesTheRoundingOfThePush) {
    // Placements where pushing the body out of the floor leaves its box a rounding error above the top
    // face; it rests there with no speed and must still count as standing on the floor.
    const RestingCase& c = GetParam();
    GameObject* storey = scene->CreateGameObject("Storey");
    storey->transform().SetLocalPosition({0, c.floorTop, 0});
    GameObject* floor = Box("Floor", {0, -0.35f, 0}, {4, 0.7f, 4}, false, &storey->transform());
    // Read back from the collider, since adding the storey's height, the child's offset and half
    // the thickness rounds, and the sum may differ slightly from c.floorTop.
    float top = ColliderOf(floor).bounds().max.y;
    GameObject* player = scene->CreateGameObject("Player");
    auto* box = player->AddComponent<BoxCollider>();
    box->center = {0, c.boxCenterY, 0};
    box->size = {0.5f, c.boxHeight, 0.5f};
    // The bracket is the height of the box's underside above the transform; subtracting it makes
    // the underside start dropHeight above the floor.
    player->transform().SetLocalPosition({0, top + c.dropHeight - (c.boxCenterY - c.boxHeight / 2), 0});
    // No Drive and no gravity here: once the push has taken the speed out, nothing presses the
    // body down again, and the contact has to last by itself.
    player->AddComponent<Rigidbody>()->velocity = {0, -c.fallSpeed, 0};

    Steps(60);
    EXPECT_NEAR(box->bounds().min.y, top, 1e-6f);
    EXPECT_TRUE(scene->physics().IsTouching(*box, ColliderOf(floor)));
    // The player has no Recorder, so one contact gives 1 note, not 2. Losing the contact and
    // finding it again would add another.
    EXPECT_EQ(Count("collision"), 1);
}

// The long digits matter: the cases depend on particular rounding errors, and shortened values
// could rest the body at a height where no error appears.
INSTANTIATE_TEST_SUITE_P(OddPlacements, ComingToRest,
                         ::testing::Values(RestingCase{-3.57282662f, 1.95199084f, 1.10283411f, 0.346191823f, 3.92775559f},
                                           RestingCase{-0.249114037f, 1.0111481f, 0.40696615f, 0.469015002f, 6.36997414f},
                                           RestingCase{-3.41966343f, 1.69544387f, 0.507683754f, 0.0507855192f, 7.2546711f}));

TEST_F(PhysicsWorldTest, LeavingTheFloorAndLandingAgainStartsANewContact) {
    Box("Floor", {0, -0.5f, 0}, {4, 1, 4}, false);
    GameObject* player = Player({0, 0, 0});
    auto* drive = player->AddComponent<Drive>(Vector3{0, -1, 0});
    Steps(5);
    ASSERT_EQ(Count("collision"), 2);

    drive->velocity = {0, 5, 0};
    // Three steps at 5 * 0.02 lift the feet to 0.3, clear of the floor, which ends the contact.
    // The way back down then counts as a new landing, with two more notes.
    Steps(3);
    EXPECT_GT(BodyOf(player).position().y, 0.0f);
    drive->velocity = {0, -5, 0};
    Steps(20);
    EXPECT_EQ(BodyOf(player).position().y, 0.0f);
    EXPECT_EQ(Count("collision"), 4);
}

TEST_F(PhysicsWorldTest, WallPushesBackAlongItsAxisAndStopsOnlyThatSpeed) {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 4}, false);
    GameObject* wall = Box("Wall", {2.5f, 1, 0}, {1, 2, 4}, false);
    GameObject* player = Player({0, 0, 0});
    player->AddComponent<Drive>(Vector3{6.25f, -1, 0});
    // At 0.125 per step the player stands against the wall after 14 steps and presses on it for
    // the other 16.
    Steps(30);
    // The wall's face is at x = 2; the player is 0.5 wide.
    EXPECT_EQ(BodyOf(player).position(), Vector3(1.75f, 0, 0));
    // Drive sets (6.25, -1, 0) before each step; the wall takes out the x part and the floor the y
    // part, each along its own normal.
    EXPECT_EQ(BodyOf(player).velocity, Vector3(0, 0, 0));
    // The floor contact is reported when it begins, on the first step, so the wall's later one is
    // the last recorded.
    EXPECT_EQ(player->GetComponent<Recorder>()->lastNormal, Vector3(-1, 0, 0));
    EXPECT_EQ(wall->GetComponent<Recorder>()->lastNormal, Vector3(1, 0, 0));
    EXPECT_EQ(Count("collision"), 4);
}

TEST_F(PhysicsWorldTest, FloorSwitchedOffForAStepLandsTheBodyAgain) {
    GameObject* floor = Box("Floor", {0, -0.5f, 0}, {4, 1, 4}, false);
    GameObject* player = Player({0, 0, 0});
    Steps(2);
    ASSERT_EQ(Count("collision"), 2);
    // Switching the floor off forgets its contact. If it were remembered, the return would pass
    // for the old contact and the count would stay at 2.
    ColliderOf(floor).SetEnabled(false);
    Steps(1);
    ColliderOf(floor).SetEnabled(true);
    Steps(1);
    EXPECT_EQ(Count("collision"), 4);
    EXPECT_EQ(BodyOf(player).position(), Vector3(0, 0, 0)) << "no engine gravity: it hung still meanwhile";
}

TEST_F(PhysicsWorldTest, GravityOnlyWhenAskedAndNeverForKinematicBodies) {
    GameObject* still = Player({0, 5, 0}, "Still");
    // The players stand 2 apart and are 0.5 wide, so they do not touch one another.
    GameObject* falling = Player({2, 5, 0}, "Falling");
    BodyOf(falling).useGravity = true;
    GameObject* kinematic = Player({4, 5, 0}, "Kinematic");
    BodyOf(kinematic).useGravity = true;
    BodyOf(kinematic).isKinematic = true;
    // Neither this velocity nor gravity may move a kinematic body; its position has to stay as
    // set.
    BodyOf(kinematic).velocity = {1, 1, 1};

    Steps(50);
    EXPECT_EQ(BodyOf(still).position(), Vector3(0, 5, 0));
    EXPECT_EQ(BodyOf(kinematic).position(), Vector3(4, 5, 0));
    EXPECT_NEAR(BodyOf(falling).velocity.y, -9.81f * 0.02f * 50, 1e-3f);
    // One second of falling covers about 4.9 units. Asking for more than 4 leaves room for the way
    // the steps add up.
    EXPECT_LT(BodyOf(falling).position().y, 5.0f - 4.0f);
}

TEST_F(PhysicsWorldTest, ColliderOnAChildMovesWithItsBodyAndReportsToBoth) {
    Box("Floor", {0, -0.5f, 0}, {4, 1, 4}, false);
    Box("Coin", {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, true);
    GameObject* player = scene->CreateGameObject("Player");
    player->transform().SetLocalPosition({0, 2, 0});
    player->AddComponent<Rigidbody>();
    player->AddComponent<Drive>(Vector3{0, -5, 0});
    player->AddComponent<Recorder>(log);
    GameObject* feet = scene->CreateGameObject("Feet", &player->transform());
    // Raised by half the box's height of 1, so the underside lies at the player's own transform
    // and a landing on y = 0 leaves the player at 0.
    feet->transform().SetLocalPosition({0, 0.5f, 0});
    feet->AddComponent<BoxCollider>()->size = {0.5f, 1, 0.5f};
    feet->AddComponent<Recorder>(log);

    // At 0.1 per step the 2 units down take 20 steps. The player comes to rest with its box over y
    // = 0 to 1, and the coin, 0.25 to 0.75, is still inside, so no exit follows.
    Steps(60);
    EXPECT_EQ(BodyOf(player).position(), Vector3(0, 0, 0)) << "the push moves the body that owns the collider";
    // On the body's side the collider's object is told first and then the object with the
    // Rigidbody. The coin and the floor get one message each, naming Feet.
    EXPECT_EQ(log, (std::vector<Note>{{"enter", "Coin", "Feet"},
                                      {"enter", "Feet", "Coin"},
                                      {"enter", "Player", "Coin"},
                                      {"collision", "Floor", "Feet"},
                                      {"collision", "Feet", "Floor"},
                                      {"collision", "Player", "Floor"}}));
}

TEST_F(PhysicsWorldTest, HandlerDestroyingTheOtherObjectAtOnceIsSafe) {
    class Vanish final : public Component {
    public:
        // Removes the other object while messages are still being handed out, before its own turn
        // has come.
        void OnTriggerEnter(Collider& other) override { scene().DestroyImmediate(&other.gameObject()); }
    };
    GameObject* trap = Box("Trap", {0, 0.5f, 0}, {1, 1, 1}, true);
    // Comes after the Recorder that Box added, and the log shows the trap's note being written
    // before the player is gone.
    trap->AddComponent<Vanish>();
    Player({0, 0, 0});
    Steps(2);
    // The trap was created first and is told first; the player's own message is dropped because
    // its receiver no longer exists.
    EXPECT_EQ(log, (std::vector<Note>{{"enter", "Trap", "Player"}}));
    EXPECT_EQ(scene->physics().ColliderCount(), 1);
}

} // namespace
