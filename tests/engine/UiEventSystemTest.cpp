/*
 * Drives UiEventSystem with presses, releases, clicks, queued window input and clicks by object
 * name, and checks which element reacts. The fixture hangs probes on the canvas, and each writes
 * its name and event to the shared log, so one comparison shows who was reached, in what order,
 * and that nobody else was. Two questions are kept apart throughout: which element catches the
 * pointer, and which component then handles it. ClickObject adds a third, whether a named object
 * could be clicked at all, and answers a refusal with a warning that the fixture collects.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEventSystem.h"
#include "tests/engine/UiTestTree.h"

using namespace engine;
using Lines = std::vector<std::string>;

namespace {

// A play field that takes presses under two overlapping buttons: "Back" is full screen and first in
// draw order; "Low" (x 230..430) and "High" (x 310..510) overlap at the centre, "High" drawn last.
class UiEventSystemTest : public uitest::UiFixture {
protected:
    // The base SetUp makes the canvas that elements with a null parent hang on, so it has to come
    // first. The order of the three calls is the draw order the tests rely on.
    void SetUp() override {
        UiFixture::SetUp();
        back = Probed("Back", nullptr, {0.5f, 0.5f}, {720, 1280});
        low = Probed("Low", nullptr, {0.5f, 0.5f}, {200, 200}, {-30, 0});
        high = Probed("High", nullptr, {0.5f, 0.5f}, {200, 200}, {50, 0});
    }
    static constexpr Vector2 kOverlap{360, 640};  // inside all three
    static constexpr Vector2 kLowOnly{250, 640};
    static constexpr Vector2 kBackOnly{50, 50};

    // Takes the base fixture's scene, which is already constructed when this member is.
    UiEventSystem events{scene};
    GameObject* back = nullptr;
    GameObject* low = nullptr;
    GameObject* high = nullptr;
};

TEST_F(UiEventSystemTest, PressAndClickGoToTheTopmostElementOnly) {
    EXPECT_TRUE(events.Click(kOverlap));
    EXPECT_TRUE(events.Click(kLowOnly));
    EXPECT_TRUE(events.Click(kBackOnly));
    EXPECT_EQ(log, (Lines{"High.down", "High.click", "Low.down", "Low.click", "Back.down", "Back.click"}));
    EXPECT_EQ(events.Raycast({-5, 10}), nullptr);  // outside the window
}

// Popup is created after High, so scene order alone would put it on top. With the canvases at 10
// and 5 High must still win; at 0 and 5 Popup does.
TEST_F(UiEventSystemTest, HigherSortingOrderWinsOverSceneOrder) {
    auto* overlayObject = scene.CreateGameObject("Overlay");
    overlayObject->AddComponent<Canvas>()->SetSortingOrder(5);
    Probed("Popup", overlayObject, {0.5f, 0.5f}, {100, 100});
    canvas->SetSortingOrder(10);
    events.Click(kOverlap);
    canvas->SetSortingOrder(0);
    events.Click(kOverlap);
    EXPECT_EQ(log, (Lines{"High.down", "High.click", "Popup.down", "Popup.click"}));
}

// Whatever makes the top element unable to catch the pointer lets the press through to the one
// under it.
TEST_F(UiEventSystemTest, ElementsThatCannotCatchThePointerLetItThrough) {
    struct Row {
        const char* what;
        std::function<void()> apply, undo;
    };
    Image* image = high->GetComponent<Image>();
    // Has a rectangle but no image, so it does not catch presses itself; it only serves as a
    // parent that can be hidden.
    GameObject* holder = Element("Holder", nullptr, {0.5f, 0.5f}, {720, 1280});
    const Row rows[] = {
        {"image disabled", [&] { image->SetEnabled(false); }, [&] { image->SetEnabled(true); }},
        {"object inactive", [&] { high->SetActive(false); }, [&] { high->SetActive(true); }},
        {"not a raycast target", [&] { image->SetRaycastTarget(false); }, [&] { image->SetRaycastTarget(true); }},
        {"parent inactive",
         [&] { high->transform().SetParent(&holder->transform(), false); holder->SetActive(false); },
         [&] { holder->SetActive(true); high->transform().SetParent(&canvasObject->transform(), false); }},
    };
    // Each change is undone before the next row, so a row tests one cause alone. Low answers and
    // Back stays silent: the press falls to the next element down, not to everything beneath. The
    // last undo must also leave High on top again, as the click after the loop expects.
    for (const Row& row : rows) {
        log.clear();
        row.apply();
        events.Click(kOverlap);
        row.undo();
        EXPECT_EQ(log, (Lines{"Low.down", "Low.click"})) << row.what;
    }
    log.clear();
    // Even a fully transparent image catches presses: that is what makes an invisible tap area.
    image->SetColor(Color::Clear());
    events.Click(kOverlap);
    EXPECT_EQ(log, (Lines{"High.down", "High.click"}));
}

TEST_F(UiEventSystemTest, DisabledHandlerIsSkippedAndThePressBubblesToItsParent) {
    GameObject* icon = Element("Icon", high, {0.5f, 0.5f}, {50, 50});
    icon->AddComponent<Image>();  // catches the pointer but handles nothing itself
    // The shared centre of Icon and High, which is also inside Low (its right edge is at 430).
    // That makes the second click meaningful: bubbling follows parents, not whatever lies
    // underneath.
    events.Click({410, 640});
    high->GetComponent<uitest::PointerProbe>()->SetEnabled(false);
    events.Click({410, 640});  // nothing on Icon or High handles it now, and Low is not a parent
    EXPECT_EQ(log, (Lines{"High.down", "High.click"}));
}

// The disabled button blocks its whole object, including the probe that would otherwise log the
// press. Click reports whether something handled it, hence false first and true once the button is
// interactable, when button and probe both receive the click.
TEST_F(UiEventSystemTest, NonInteractableButtonCoversWhatIsUnderItAndDoesNothing) {
    auto* button = high->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    button->SetInteractable(false);
    EXPECT_FALSE(events.Click(kOverlap));
    EXPECT_TRUE(log.empty());  // neither the probe beside the button nor Low under it
    EXPECT_EQ(clicks, 0);
    button->SetInteractable(true);
    EXPECT_TRUE(events.Click(kOverlap));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(log, (Lines{"High.down", "High.click"}));
}

// Raycast and Click differ here: the shield is what the pointer hits, yet nothing on it or its
// parent handles the press, so Click returns false and High gets nothing.
TEST_F(UiEventSystemTest, PanelWithoutHandlersSwallowsThePointer) {
    auto* shield = Element("Shield", nullptr, {0.5f, 0.5f}, {720, 1280});
    shield->AddComponent<Image>()->SetColor({0, 0, 0, 0.5f});
    EXPECT_FALSE(events.Click(kOverlap));
    EXPECT_EQ(events.Raycast(kOverlap), shield);
    EXPECT_TRUE(log.empty());
}

TEST_F(UiEventSystemTest, ClickNeedsTheReleaseOverThePressedElement) {
    events.PointerDown(kOverlap);
    events.PointerUp(kBackOnly);  // dragged off: pressed but not clicked
    events.PointerDown(kOverlap);
    // High spans x 310..510 and y 540..740, so the release may move as long as it stays inside.
    events.PointerUp({440, 700});  // still on High
    events.PointerUp(kOverlap);    // a release with no press
    EXPECT_EQ(log, (Lines{"High.down", "High.down", "High.click"}));
}

TEST_F(UiEventSystemTest, ButtonTintsItsImageWhilePressedAndWhenDisabled) {
    auto* button = high->AddComponent<Button>();
    Image* image = high->GetComponent<Image>();
    image->SetColor({1, 0, 0, 1});
    events.PointerDown(kOverlap);
    EXPECT_TRUE(button->IsPressed());
    // The drawn colour is the image's own colour times the state tint. With a pure red image only
    // the red channel can show the tint: 1 * pressedColor.r, while green and blue stay 0.
    EXPECT_EQ(image->DrawColor(), (Color{button->pressedColor.r, 0, 0, 1}));
    // The release ends the pressed state even though it happens away from the button.
    events.PointerUp(kBackOnly);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(image->DrawColor(), (Color{1, 0, 0, 1}));
    button->SetInteractable(false);
    EXPECT_EQ(image->stateTint(), button->disabledColor);
    // Game code recolouring the image keeps the state tint.
    image->SetColor({0.5f, 0.5f, 0.5f, 1});
    EXPECT_EQ(image->stateTint(), button->disabledColor);
}

TEST_F(UiEventSystemTest, HandlerMayHideItsOwnElementDuringTheClick) {
    auto* button = high->AddComponent<Button>();
    // The listener deactivates the object whose click is still being delivered. The event system
    // has to survive that, and the next click must already find Low on top.
    button->onClick.AddListener([&] { high->SetActive(false); });
    events.Click(kOverlap);
    EXPECT_FALSE(high->activeSelf());
    events.Click(kOverlap);
    EXPECT_EQ(log, (Lines{"High.down", "High.click", "Low.down", "Low.click"}));
}

TEST_F(UiEventSystemTest, FrameInputIsRoutedInOrderAndSetsTheWindowSize) {
    Input input;
    // Half the reference size, so the scale is 0.5 and (180, 320) is the same spot as kOverlap.
    // The size has to be applied before the events are routed: at 720 x 1280 that point would miss
    // High and Low and hit Back.
    input.SetCanvasSize(360, 640);
    input.PushPointer({PointerEventType::Down, 180, 320, 0});
    input.PushPointer({PointerEventType::Up, 180, 320, 0});
    input.PushPointer({PointerEventType::Down, 10, 10, 0});
    input.PushPointer({PointerEventType::Up, 10, 10, 0});
    events.ProcessInput(input);
    EXPECT_EQ(Canvas::ScreenSize(), (Vector2{360, 640}));
    EXPECT_EQ(log, (Lines{"High.down", "High.click", "Back.down", "Back.click"}));
}

// A window reports a press, a release and then the click they make: the element is clicked once.
TEST_F(UiEventSystemTest, AWindowClickAfterItsPressAndReleaseClicksOnce) {
    Input input;
    input.SetCanvasSize(720, 1280);
    input.PushPointer({PointerEventType::Down, kOverlap.x, kOverlap.y, 0});
    input.PushPointer({PointerEventType::Up, kOverlap.x, kOverlap.y, 0});
    // The test above gets its clicks from Down and Up alone, so this event must add nothing.
    input.PushPointer({PointerEventType::Click, kOverlap.x, kOverlap.y, 0});
    events.ProcessInput(input);
    EXPECT_EQ(log, (Lines{"High.down", "High.click"}));
}

// Same three elements, clicked by name through ClickObject instead of by position.
class UiClickObjectTest : public UiEventSystemTest {};

TEST_F(UiClickObjectTest, ClicksTheCentreOfAShownInteractableObject) {
    auto* button = low->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // Low's centre is at x 330, inside High's 310..510, so High has to go or the click is refused.
    high->SetActive(false);
    EXPECT_TRUE(events.ClickObject("Low"));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(warnings.empty());
}

// Low stays covered by High in all of its rows, so the first two also fix which reason is
// reported: hidden or not interactable comes before covered.
TEST_F(UiClickObjectTest, RefusesWithAWarningThatSaysWhy) {
    Button* lowButton = low->AddComponent<Button>();
    GameObject* caption = Element("Caption", nullptr, {0.5f, 0.1f}, {100, 40});
    caption->AddComponent<Text>()->SetText("Quorvane");
    struct Row {
        const char* name;
        std::function<void()> apply, undo;
        const char* warning;
    };
    const Row rows[] = {
        {"Nowhere", [] {}, [] {}, "click Nowhere refused: there is no object of that name"},
        {"Low", [&] { low->SetActive(false); }, [&] { low->SetActive(true); }, "click Low refused: it is not shown"},
        {"Low", [&] { lowButton->SetInteractable(false); }, [&] { lowButton->SetInteractable(true); },
         "click Low refused: it is not interactable"},
        // High is drawn over Low's centre.
        {"Low", [] {}, [] {}, "click Low refused: 'High' covers it"},
        {"Caption", [] {}, [] {}, "click Caption refused: it has nothing to click"},
        {"High", [&] { high->GetComponent<uitest::PointerProbe>()->SetEnabled(false); },
         [&] { high->GetComponent<uitest::PointerProbe>()->SetEnabled(true); }, "click High refused: it is switched off"},
        {"High", [&] { canvas->SetEnabled(false); }, [&] { canvas->SetEnabled(true); },
         "click High refused: it is not on a shown canvas"},
        {"High", [&] { high->GetComponent<UiRect>()->SetAnchoredPosition({1000, 0}); },
         [&] { high->GetComponent<UiRect>()->SetAnchoredPosition({50, 0}); }, "click High refused: its centre is off the screen"},
    };
    // The undo runs before the next row, and exactly one warning is expected for each refusal. The
    // log is never cleared, so the check after the loop shows that no refused click reached a
    // probe.
    for (const Row& row : rows) {
        warnings.clear();
        row.apply();
        EXPECT_FALSE(events.ClickObject(row.name)) << row.warning;
        row.undo();
        EXPECT_EQ(warnings, (Lines{row.warning}));
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(UiClickObjectTest, OfTwoObjectsWithOneNameTheShownOneIsClicked) {
    GameObject* popupA = Element("PopupA", nullptr, {0.5f, 0.2f}, {300, 200});
    GameObject* popupB = Element("PopupB", nullptr, {0.5f, 0.8f}, {300, 200});
    Probed("Close", popupA, {0.5f, 0.5f}, {50, 50});
    Probed("Close", popupB, {0.5f, 0.5f}, {50, 50});
    // Hides the popup that was created first, so taking the first object of that name would fail.
    popupA->SetActive(false);
    EXPECT_TRUE(events.ClickObject("Close"));
    EXPECT_EQ(log, (Lines{"Close.down", "Close.click"}));
    // Both probes log as "Close", so the log cannot tell them apart. The point is PopupB's centre,
    // 0.8 * 1280 = 1024, and its button has to be the one on top there.
    EXPECT_EQ(events.Raycast({360, 1024}), &popupB->transform().GetChild(0)->gameObject());
}

// A script asks for the same names thousands of times a frame, so the lookup is kept between
// clicks: each row changes the scene under a name already asked for, and the next click must see
// the change (and never an object that is gone).
TEST_F(UiClickObjectTest, FollowsObjectsAndCanvasesAsTheyComeAndGo) {
    // Set by one row and read by the last; the lambdas capture it by reference, so they see the
    // value at the time they run.
    GameObject* overlay = nullptr;
    struct Row {
        const char* what;
        std::function<void()> change;
        Lines log;
        Lines warnings;
    };
    const Lines nothing{"click Target refused: there is no object of that name"};
    // The rows build on each other and nothing is undone, so their order matters. A probe keeps
    // the tag it was created with, which is why Low still logs as "Low" after being renamed to
    // Target. Once low is destroyed, no later row may use the pointer.
    const Row rows[] = {
        {"asked before it exists", [] {}, {}, nothing},
        {"created", [&] { Probed("Target", nullptr, {0.5f, 0.1f}, {100, 100}); }, {"Target.down", "Target.click"}, {}},
        {"after hundreds of other names",
         [&] {
             // Each of these names is missing and leaves a warning of its own, which the loop
             // clears before the click that counts.
             for (int i = 0; i < 300; ++i) events.ClickObject("Other" + std::to_string(i));
         },
         {"Target.down", "Target.click"}, {}},
        {"renamed away", [&] { scene.Find("Target")->SetName("Away"); }, {}, nothing},
        {"another renamed to it", [&] { low->SetName("Target"); }, {}, {"click Target refused: 'High' covers it"}},
        {"what covered it hidden", [&] { high->SetActive(false); }, {"Low.down", "Low.click"}, {}},
        {"destroyed", [&] { scene.DestroyImmediate(low); }, {}, nothing},
        {"on a canvas made after the first raycast",
         [&] {
             overlay = scene.CreateGameObject("Overlay");
             overlay->AddComponent<Canvas>()->SetSortingOrder(5);
             Probed("Target", overlay, {0.5f, 0.5f}, {100, 100});
             Probed("Cover", overlay, {0.5f, 0.5f}, {300, 300});
         },
         {}, {"click Target refused: 'Cover' covers it"}},
        {"its cover's component gone",
         [&] {
             // Destroy is followed by a Tick so that the removal has taken effect before the
             // click; the DestroyImmediate rows need none. Cover keeps its rectangle and probe,
             // but without the image it no longer catches the pointer.
             scene.Destroy(scene.Find("Cover")->GetComponent<Image>());
             scene.Tick(0.02f);
         },
         {"Target.down", "Target.click"}, {}},
        {"its canvas destroyed", [&] { scene.DestroyImmediate(overlay); }, {}, nothing},
    };
    for (const Row& row : rows) {
        row.change();
        // Cleared after the change, not before, because a change may itself produce warnings.
        log.clear();
        warnings.clear();
        // A click succeeds exactly when the row expects no warning.
        EXPECT_EQ(events.ClickObject("Target"), row.warnings.empty()) << row.what;
        EXPECT_EQ(log, row.log) << row.what;
        EXPECT_EQ(warnings, row.warnings) << row.what;
    }
    // Low and the overlay are destroyed and High is hidden, so only Back is left at the centre.
    EXPECT_EQ(events.Raycast({360, 640}), back) << "the destroyed canvas is out of the raycast";
}

} // namespace
