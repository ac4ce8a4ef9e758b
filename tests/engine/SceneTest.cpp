/*
 * Checks when a scene calls its components' hooks, when destroyed objects really go, how searches
 * walk the tree, and how activity and placement follow a change of parent. Recorder components
 * append their tag and the hook's name to the vector behind g_log, which the fixture points at its
 * own log before the test body and clears after it. Each test builds its Scene inside the body, so
 * the scene is gone before the log is. The transform tests at the end use no fixture and no log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "tests/support/TestServices.h"

using namespace engine;

namespace {

// Null outside a SceneTest case. The hooks of Recorder write through it without a check, so a
// Recorder needs that fixture around it.
std::vector<std::string>* g_log = nullptr;

class Recorder : public Component {
public:
    std::string tag;
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
    void Awake() override { g_log->push_back(tag + ".Awake"); }
    void OnEnable() override { g_log->push_back(tag + ".OnEnable"); }
    void Start() override { g_log->push_back(tag + ".Start"); }
    void FixedUpdate() override { g_log->push_back(tag + ".FixedUpdate"); }
    void Update() override { g_log->push_back(tag + ".Update"); }
    void OnDisable() override { g_log->push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_log->push_back(tag + ".OnDestroy"); }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { g_log = &log; }
    // Runs after the body's Scene has been destroyed, so hooks called while the scene goes down
    // still find the log.
    void TearDown() override { g_log = nullptr; }
    std::vector<std::string> log;
    testsupport::TestServices services;
};

TEST_F(SceneTest, CreationHookRunsAtOnceAndStartWaitsForTheFrame) {
    Scene scene;
    auto* go = scene.CreateGameObject("A");
    go->AddComponent<Recorder>("a");
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    scene.Tick(0.02f);
    // One tick of 0.02 s is long enough for a physics step, which is why FixedUpdate appears,
    // between Start and Update.
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update"}));
}

TEST_F(SceneTest, InactiveObjectWakesOnFirstActivation) {
    Scene scene;
    auto* go = scene.CreateGameObject("A");
    go->SetActive(false);
    go->AddComponent<Recorder>("a");
    scene.Tick(0.02f);
    // The object was switched off before the component was added, so neither AddComponent nor a
    // whole frame calls a hook on it.
    EXPECT_TRUE(log.empty());
    go->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    go->SetActive(false);
    EXPECT_EQ(log.back(), "a.OnDisable");
}

TEST_F(SceneTest, ParentDeactivationReachesChildren) {
    Scene scene;
    auto* parent = scene.CreateGameObject("P");
    auto* child = scene.CreateGameObject("C", &parent->transform());
    child->AddComponent<Recorder>("c");
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag stays on; what changed is the combined state that it takes from its
    // parent.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(log.back(), "c.OnDisable");
}

TEST_F(SceneTest, DestructionWaitsForTheEndOfTheFrame) {
    Scene scene;
    auto* go = scene.CreateGameObject("A");
    auto* child = scene.CreateGameObject("B", &go->transform());
    auto* rec = child->AddComponent<Recorder>("b");
    // The number is taken while the component lives, because the pointer must not be followed once
    // the parent's destruction has taken the child along.
    int id = rec->GetInstanceID();
    scene.Tick(0.02f);
    scene.Destroy(go);
    EXPECT_TRUE(Object::IsAlive(id));
    scene.Tick(0.02f);
    EXPECT_FALSE(Object::IsAlive(id));
    EXPECT_EQ(log.back(), "b.OnDestroy");
    EXPECT_EQ(scene.Find("A"), nullptr);
}

TEST_F(SceneTest, IdentityHashesAreUniqueAndNeverReused) {
    Scene scene;
    auto* a = scene.CreateGameObject("A");
    int first = a->GetInstanceID();
    // Goes at once, without a tick, so the next object is created when the first one's number is
    // already free.
    scene.DestroyImmediate(a);
    auto* b = scene.CreateGameObject("B");
    EXPECT_NE(b->GetInstanceID(), first);
    EXPECT_NE(b->GetInstanceID(), b->transform().GetInstanceID());
}

TEST_F(SceneTest, SearchesSkipInactiveDescendantsDepthFirstSelfFirst) {
    Scene scene;
    auto* root = scene.CreateGameObject("Root");
    auto* a = scene.CreateGameObject("A", &root->transform());
    auto* a1 = scene.CreateGameObject("A1", &a->transform());
    auto* b = scene.CreateGameObject("B", &root->transform());
    auto* ra1 = a1->AddComponent<Recorder>("a1");
    auto* rb = b->AddComponent<Recorder>("b");
    // A1 lies deeper than B but is found first: the walk finishes A's branch before it turns to B.
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), ra1);
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), rb);
    // The argument true lets the search enter the branch that was switched off.
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), ra1);
    std::vector<Recorder*> all;
    root->GetComponentsInChildren(all);
    EXPECT_EQ(all, std::vector<Recorder*>{rb});
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(), rb);
}

// The kept activity flag against its definition (own flag on, all the way to the root) after every
// switch and every move between parents, including moves under an inactive branch, out of one, to the
// root, and switches made from a hook while the change is being reported.
class Reparenter : public Component {
public:
    Transform* moveTo = nullptr;
    GameObject* toggle = nullptr;
    // Changes the tree and another object's flag while the scene is still reporting a
    // deactivation. The toggle flips again at each call.
    void OnDisable() override {
        if (moveTo) transform().SetParent(moveTo, false);
        if (toggle) toggle->SetActive(!toggle->activeSelf());
    }
};

TEST_F(SceneTest, ActivityFollowsEveryFlagAndParentChange) {
    Scene scene;
    std::vector<GameObject*> all;
    auto* root = scene.CreateGameObject("Root");
    all.push_back(root);
    // The parent of entry i + 1 is entry i / 2: 1 and 2 hang under 0, 3 and 4 under 1, 5 and 6
    // under 2, 7 and 8 under 3, 9 under 4.
    for (int i = 0; i < 9; ++i)
        all.push_back(scene.CreateGameObject("N" + std::to_string(i), &all[static_cast<std::size_t>(i / 2)]->transform()));
    auto* hook = all[5]->AddComponent<Reparenter>();
    // The first change switches 2 off, which disables 5 below it; its hook then moves 5 under 8
    // and switches off 3, the parent of 8.
    hook->moveTo = &all[8]->transform();
    hook->toggle = all[3];
    // Works the state out afresh from the objects' own flags up to the root and compares it with
    // the kept one, for all ten objects.
    auto expectDefinition = [&](int step) {
        for (GameObject* go : all) {
            bool walk = true;
            for (const Transform* t = &go->transform(); t; t = t->parent()) walk = walk && t->gameObject().activeSelf();
            EXPECT_EQ(go->activeInHierarchy(), walk) << go->name() << " after step " << step;
        }
    };
    struct Change {
        int object;
        int newParent;  // -2: switch the object's own flag instead; -1: move to the root
    };
    const Change changes[] = {{2, -2}, {6, -1}, {6, 2}, {1, -2}, {4, 1}, {1, -2}, {2, -2}, {9, 6}, {0, -2}, {7, 9},
                              {0, -2}, {2, -2}, {5, -2}, {6, -1}, {1, -2}, {9, -1}, {6, -2}, {8, 6}, {6, -2}};
    expectDefinition(-1);
    for (int step = 0; step < static_cast<int>(std::size(changes)); ++step) {
        const Change& c = changes[step];
        GameObject* go = all[static_cast<std::size_t>(c.object)];
        if (c.newParent == -2)
            go->SetActive(!go->activeSelf());
        else
            go->transform().SetParent(c.newParent < 0 ? nullptr : &all[static_cast<std::size_t>(c.newParent)]->transform());
        expectDefinition(step);
    }
}

TEST(TransformTest, MirroredParentMapsChildrenAcrossTheVerticalPlane) {
    Time::Reset();
    Scene scene;
    auto* storey = scene.CreateGameObject("Storey");
    auto* module = scene.CreateGameObject("Module");
    module->transform().SetPosition({3, 0, 1});
    module->transform().SetParent(&storey->transform());
    storey->transform().SetLocalScale({-1, 1, 1});
    storey->transform().SetPosition({0, 2, 0});
    // The local place is (3, 0, 1): the mirror turns x into -3, and the storey's height adds 2 to
    // y.
    EXPECT_EQ(module->transform().position(), (Vector3{-3, 2, 1}));
    // Detaching keeps the world placement.
    module->transform().SetParent(nullptr);
    EXPECT_EQ(module->transform().position(), (Vector3{-3, 2, 1}));
}

TEST(TransformTest, YawReadsBackInZeroTo360) {
    struct Row { float in; float out; };
    for (Row row : {Row{-90, 270}, Row{90, 90}, Row{-270, 90}, Row{0, 0}, Row{360, 0}, Row{450, 90}}) {
        Quaternion q = Quaternion::Euler(0, row.in, 0);
        // The comparison does not wrap round, so for an input of 360 a reading of 359.999 would
        // fail: it has to come back as 0.
        EXPECT_NEAR(q.EulerAngles().y, row.out, 1e-3) << row.in;
        EXPECT_GE(q.EulerAngles().y, 0.0f);
        EXPECT_LT(q.EulerAngles().y, 360.0f);
    }
    // A yaw of 270 faces -x; the forward of a yaw of 90 faces +x.
    Vector3 f = Quaternion::Euler(0, 270, 0) * Vector3::Forward();
    EXPECT_NEAR(f.x, -1, 1e-6);
    EXPECT_NEAR(f.z, 0, 1e-6);
}

} // namespace
