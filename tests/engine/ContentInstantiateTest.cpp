/*
 * Builds live objects from JSON templates and checks their identity, wiring, placement and wake
 * order. A test writes template files into the fixture's folder, loads them through ResourcesStore
 * and passes the result to Instantiate. References are paths relative to the object that holds
 * them, or absolute from the copy's root. Failed copies and mere checks must leave the object
 * counts as they were.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/content/ContentError.h"
#include "engine/content/Instantiate.h"
#include "engine/scene/Scene.h"
#include "tests/engine/ContentFixture.h"

using namespace engine;
using contenttest::Probe;

namespace {

// A chest-like tree: the root's probe points at its visual's effect and at the lid's probe; the lid
// points back up at the root object and sideways through the top.
constexpr const char* kChest = R"({
  "name": "Chest", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
  "components": [
    {"type": "Probe", "fields": {"speed": 4.5, "partner": "Lid", "fx": "Visual/CoinFX", "others": ["Lid", "."]}}
  ],
  "children": [
    {"name": "Visual", "children": [
      {"name": "CoinFX", "components": [{"type": "ParticleSystem", "fields": {"loop": false, "duration": 0.5}}]}
    ]},
    {"name": "Lid", "position": [0, 1, 0],
     "components": [{"type": "Probe", "fields": {"target": "..", "partner": "/Chest", "fx": "../Visual/CoinFX"}}]}
  ]
})";

class ContentInstantiateTest : public ContentFixture {
protected:
    // Instantiate is not handed a scene, yet ticking this one starts the copies, so it has to
    // exist before the first copy is made.
    Scene scene;
};

TEST_F(ContentInstantiateTest, CopiesHaveFreshComponentsWhoseConstructorCallbacksPointAtThem) {
    WriteTemplate("Chest", kChest);
    Template* chest = ResourcesStore::LoadTemplate("Chest");
    GameObject* a = Instantiate(*chest);
    GameObject* b = Instantiate(*chest);
    Probe* pa = a->GetComponent<Probe>();
    Probe* pb = b->GetComponent<Probe>();
    ASSERT_TRUE(pa && pb);
    EXPECT_NE(pa, pb);
    // A callback bound to its component in the constructor would still name the source if
    // components were cloned member by member; getting pa and pb back shows each was constructed
    // afresh.
    EXPECT_EQ(pa->WhoAmIEvent(), pa);
    EXPECT_EQ(pb->WhoAmIEvent(), pb);
    EXPECT_NE(pa->GetInstanceID(), pb->GetInstanceID());
    EXPECT_NE(chest->GetInstanceID(), a->GetInstanceID());
    EXPECT_EQ(a->name(), "Chest");
}

TEST_F(ContentInstantiateTest, ReferencesPointInsideTheirOwnCopy) {
    WriteTemplate("Chest", kChest);
    Template* chest = ResourcesStore::LoadTemplate("Chest");
    // Both copies are alive at once and their roots share the name "Chest", so a path looked up by
    // name across the scene could land in the wrong one.
    GameObject* copies[] = {Instantiate(*chest), Instantiate(*chest)};
    for (GameObject* root : copies) {
        Probe* top = root->GetComponent<Probe>();
        // Children keep the file's order: index 0 is Visual, with CoinFX as its first child, and
        // index 1 is Lid.
        GameObject* lid = &root->transform().GetChild(1)->gameObject();
        GameObject* fx = &root->transform().GetChild(0)->GetChild(0)->gameObject();
        Probe* lidProbe = lid->GetComponent<Probe>();
        EXPECT_EQ(top->partner, lidProbe);
        EXPECT_EQ(top->fx, fx->GetComponent<ParticleSystem>());
        // "Lid" is a child and "." is the object that holds the probe, so the list is the lid's
        // probe and then the root's own, in file order.
        EXPECT_EQ(top->others, (std::vector<Probe*>{lidProbe, top}));
        // ".." climbs from Lid to the root; the target is a GameObject, so the object itself is
        // stored and not one of its components.
        EXPECT_EQ(lidProbe->target, root);
        EXPECT_EQ(lidProbe->partner, top);  // "/Chest" is this copy's root, not the other copy
        // "../Visual/CoinFX" from the lid and "Visual/CoinFX" from the root must meet at the same
        // ParticleSystem.
        EXPECT_EQ(lidProbe->fx, top->fx);
    }
    EXPECT_NE(copies[0]->GetComponent<Probe>()->partner, copies[1]->GetComponent<Probe>()->partner);
}

TEST_F(ContentInstantiateTest, FieldsAndReferencesAreInPlaceBeforeTheCreationHook) {
    WriteTemplate("Chest", kChest);
    GameObject* root = Instantiate(*ResourcesStore::LoadTemplate("Chest"));
    Probe* top = root->GetComponent<Probe>();
    EXPECT_TRUE(top->awoken);
    // The value noted during the creation hook is already the file's 4.5, so fields have to be
    // filled before the hook runs.
    EXPECT_FLOAT_EQ(top->speedAtAwake, 4.5f);
    // Needed beside the next check, which would also hold if both pointers were null.
    EXPECT_NE(top->partnerAtAwake, nullptr);
    EXPECT_EQ(top->partnerAtAwake, top->partner);
    // Start waits for the frame.
    EXPECT_FALSE(top->HasStarted());
    scene.Tick(0.02f);
    EXPECT_TRUE(top->HasStarted());
}

TEST_F(ContentInstantiateTest, TopLevelCopyTakesWorldPlacementAndParentedCopyLocalPlacement) {
    WriteTemplate("Chest", kChest);
    Template* chest = ResourcesStore::LoadTemplate("Chest");
    GameObject* top = Instantiate(*chest);
    EXPECT_EQ(top->transform().parent(), nullptr);
    EXPECT_EQ(top->transform().position(), (Vector3{1, 2, 3}));
    EXPECT_NEAR(top->transform().eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(top->transform().localScale(), (Vector3{2, 2, 2}));

    GameObject* holder = scene.CreateGameObject("Holder");
    holder->transform().SetPosition({10, 0, 0});
    // The same [1, 2, 3] is now read as an offset from the parent: the holder is at x = 10 without
    // rotation or scale of its own, so the world position is (11, 2, 3).
    GameObject* child = Instantiate(*chest, &holder->transform());
    EXPECT_EQ(child->transform().parent(), &holder->transform());
    EXPECT_EQ(child->transform().localPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(child->transform().position(), (Vector3{11, 2, 3}));
}

TEST_F(ContentInstantiateTest, InactiveTemplateGivesAnInactiveCopyThatWakesWhenActivated) {
    WriteTemplate("Sleeper", R"({"active": false, "components": [{"type": "Probe", "fields": {"enabled": false}},
                                                                {"type": "Probe"}]})");
    GameObject* go = Instantiate(*ResourcesStore::LoadTemplate("Sleeper"));
    EXPECT_EQ(go->name(), "Sleeper");  // the root takes the file's name when it has none
    EXPECT_FALSE(go->activeSelf());
    std::vector<Probe*> probes;
    // The probes come back in file order, so probes[0] is the one with enabled set to false.
    go->GetComponents(probes);
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_FALSE(probes[0]->IsEnabled());
    // An enabled component on an inactive object does not get its creation hook until the object
    // is activated.
    EXPECT_FALSE(probes[1]->awoken);
    go->SetActive(true);
    EXPECT_TRUE(probes[1]->awoken);
    // Switching a component off does not hold back its creation hook; only the inactive object
    // did.
    EXPECT_TRUE(probes[0]->awoken);  // woken, though switched off
}

TEST_F(ContentInstantiateTest, AFailedCopyLeavesNothingBehind) {
    // The root and its probe are sound and the fault sits in child A, whose path climbs to the
    // root and finds no Nowhere there. The whole tree has to go, not just the faulty part.
    WriteTemplate("Broken", R"({"components": [{"type": "Probe", "fields": {"speed": 2}}],
                               "children": [{"name": "A", "components": [{"type": "Probe", "fields": {"partner": "../Nowhere"}}]}]})");
    Template* broken = ResourcesStore::LoadTemplate("Broken");
    int before = scene.ObjectCount();
    // Taken after the template is loaded, because a loaded template counts as a live object too.
    int liveBefore = Object::LiveCount();
    EXPECT_THROW(Instantiate(*broken), ContentError);
    EXPECT_EQ(scene.ObjectCount(), before);
    // The scene's count covers its objects; this one would also reveal a component or other engine
    // object that outlived the failed copy.
    EXPECT_EQ(Object::LiveCount(), liveBefore);
}

TEST_F(ContentInstantiateTest, CheckingATemplateBuildsNothingThatStays) {
    WriteTemplate("Chest", kChest);
    WriteTemplate("Broken", R"({"components": [{"type": "Probe", "fields": {"fx": "Nowhere"}}]})");
    // Taken before either template is loaded, which is why two more are expected at the end.
    int liveBefore = Object::LiveCount();
    EXPECT_NO_THROW(CheckTemplate(*ResourcesStore::LoadTemplate("Chest"), scene));
    Template* broken = ResourcesStore::LoadTemplate("Broken");
    // The fault is found without instantiating, and nothing is left in the scene.
    EXPECT_THROW(CheckTemplate(*broken, scene), ContentError);
    EXPECT_EQ(scene.ObjectCount(), 0);
    EXPECT_EQ(Object::LiveCount(), liveBefore + 2);  // the two templates themselves
}

TEST_F(ContentInstantiateTest, RecordsAndTemplatesInComponentFieldsComeFromTheStore) {
    WriteRecord("Info", R"({"type": "LevelInfoData", "fields": {"_levelOffset": 2.5}})");
    WriteTemplate("Trap", R"({"components": []})");
    WriteTemplate("Box", R"({"components": [{"type": "Probe", "fields": {"data": "Info", "spawn": "Trap"}}]})");
    GameObject* box = Instantiate(*ResourcesStore::LoadTemplate("Box"));
    Probe* p = box->GetComponent<Probe>();
    // Equal pointers mean the field shares the store's record and does not hold a copy of it.
    EXPECT_EQ(p->data, ResourcesStore::Load<contenttest::LevelInfoData>("Info"));
    EXPECT_FLOAT_EQ(p->data->levelOffset, 2.5f);
    EXPECT_EQ(p->spawn, ResourcesStore::LoadTemplate("Trap"));
    // A copy made under a parent from a template a component holds, as a box leaves a trap behind.
    GameObject* trap = Instantiate(*p->spawn, &box->transform());
    EXPECT_EQ(trap->transform().parent(), &box->transform());
}

} // namespace
