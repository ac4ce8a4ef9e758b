/*
 * Drives the game's boot path with recording fakes and checks what gets built, how often and in
 * which order. The fixture replaces the boot factories, opens a scene and points g_journal at its
 * own vector; the fakes then write a line there when they are built, woken, started or called.
 * Most checks compare that journal as a whole, so an extra, absent or misplaced step fails the
 * test. The kept-object store and the factory table outlive a single test, so TearDown has to
 * restore them before the journal pointer is cleared.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "game/core/ICharacter.h"
#include "game/core/BootFactories.h"
#include "game/core/CoreRegistration.h"
#include "game/core/EventBus.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/GameStartHandler.h"
#include "game/core/MonoSingleton.h"
#include "game/core/ProcessLifetime.h"
#include "game/core/events/CharacterRegistorEventData.h"
#include "game/core/events/StartGameFadeScreenEventData.h"
#include "game/core/links/CharacterCostLink.h"
#include "game/core/links/SpawnPointLink.h"
#include "tests/support/TestServices.h"

using namespace Quorvane;
using namespace Quorvane::EventBusSystem;
using namespace Quorvane::GameCore;

// Outside the anonymous namespace, so the type has a plain full name.
namespace QuorvaneBootTests {
// Asks for the instance from inside its own Awake, which gives the same object only if the
// singleton is published before its hook runs.
class SampleSingleton final : public MonoSingleton<SampleSingleton> {
public:
    void Awake() override { seenFromAwake = &Instance(); }
    SampleSingleton* seenFromAwake = nullptr;
};
} // namespace QuorvaneBootTests

namespace {

using QuorvaneBootTests::SampleSingleton;
using Journal = std::vector<std::string>;
// Points at the running fixture's journal, which lets factories without captures write to it. Note
// does not check it, so nothing may call Note outside the span from SetUp to the end of TearDown.
Journal* g_journal = nullptr;
void Note(std::string line) { g_journal->push_back(std::move(line)); }

// Stand-ins for the objects boot builds: each subscribes the run-start record the way the real one does.
class FakeLevelHandler : public engine::Object {
public:
    FakeLevelHandler() { Subscribe<StartGameFadeScreenEventData>(this, &FakeLevelHandler::StartGame); }
    void StartGame(StartGameFadeScreenEventData) { Note("levelHandler.StartGame"); }
};
// Keeps the hashes in order of arrival, so one vector comparison checks both that each character
// was heard and in what sequence.
class FakeRegistry : public engine::Object {
public:
    FakeRegistry() { Subscribe<CharacterRegistorEventData>(this, &FakeRegistry::Add); }
    void Add(CharacterRegistorEventData data) { hashes.push_back(data.hash); }
    std::vector<int> hashes;
};
class FakeProfile : public engine::Object {
public:
    FakeProfile() { Subscribe<StartGameFadeScreenEventData>(this, &FakeProfile::StartGameEventCallback); }
    void StartGameEventCallback(StartGameFadeScreenEventData) { Note("profile.StartGame"); }
};

// A scene component that notes its hooks; a HUD label subscribes when created, the rest when started.
class HookRecorder : public engine::Component {
public:
    void Awake() override {
        Note(gameObject().name() + ".Awake");
        // Delivery follows subscription order, so this flag decides whether the recorder hears a
        // post before the boot objects (subscribed in Awake) or after them (subscribed in Start).
        if (subscribeOnAwake) Subscribe<StartGameFadeScreenEventData>(this, &HookRecorder::OnRunStart);
    }
    void Start() override {
        Note(gameObject().name() + ".Start");
        if (!subscribeOnAwake) Subscribe<StartGameFadeScreenEventData>(this, &HookRecorder::OnRunStart);
    }
    void OnRunStart(StartGameFadeScreenEventData) { Note(gameObject().name() + ".StartGame"); }
    bool subscribeOnAwake = false;
};

// Announces itself to the registry before its first frame, as characters do.
class FakeCharacter : public engine::Component, public GameCharacter::ICharacter {
public:
    // Posted from Start and not from Awake, because the registry subscribes during boot, which
    // runs between the two. The hash is the game object's id, not the component's, and that is the
    // id the test collects.
    void Start() override { Post(CharacterRegistorEventData(gameObject().GetInstanceID(), this)); }
    void ChangeDirection() override {}
};

class BootTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_journal = &journal;
        // A reference to the live table: the assignments below take effect for the whole process
        // until TearDown puts the game's own factories back.
        BootFactories& boot = BootFactories::Current();
        boot.levelHandler = [] {
            Note("levelHandler");
            ProcessLifetime::Keep(std::make_unique<FakeLevelHandler>());
        };
        // Captures the fixture to hand the test a plain pointer to an object that ProcessLifetime
        // owns. If the factory runs twice, the pointer refers to the later registry.
        boot.characterHashRegistor = [this] {
            Note("characterHashRegistor");
            registry = &ProcessLifetime::Keep(std::make_unique<FakeRegistry>());
        };
        boot.profile = [] {
            Note("profile");
            ProcessLifetime::Keep(std::make_unique<FakeProfile>());
        };
        // Notes its call but keeps no object, which is why a full boot leaves three kept objects
        // and not four.
        boot.gameAnalytics = [] { Note("gameAnalytics"); };
        scene = std::make_unique<engine::Scene>();
    }
    void TearDown() override {
        // The scene goes first, while the bus and the journal that its components use are still in
        // place.
        scene.reset();
        BootFactories::Current() = BootFactories::Game();
        // The kept fakes write to the journal as they go.
        testsupport::TestServices::ResetGame();
        g_journal = nullptr;
    }

    HookRecorder* AddRecorder(const std::string& name, bool subscribeOnAwake = false) {
        // Built first and woken after, as the scene loader does, so the flag is set before Awake.
        engine::GameObject* go = scene->CreateGameObject(name);
        auto owned = std::make_unique<HookRecorder>();
        owned->subscribeOnAwake = subscribeOnAwake;
        auto* raw = static_cast<HookRecorder*>(go->AttachDeferred(std::move(owned)));
        // Runs Awake at once, so a recorder's first line is in the journal before any boot entry;
        // Start waits for the first Tick.
        scene->WakeTree(*go);
        return raw;
    }

    Journal journal;
    std::unique_ptr<engine::Scene> scene;
    FakeRegistry* registry = nullptr;
    testsupport::TestServices services;
};

// The object count tells creation from lookup: two calls for one type add one object, and a second
// singleton type adds one more, hence before + 2. The expected object name is the type's full name
// with dots between the namespaces.
TEST_F(BootTest, InstanceCreatesOneObjectNamedAfterTheTypeAndReturnsItAfterwards) {
    const int before = scene->ObjectCount();
    SampleSingleton& first = SampleSingleton::Instance();
    SampleSingleton& second = SampleSingleton::Instance();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(scene->ObjectCount(), before + 1);
    EXPECT_EQ(scene->Find("QuorvaneBootTests.SampleSingleton"), &first.gameObject());
    EXPECT_TRUE(first.HasAwoken());
    // Reachable from its own creation hook without making a second one.
    EXPECT_EQ(first.seenFromAwake, &first);

    EXPECT_EQ(GameStartHandler::Instance().gameObject().name(), "Quorvane.GameCore.GameStartHandler");
    EXPECT_EQ(scene->ObjectCount(), before + 2);
}

// Instance() does not adopt a component that was added by hand; it creates its own. Each of the
// two handlers calls the first two factories on creation, so that pair appears twice. The profile
// and gameAnalytics lines are absent because InitializeGame is not run here.
TEST_F(BootTest, AHandPlacedComponentIsNotTheInstance) {
    auto* placed = scene->CreateGameObject("Boot")->AddComponent<GameStartHandler>();
    GameStartHandler& instance = GameStartHandler::Instance();
    EXPECT_NE(&instance, placed);
    // Which is why the scene must not hold one: both build a level stream.
    EXPECT_EQ(journal, (Journal{"levelHandler", "characterHashRegistor", "levelHandler", "characterHashRegistor"}));
}

TEST_F(BootTest, ADestroyedInstanceIsReplacedNotHandedOut) {
    SampleSingleton& first = SampleSingleton::Instance();
    // The id is saved before the object is destroyed, and ids are compared instead of addresses,
    // since a new object may be given the memory of the old one.
    const int firstId = first.GetInstanceID();
    scene->DestroyImmediate(&first.gameObject());
    SampleSingleton& second = SampleSingleton::Instance();
    EXPECT_NE(second.GetInstanceID(), firstId);
    EXPECT_TRUE(engine::Object::IsAlive(second.GetInstanceID()));

    // A new scene after the old one is gone gets its own.
    scene.reset();
    // The reset above has to come first: assignment alone would construct the new scene while the
    // old one still existed.
    scene = std::make_unique<engine::Scene>();
    SampleSingleton& third = SampleSingleton::Instance();
    EXPECT_EQ(&third.scene(), scene.get());
}

TEST_F(BootTest, InstanceWithoutASceneIsAClearError) {
    scene.reset();
    ASSERT_FALSE(engine::Scene::HasActive());
    EXPECT_THROW(SampleSingleton::Instance(), std::logic_error);
}

// The entry is passed twice and the scene ticks twice, yet each line appears once. The first two
// lines come from AddRecorder, the next four from boot and the last two from the first Tick.
TEST_F(BootTest, InitializeGameRunsOnceBetweenCreationAndStartHooks) {
    AddRecorder("A");
    AddRecorder("B");
    scene->RunBootEntry(&GameStartHandler::InitializeGame);
    scene->RunBootEntry(&GameStartHandler::InitializeGame);
    scene->Tick(0.016f);
    scene->Tick(0.016f);
    EXPECT_EQ(journal, (Journal{"A.Awake", "B.Awake", "levelHandler", "characterHashRegistor", "profile",
                                "gameAnalytics", "A.Start", "B.Start"}));
    EXPECT_EQ(ProcessLifetime::Count(), 3);
}

// Label subscribes in Awake, the two fakes while boot builds them, and Screen in Start, so the
// three phases alone fix the order of delivery. A listener moved to another phase changes its
// place in the expected list.
TEST_F(BootTest, BootPhasesFixTheDeliveryOrderOfTheRunStart) {
    AddRecorder("Label", /*subscribeOnAwake=*/true);
    AddRecorder("Screen");
    std::vector<int> characters;
    for (const char* name : {"Player", "Enemy1", "Enemy2"}) {
        engine::GameObject* go = scene->CreateGameObject(name);
        go->AddComponent<FakeCharacter>();
        characters.push_back(go->GetInstanceID());
    }
    scene->RunBootEntry(&GameStartHandler::InitializeGame);
    scene->Tick(0.016f);

    // Drops the lines written during boot, so that the comparison covers just the deliveries of
    // the post below.
    journal.clear();
    Post(StartGameFadeScreenEventData{});
    EXPECT_EQ(journal, (Journal{"Label.StartGame", "levelHandler.StartGame", "profile.StartGame", "Screen.StartGame"}));
    // Every character that started found the registry already listening.
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(registry->hashes, characters);
}

