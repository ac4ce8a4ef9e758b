/*
 * Tests the two moving parts of a storey's decoration: pictures that are chosen, placed and tilted
 * at random, and a door that closes after a short delay. Pictures take their sprite from a shared
 * record that remembers the last pick, so decor objects using one record affect each other.
 * ObjectCreate draws anew on each call, and the tests call it many times to cover the range of
 * results. The door is watched through its Animator flag while the scene runs frame by frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/anim/Animator.h"
#include "engine/content/Instantiate.h"
#include "engine/content/ResourcesStore.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"
#include "game/level/LevelCartoon.h"
#include "game/level/LevelCartoonData.h"
#include "game/level/LevelDoor.h"
#include "tests/game/LevelTestFixture.h"

using namespace Quorvane;
using namespace Quorvane::GameCore;
using Quorvane::Data::LevelCartoonData;

namespace {

class LevelDecorTest : public leveltest::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // Three pictures leave two to choose from after the last one is ruled out, so the picks
        // stay random without repeating.
        WriteRecord("Pictures", R"({"type":"LevelCartoonData","fields":{"_images":["Clock","Map","Flag"]}})");
        WriteRecord("OnePicture", R"({"type":"LevelCartoonData","fields":{"_images":["Clock"]}})");
        WriteRecord("NoPicture", R"({"type":"LevelCartoonData","fields":{"_images":[]}})");
        // The self chance of 1 always shows the picture, so tests of its place and tilt never meet
        // a hidden one. The two children show whether hiding reaches below the sprite itself.
        WriteTemplate("Decor", R"({"position":[0,2,1.5],"children":[
            {"name":"Picture","components":[{"type":"SpriteRenderer"},
              {"type":"LevelCartoon","fields":{"_objectData":["Pictures"],"_selfChance":1}}],
             "children":[{"name":"Frame"},{"name":"Nail"}]}]})");
        // The flag Action means closed when true and open when false; the door tests read this
        // flag.
        WriteTemplate("Door", R"({"components":[{"type":"Animator","fields":{
              "states":[{"name":"Open"},{"name":"Closed"}],
              "transitions":[{"to":"Closed","bool":"Action","value":true},{"to":"Open","bool":"Action","value":false}]}},
            {"type":"LevelDoor"}],
            "children":[{"name":"Leaf","components":[{"type":"VisualLink"}]}]})");
    }

    LevelCartoon* MakeDecor() {
        engine::GameObject* decor = engine::Instantiate(*engine::ResourcesStore::LoadTemplate("Decor"));
        return decor->GetComponentInChildren<LevelCartoon>();
    }
    // Looks at each direct child's own switch, not at whether its parents are active. It is true
    // when there are no children, so it only proves something for decor that has some.
    static bool ChildrenActive(LevelCartoon& c, bool active) {
        for (int i = 0; i < c.transform().childCount(); ++i)
            if (c.transform().GetChild(i)->gameObject().activeSelf() != active) return false;
        return true;
    }

    engine::Scene scene;
};

TEST_F(LevelDecorTest, PicksNeverRepeatEvenAcrossDecorSharingTheRecord) {
    auto* data = engine::ResourcesStore::Load<LevelCartoonData>("Pictures");
    // The game starts with the last index at 0, so the first pick is never the first picture.
    std::string previous = data->GetResultParamsInData();
    EXPECT_NE(previous, "Clock");
    LevelCartoon* a = MakeDecor();
    LevelCartoon* b = MakeDecor();
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        // Alternating between two objects shows that the last pick is kept in the record they
        // share. If each object kept its own, one could repeat what the other has just shown.
        LevelCartoon* c = i % 2 ? a : b;
        c->ObjectCreate();
        const std::string& now = c->GetComponent<engine::SpriteRenderer>()->sprite;
        EXPECT_NE(now, previous);
        previous = now;
        seen.insert(now);
    }
    // All three pictures must turn up, since a draw that swung between two would also never
    // repeat.
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(LevelDecorTest, ASinglePictureIsTheOnlyChoiceAndNoPictureGivesNone) {
    auto* one = engine::ResourcesStore::Load<LevelCartoonData>("OnePicture");
    // With one picture, the rule against repeats has to give way, or the pick could never succeed.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(one->GetResultParamsInData(), "Clock");
    // An empty record gives an empty name instead of indexing into an empty list.
    EXPECT_EQ(engine::ResourcesStore::Load<LevelCartoonData>("NoPicture")->GetResultParamsInData(), "");
}

TEST_F(LevelDecorTest, AShownPictureStaysNearTheMiddleAndTiltsByAtMostTwoAndAHalfDegrees) {
    LevelCartoon* c = MakeDecor();
    std::set<int> tilts;
    for (int i = 0; i < 200; ++i) {
        c->ObjectCreate();
        EXPECT_TRUE(c->GetComponent<engine::SpriteRenderer>()->IsEnabled());
        EXPECT_TRUE(ChildrenActive(*c, true));
        engine::Vector3 p = c->transform().position();
        EXPECT_LE(std::fabs(p.x), 1.0f);
        // Only x is random. Height 2 and depth 1.5 come from the template's root and must survive
        // repeated calls without drifting.
        EXPECT_FLOAT_EQ(p.y, 2.0f);
        EXPECT_FLOAT_EQ(p.z, 1.5f);
        engine::Vector3 e = c->transform().eulerAngles();
        EXPECT_NEAR(e.x, 0.0f, 1e-3f);
        EXPECT_NEAR(e.y, 0.0f, 1e-3f);
        // Angles are read back between 0 and 360, so a tilt of -2.5 arrives as 357.5. Taking off
        // 360 and rounding to tenths gives -25, which can be compared as a whole number.
        float z = e.z > 180.0f ? e.z - 360.0f : e.z;
        int tenths = static_cast<int>(std::lround(z * 10.0f));
        EXPECT_TRUE(tenths == 0 || tenths == 25 || tenths == -25) << z;
        tilts.insert(tenths);
    }
    // The three tilts, left, none and right, must all have been drawn.
    EXPECT_EQ(tilts.size(), 3u);
}

TEST_F(LevelDecorTest, ChanceZeroHidesThePictureAndItsChildrenAndDeactivationDoesToo) {
    LevelCartoon* c = MakeDecor();
    c->ObjectCreate();
    // The picture is shown first, so the checks below prove that Deactivation hid it.
    c->Deactivation();
    EXPECT_FALSE(c->GetComponent<engine::SpriteRenderer>()->IsEnabled());
    EXPECT_TRUE(ChildrenActive(*c, false));

    // A chance of exactly 0 must never show the picture, not even on the lowest possible draw; 300
    // calls look for such a slip.
    c->SetSelfChance(0.0f);
    int shown = 0;
    for (int i = 0; i < 300; ++i) {
        c->ObjectCreate();
        shown += c->GetComponent<engine::SpriteRenderer>()->IsEnabled() ? 1 : 0;
    }
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(ChildrenActive(*c, false));
}

TEST_F(LevelDecorTest, TheDoorClosesAFractionOfASecondAfterTheCallAndOpensAtOnce) {
    engine::GameObject* door = engine::Instantiate(*engine::ResourcesStore::LoadTemplate("Door"));
    auto* d = door->GetComponent<LevelDoor>();
    auto* animator = door->GetComponent<engine::Animator>();
    Frames(scene, 1);

    d->CloseDoorEvent();
    // Frames last 0.02 s, so the flag is still unset after 5 frames and must be set after 8. The
    // delay therefore ends between 0.10 s and 0.16 s.
    Frames(scene, 5);  // 0.10 s
    EXPECT_FALSE(animator->GetBool("Action"));
    Frames(scene, 3);  // 0.16 s
    EXPECT_TRUE(animator->GetBool("Action"));

    // Opened within the wait, the close still comes last.
    d->OpenDoorEvent();
    EXPECT_FALSE(animator->GetBool("Action"));
    // Opening clears the flag at once but does not cancel the close already waiting. Ten frames,
    // 0.20 s, run past the delay, and the door ends closed.
    d->CloseDoorEvent();
    d->OpenDoorEvent();
    Frames(scene, 10);
    EXPECT_TRUE(animator->GetBool("Action"));

    d->HideDoorEvent();
    EXPECT_FALSE(d->Visual()->activeSelf());
    d->ShowDoorEvent();
    EXPECT_TRUE(d->Visual()->activeSelf());
    d->HideDoorEvent();
    // Opening a hidden door also shows it again, so callers need no separate ShowDoorEvent.
    d->OpenDoorEvent();
    EXPECT_TRUE(d->Visual()->activeSelf());
}

} // namespace
