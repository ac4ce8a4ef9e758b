/*
 * Drives an Input by hand through frames and reads back what it holds. Presses, queued events, key
 * names and pointer motion belong to one frame and are dropped by BeginFrame, while held buttons
 * and the pointer position carry over.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"

using namespace engine;

namespace {

TEST(InputTest, PressesAreHeldAcrossFramesButReportedAsNewOnlyOnce) {
    Input input;
    input.BeginFrame();
    input.PushPointer({PointerEventType::Down, 10, 20, 0});
    EXPECT_TRUE(input.IsPointerHeld(0));
    EXPECT_TRUE(input.WasPointerPressed(0));
    EXPECT_FALSE(input.IsPointerHeld(1));
    ASSERT_EQ(input.pointerEvents().size(), 1u);

    input.BeginFrame();
    EXPECT_TRUE(input.pointerEvents().empty());
    EXPECT_TRUE(input.IsPointerHeld(0));
    EXPECT_FALSE(input.WasPointerPressed(0));

    input.PushPointer({PointerEventType::Up, 12, 20, 0});
    input.PushPointer({PointerEventType::Click, 12, 20, 0});
    EXPECT_FALSE(input.IsPointerHeld(0));
    EXPECT_EQ(input.pointerEvents().back().type, PointerEventType::Click);
}

TEST(InputTest, PointerMotionAddsUpWithinAFrameAndStartsWithoutAJump) {
    Input input;
    input.BeginFrame();
    input.MovePointer(100, 50);  // the first position ever seen is no motion
    EXPECT_EQ(input.pointerDelta(), (Vector2{0, 0}));
    input.MovePointer(104, 50);
    // A button event carries a position and moves the pointer too, so the sum runs from 100 over
    // 104 to 110 across and from 50 to 48 down: (10, -2).
    input.PushPointer({PointerEventType::Down, 110, 48, 1});
    EXPECT_EQ(input.pointerDelta(), (Vector2{10, -2}));
    EXPECT_EQ(input.pointerPosition(), (Vector2{110, 48}));
    input.BeginFrame();
    EXPECT_EQ(input.pointerDelta(), (Vector2{0, 0}));
    EXPECT_EQ(input.pointerPosition(), (Vector2{110, 48}));
}

TEST(InputTest, ButtonsOutsideTheTwoTrackedAreQueuedButChangeNoState) {
    Input input;
    // Only buttons 0 and 1 keep state; 2 and -1 lie just outside that range on either side and
    // must not spill into button 0.
    input.PushPointer({PointerEventType::Down, 0, 0, 2});
    input.PushPointer({PointerEventType::Down, 0, 0, -1});
    EXPECT_EQ(input.pointerEvents().size(), 2u);
    EXPECT_FALSE(input.IsPointerHeld(2));
    EXPECT_FALSE(input.WasPointerPressed(-1));
    EXPECT_FALSE(input.IsPointerHeld(0));
}

TEST(InputTest, KeysAreKeptByNameAndOverlongNamesAreCut) {
    Input input;
    input.PushKey("space");
    input.PushKey("a-name-far-too-long-for-any-key");
    EXPECT_TRUE(input.WasKeyPressed("space"));
    EXPECT_FALSE(input.WasKeyPressed("escape"));
    ASSERT_EQ(input.keyEvents().size(), 2u);
    EXPECT_EQ(input.keyEvents()[1].name().size(), KeyEvent::MaxNameLength);
    // The stored name was cut to MaxNameLength, so asking with the full name finds nothing.
    EXPECT_FALSE(input.WasKeyPressed("a-name-far-too-long-for-any-key"));
    input.BeginFrame();
    EXPECT_FALSE(input.WasKeyPressed("space"));
}

} // namespace