// The store is shared by the whole process and this test has no fixture, so it empties the store
// before and after. An index past the end, here 2 with two objects kept, gives null, while keeping
// an empty pointer throws.
TEST(ProcessLifetimeTest, KeepsObjectsAliveInOrderAndRefusesNothing) {
    ProcessLifetime::ReleaseForTests();
    auto& first = ProcessLifetime::Keep(std::make_unique<engine::Object>());
    auto& second = ProcessLifetime::Keep(std::make_unique<engine::Object>());
    EXPECT_EQ(ProcessLifetime::Count(), 2);
    EXPECT_EQ(ProcessLifetime::At(0), &first);
    EXPECT_EQ(ProcessLifetime::At(1), &second);
    EXPECT_EQ(ProcessLifetime::At(2), nullptr);
    EXPECT_THROW(ProcessLifetime::Keep(std::unique_ptr<engine::Object>()), std::invalid_argument);
    // Copied now because the release below destroys the object and leaves the reference dangling.
    const int id = first.GetInstanceID();
    ProcessLifetime::ReleaseForTests();
    EXPECT_FALSE(engine::Object::IsAlive(id));
}

// Link components can be created by their registered name. The boot handler has no name in the
// registry, so it cannot be requested that way; a lookup by type gives an empty string and a
// lookup by name gives null.
TEST(CoreRegistrationTest, MarkersAreNameableAndTheBootComponentIsNot) {
    engine::ComponentRegistry registry;
    RegisterCoreComponents(registry);
    for (const char* name : {"SpawnPointLink", "FloorLink", "FirePointLink", "VisualLink", "CharacterIconLinks",
                             "CharacterCostLink"}) {
        SCOPED_TRACE(name);
        const auto* type = registry.FindComponent(name);
        ASSERT_NE(type, nullptr);
        EXPECT_NE(type->create(), nullptr);
    }
    EXPECT_EQ(registry.NameOf(typeid(Links::SpawnPointLink)), "SpawnPointLink");
    EXPECT_EQ(registry.NameOf(typeid(GameStartHandler)), "");
    EXPECT_EQ(registry.FindComponent("GameStartHandler"), nullptr);
}

} // namespace
