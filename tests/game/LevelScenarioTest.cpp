/*
 * Runs the three level scenarios, active, quiet and start, against a hand-built storey and checks
 * what each does to its traps, decor, door and enemies. The fixture makes a storey object and
 * hangs probes and real components under it, then the tests call OnLevelCreate, OnLevelActive,
 * OnLevelDeactive and OnLevelRestart directly. Probes write their calls to the shared journal, so
 * its order shows the order in which the storey's objects were reached. Door and decor are read
 * from their animator and sprite renderer instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/content/ResourcesStore.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"
#include "game/character/EnemyCharacter.h"
#include "game/core/links/VisualLink.h"
#include "game/hazards/HitTrigger.h"
#include "game/level/ActiveLevelScenarioData.h"
#include "game/level/LevelCartoon.h"
#include "game/level/LevelCartoonData.h"
#include "game/level/LevelDoor.h"
#include "game/level/NoActiveLevelScenarionData.h"
#include "game/level/StartLevelScenarioData.h"
#include "tests/game/LevelTestFixture.h"

using namespace Quorvane;
using namespace Quorvane::GameCore;
using leveltest::ActivebleProbe;
using leveltest::Journal;
using Strings = std::vector<std::string>;

namespace {

// Notes at its creation step how many pictures the decor record has handed out so far (its last index
// alternates between the two pictures).
class DecorWatcher : public ActivebleProbe {
public:
    // Must be set before the storey is created, because ObjectCreate reads through it unchecked.
    Data::LevelCartoonData* record = nullptr;
    void ObjectCreate() override { Journal().push_back(tag + ".ObjectCreate@" + std::to_string(record->LastIndex())); }
};

class LevelScenarioTest : public leveltest::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // With exactly two pictures the last index flips between 0 and 1 on each pick, which lets
        // the tests tell one pick from two.
        WriteRecord("Two", R"({"type":"LevelCartoonData","fields":{"_images":["Clock","Map"]}})");
        pictures = engine::ResourcesStore::Load<Data::LevelCartoonData>("Two");
        storey = scene.CreateGameObject("Storey");
    }

    // Without a parent the object goes directly under the storey. Children are met in creation
    // order, so the order of these calls in a test decides the order of the journal entries.
    engine::GameObject* Child(const std::string& name, engine::GameObject* parent = nullptr) {
        return scene.CreateGameObject(name, &(parent ? parent : storey)->transform());
    }
    template <class T = ActivebleProbe>
    T* Probe(const std::string& tag, engine::GameObject* parent = nullptr) {
        // The tag serves both as object name and as journal prefix, so an entry such as
        // "trap.Activation" names its source.
        auto* p = Child(tag, parent)->AddComponent<T>();
        p->tag = tag;
        return p;
    }
    LevelCartoon* Decor() {
        engine::GameObject* go = Child("Decor");
        go->AddComponent<engine::SpriteRenderer>();
        auto* c = go->AddComponent<LevelCartoon>();
        // One record and a chance of 1 make every creation show a picture, so a hidden decor in a
        // test means that a scenario hid it.
        c->SetObjectData({pictures});
        c->SetSelfChance(1.0f);
        Child("Frame", go);
        return c;
    }
    // The leaf with its visual link and the animator are in place before LevelDoor is added, so
    // the door can find them however early it looks.
    LevelDoor* Door() {
        engine::GameObject* go = Child("Door");
        Child("Leaf", go)->AddComponent<Links::VisualLink>();
        go->AddComponent<engine::Animator>();
        return go->AddComponent<LevelDoor>();
    }
    // A trigger with its visual and collider, as the modules carry them.
    template <class T>
    T* Armed(const std::string& name) {
        engine::GameObject* go = Child(name);
        // The visual is made first and so is child 0, which the restart test relies on when it
        // checks the enemy.
        Child("Visual", go)->AddComponent<Links::VisualLink>();
        go->AddComponent<engine::BoxCollider>();
        // Characters also get a Rigidbody, while plain triggers such as HitTrigger do without one.
        if constexpr (std::is_base_of_v<GameCharacter::Character, T>) go->AddComponent<engine::Rigidbody>();
        return go->AddComponent<T>();
    }
    // The animator flag "Action" is true while the door is closed.
    static bool DoorClosed(LevelDoor* door) { return door->GetComponent<engine::Animator>()->GetBool("Action"); }
    // Looks at the renderer's switch and not at the object's active state, so a decor whose object
    // is on can still count as hidden.
    bool Shown(LevelCartoon* c) { return c->GetComponent<engine::SpriteRenderer>()->IsEnabled(); }

    engine::Scene scene;
    engine::GameObject* storey = nullptr;
    Data::LevelCartoonData* pictures = nullptr;
    Data::ActiveLevelScenarioData active;
    Data::NoActiveLevelScenarionData quiet;
    Data::StartLevelScenarioData start;
};

TEST_F(LevelScenarioTest, AnActiveStoreyMakesItsDecorFirstThenEveryObjectAndOpensItsDoor) {
    // The trap is made before the decor on purpose. In plain child order it would see no pick yet,
    // so "@1" proves that the decor had an earlier pass of its own.
    auto* watcher = Probe<DecorWatcher>("trap");
    watcher->record = pictures;
    LevelCartoon* decor = Decor();
    Probe("enemy");
    engine::GameObject* off = Child("Off");
    Probe("asleep", off);
    // "asleep" sits under an inactive parent, and its absence from the journal shows that creation
    // passes over inactive objects.
    off->SetActive(false);
    LevelDoor* door = Door();
    // The door starts hidden and closed, the reverse of what an active storey needs, so both
    // checks at the end depend on the scenario's work.
    door->Visual()->SetActive(false);
    door->GetComponent<engine::Animator>()->SetBool("Action", true);

    active.OnLevelCreate(*storey);
    // The decor picked once before the trap was made, and once more after it.
    EXPECT_EQ(Journal(), (Strings{"trap.ObjectCreate@1", "enemy.ObjectCreate"}));
    // The general pass over the objects reaches the decor again, and this second pick moves the
    // index from 1 back to 0.
    EXPECT_EQ(pictures->LastIndex(), 0);
    EXPECT_TRUE(Shown(decor));
    EXPECT_TRUE(door->Visual()->activeSelf());
    EXPECT_FALSE(DoorClosed(door));
}

TEST_F(LevelScenarioTest, AnActiveStoreyStartsEverythingAndStopsAllButItsDecor) {
    Probe("trap");
    LevelCartoon* decor = Decor();
    LevelDoor* door = Door();
    active.OnLevelCreate(*storey);
    Frames(scene, 1);
    Journal().clear();

    active.OnLevelActive(*storey);
    EXPECT_EQ(Journal(), (Strings{"trap.Activation"}));
    EXPECT_FALSE(DoorClosed(door));
    // Activation does not close the door at once: it is still open right after the call and closed
    // within eight frames.
    Frames(scene, 8);
    EXPECT_TRUE(DoorClosed(door));

    Journal().clear();
    active.OnLevelDeactive(*storey);
    EXPECT_EQ(Journal(), (Strings{"trap.Deactivation"}));
    EXPECT_TRUE(Shown(decor)) << "decor keeps showing while the tower moves";
}

TEST_F(LevelScenarioTest, AQuietStoreyShowsItsDoorAndStopsEverythingWithoutMakingAnything) {
    Probe("trap");
    LevelCartoon* decor = Decor();
    // Shown by hand first, so that finding it hidden below proves the quiet scenario switched it
    // off.
    decor->ObjectCreate();
    LevelDoor* door = Door();
    door->Visual()->SetActive(false);
    door->GetComponent<engine::Animator>()->SetBool("Action", true);

    quiet.OnLevelCreate(*storey);
    EXPECT_EQ(Journal(), (Strings{"trap.Deactivation"}));
    EXPECT_FALSE(Shown(decor));
    EXPECT_TRUE(door->Visual()->activeSelf());
    EXPECT_TRUE(DoorClosed(door)) << "the door's state is left as it was";

    // Opening the door again means the closed state at the end must come from the calls below and
    // not from the earlier setting.
    door->GetComponent<engine::Animator>()->SetBool("Action", false);
    Frames(scene, 1);
    Journal().clear();
    // Activating and deactivating a quiet storey sends the probe nothing, since creation already
    // stopped it, yet the door still ends up closed.
    quiet.OnLevelActive(*storey);
    quiet.OnLevelDeactive(*storey);
    EXPECT_TRUE(Journal().empty());
    Frames(scene, 8);
    EXPECT_TRUE(DoorClosed(door));
}

// With two probes present just the first is stopped, so the start scenario deals with a single
// object and does not walk the whole storey.
TEST_F(LevelScenarioTest, TheStartStoreyHidesItsDoorAndStopsOnlyItsFirstObject) {
    Probe("first");
    Probe("second");
    LevelDoor* door = Door();
    start.OnLevelCreate(*storey);
    EXPECT_EQ(Journal(), (Strings{"first.Deactivation"}));
    EXPECT_FALSE(door->Visual()->activeSelf());
}

TEST_F(LevelScenarioTest, ARestartDisarmsEveryHitVolumeAndTakesTheEnemiesAwayLeavingTheRest) {
    auto* spikeA = Armed<HitTrigger>("SpikeA");
    auto* spikeB = Armed<HitTrigger>("SpikeB");
    auto* enemy = Armed<GameCharacter::EnemyCharacter>("Enemy");
    Probe("cannon");
    LevelCartoon* decor = Decor();
    decor->ObjectCreate();

    // The list type is spelled out because the three addresses have different pointer types, from
    // which no common element type could be deduced.
    for (Data::BaseLevelScenarioData* s : std::initializer_list<Data::BaseLevelScenarioData*>{&active, &quiet, &start}) {
        for (GameTrigger* t : std::initializer_list<GameTrigger*>{spikeA, spikeB}) {
            // Everything is armed again on each pass. Otherwise the first scenario's restart would
            // leave the colliders off and the other two would pass without doing anything.
            t->ActiveTriggerCollisionEvent(ObjectStatus::Enable);
            t->ActiveTriggerVisualEvent(ObjectStatus::Enable);
        }
        enemy->ActiveEnemyCollision(ObjectStatus::Enable);
        Journal().clear();
        s->OnLevelRestart(*storey);
        for (GameTrigger* t : std::initializer_list<GameTrigger*>{spikeA, spikeB}) {
            EXPECT_FALSE(t->TriggerCollider()->IsEnabled());
            EXPECT_FALSE(t->TriggerVisual()->activeSelf());
        }
        EXPECT_FALSE(enemy->GetComponent<engine::BoxCollider>()->IsEnabled());
        // Child 0 is the "Visual" object that Armed creates before anything else.
        EXPECT_FALSE(enemy->transform().GetChild(0)->gameObject().activeSelf());
        EXPECT_TRUE(Journal().empty()) << "traps are left as they are";
        EXPECT_TRUE(Shown(decor));
    }
}

// An empty storey has neither door, decor nor probes, so each call has to cope with searches that
// find nothing.
TEST_F(LevelScenarioTest, StoreysWithoutDoorOrObjectsAreSafeUnderEveryScenario) {
    for (Data::BaseLevelScenarioData* s : std::initializer_list<Data::BaseLevelScenarioData*>{&active, &quiet, &start}) {
        s->OnLevelCreate(*storey);
        s->OnLevelActive(*storey);
        s->OnLevelDeactive(*storey);
        s->OnLevelRestart(*storey);
    }
    EXPECT_TRUE(Journal().empty());
}

} // namespace
