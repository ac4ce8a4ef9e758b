#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/UiLayout.h"
#include "tests/engine/UiTestTree.h"

using namespace engine;

namespace {

class UiLayoutTest : public uitest::UiFixture {
protected:
    PixelRect RectOf(const GameObject* go) {
        UiNode node;
        EXPECT_TRUE(UiLayout::Resolve(*go, node)) << go->name();
        return node.rect;
    }
};

void ExpectRect(const PixelRect& r, float x, float y, float w, float h, const std::string& what) {
    EXPECT_NEAR(r.x, x, 1e-3) << what;
    EXPECT_NEAR(r.y, y, 1e-3) << what;
    EXPECT_NEAR(r.width, w, 1e-3) << what;
    EXPECT_NEAR(r.height, h, 1e-3) << what;
}

// A centred panel, a button held 20 units from the top-right corner, a stretched backdrop with
// margins and a bar pinned to the backdrop's bottom edge, in windows of several shapes.
TEST_F(UiLayoutTest, AnchorsFollowTheWindowAsItIsResized) {
    GameObject* centred = Element("Centred", nullptr, {0.5f, 0.5f}, {200, 100});
    GameObject* corner = Element("Corner", nullptr, {1, 0}, {80, 80}, {-20, 20});
    corner->GetComponent<UiRect>()->SetPivot({1, 0});
    GameObject* backdrop = scene.CreateGameObject("Backdrop", &canvasObject->transform());
    backdrop->AddComponent<UiRect>()->Stretch(10, 20, 30, 40);
    GameObject* bar = Element("Bar", backdrop, {0.5f, 1}, {100, 50});
    bar->GetComponent<UiRect>()->SetPivot({0.5f, 1});

    struct Row {
        int width, height;
        float centred[4], corner[4], backdrop[4], bar[4];
    };
    const Row rows[] = {
        // The reference window: canvas units are pixels.
        {720, 1280, {260, 590, 200, 100}, {620, 20, 80, 80}, {10, 20, 680, 1220}, {300, 1190, 100, 50}},
        // Half the size: everything halves.
        {360, 640, {130, 295, 100, 50}, {310, 10, 40, 40}, {5, 10, 340, 610}, {150, 595, 50, 25}},
        // Twice as wide: the height decides the scale, the extra width goes to stretched elements
        // and corner-anchored ones move out to the corner.
        {1440, 1280, {620, 590, 200, 100}, {1340, 20, 80, 80}, {10, 20, 1400, 1220}, {660, 1190, 100, 50}},
        // Taller than the reference.
        {720, 1920, {260, 910, 200, 100}, {620, 20, 80, 80}, {10, 20, 680, 1860}, {300, 1830, 100, 50}},
    };
    for (const Row& row : rows) {
        Canvas::SetScreenSize(row.width, row.height);
        std::string at = std::to_string(row.width) + "x" + std::to_string(row.height);
        auto check = [&](const GameObject* go, const float* e) { ExpectRect(RectOf(go), e[0], e[1], e[2], e[3], go->name() + " " + at); };
        check(centred, row.centred);
        check(corner, row.corner);
        check(backdrop, row.backdrop);
        check(bar, row.bar);
    }
}

TEST_F(UiLayoutTest, ScaleModes) {
    Canvas::SetScreenSize(1440, 1280);  // width ratio 2, height ratio 1
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1);
    canvas->SetScaleMode(CanvasScaleMode::MatchWidthOrHeight);
    struct Row { float match, scale; };
    for (Row row : {Row{0, 2}, Row{1, 1}, Row{0.5f, std::sqrt(2.0f)}}) {
        canvas->SetMatchWidthOrHeight(row.match);
        EXPECT_NEAR(canvas->ScaleFactor(), row.scale, 1e-5) << row.match;
    }
    // A minimised window must not divide by zero.
    Canvas::SetScreenSize(0, 0);
    EXPECT_GT(canvas->ScaleFactor(), 0);
    EXPECT_TRUE(std::isfinite(canvas->SizeInUnits().x));
}

// The press animation of a button shrinks it through its local scale: the rectangle, and whatever
// is inside it, shrink about the pivot.
TEST_F(UiLayoutTest, LocalScaleShrinksAboutThePivotWithTheChildren) {
    GameObject* button = Element("Button", nullptr, {0.5f, 0.5f}, {200, 100});
    GameObject* label = scene.CreateGameObject("Label", &button->transform());
    label->AddComponent<UiRect>()->Stretch(10, 10, 10, 10);
    button->transform().SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(RectOf(button), 310, 615, 100, 50, "button");
    ExpectRect(RectOf(label), 315, 620, 90, 40, "label");
    UiNode node;
    UiLayout::Resolve(*label, node);
    EXPECT_FLOAT_EQ(node.pixelsPerUnit, 0.5f);
    // A mirrored scale swaps the corners; the rectangle stays well formed.
    button->transform().SetLocalScale({-1, 1, 1});
    ExpectRect(RectOf(button), 260, 590, 200, 100, "mirrored");
}

TEST_F(UiLayoutTest, OffsetsMoveOneCornerAndKeepTheOther) {
    auto* r = Element("E", nullptr, {0, 0}, {100, 50}, {60, 40})->GetComponent<UiRect>();
    // Pivot at the centre: corners at (10, 15) and (110, 65).
    EXPECT_EQ(r->offsetMin(), (Vector2{10, 15}));
    EXPECT_EQ(r->offsetMax(), (Vector2{110, 65}));
    r->SetOffsetMin({0, 0});
    EXPECT_EQ(r->offsetMax(), (Vector2{110, 65}));
    EXPECT_EQ(r->sizeDelta(), (Vector2{110, 65}));
    ExpectRect(RectOf(&r->gameObject()), 0, 0, 110, 65, "after offsetMin");
}

TEST_F(UiLayoutTest, HiddenElementsAndObjectsOffTheCanvasDoNotResolve) {
    GameObject* panel = Element("Panel", nullptr, {0.5f, 0.5f}, {100, 100});
    GameObject* inner = Element("Inner", panel, {0.5f, 0.5f}, {10, 10});
    GameObject* loose = scene.CreateGameObject("Loose");
    UiNode node;
    EXPECT_TRUE(UiLayout::Resolve(*inner, node));
    panel->SetActive(false);
    EXPECT_FALSE(UiLayout::Resolve(*inner, node));
    panel->SetActive(true);
    canvas->SetEnabled(false);
    EXPECT_FALSE(UiLayout::Resolve(*inner, node));
    EXPECT_FALSE(UiLayout::Resolve(*loose, node));
}

// An object without a rectangle (a grouping node) takes its parent's, so its children lay out
// against the parent.
TEST_F(UiLayoutTest, ObjectWithoutRectPassesItsParentsThrough) {
    GameObject* panel = Element("Panel", nullptr, {0, 0}, {200, 200}, {100, 100});
    GameObject* group = scene.CreateGameObject("Group", &panel->transform());
    GameObject* child = Element("Child", group, {1, 1}, {20, 20});
    ExpectRect(RectOf(group), 0, 0, 200, 200, "group");
    ExpectRect(RectOf(child), 190, 190, 20, 20, "child");
}

} // namespace
