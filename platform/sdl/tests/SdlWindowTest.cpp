/*
 * Checks how the SDL window turns SDL's event queue into engine input, and how it fails when there
 * is no display. The fixture opens a small window on the offscreen driver and empties the queue;
 * the event tests then push hand-made SDL events, pump them into an Input and read back what
 * arrived. Where no offscreen GL context can be had, the fixture's tests are skipped, not failed.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <optional>
#include <string>

#include "engine/input/Input.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/tests/ScopedEnv.h"

using platform::SdlWindow;
using platform::WindowOptions;

namespace {

TEST(SdlWindowTest, WithoutADisplayOpeningFailsWithAClearMessage) {
    // With all three cleared, the test behaves the same on a developer's desktop as on a machine
    // without a screen.
    ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", nullptr);
    SdlWindow window;
    std::string error;
    EXPECT_FALSE(window.Open(WindowOptions{}, error));
    EXPECT_EQ(error, SdlWindow::NoDisplayMessage);
}

// SDL's offscreen driver: a real GL context and event queue with no display at all.
class SdlWindowEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions options;
        options.width = 360;
        options.height = 640;
        std::string error;
        if (!window.Open(options, error)) GTEST_SKIP() << "no offscreen GL context here: " << error;
        // Opening a window queues events of its own. Pump them in first, then flush, or they would
        // mix with the ones the tests push and count.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        input.BeginFrame();
    }
    void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    void Key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }

    // Declared before the window, so the driver is chosen before the window is made and outlasts
    // it.
    ScopedEnv driver{"SDL_VIDEODRIVER", "offscreen"};
    SdlWindow window;
    engine::Input input;
};

TEST_F(SdlWindowEventsTest, PressAndReleaseInPlaceIsAClickADragIsNot) {
    // The left button moves by 4 and 3 pixels, a distance of 5, and still clicks; the right one
    // moves 190 and does not. That makes three events for the left button and two for the right.
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    Mouse(SDL_MOUSEBUTTONUP, 104, 203);
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT);
    Mouse(SDL_MOUSEBUTTONUP, 200, 10, SDL_BUTTON_RIGHT);
    EXPECT_TRUE(window.PumpEvents(input));
    const auto& e = input.pointerEvents();
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].type, engine::PointerEventType::Down);
    EXPECT_EQ(e[2].type, engine::PointerEventType::Click);
    // The engine numbers the left button 0 and the right one 1, where SDL has 1 and 3. The click
    // carries the place of the release, not of the press.
    EXPECT_EQ(e[2].button, 0);
    EXPECT_FLOAT_EQ(e[2].x, 104);
    EXPECT_FLOAT_EQ(e[2].y, 203);
    EXPECT_EQ(e[3].button, 1);
    EXPECT_EQ(e[4].type, engine::PointerEventType::Up);  // the drag ends without a click
}

TEST_F(SdlWindowEventsTest, KeysArriveByNameAndQuitEndsTheLoop) {
    Key(SDLK_SPACE);
    Key(SDLK_UP);
    Key(SDLK_ESCAPE);
    Key(SDLK_RETURN);
    Key(SDLK_a);
    EXPECT_TRUE(window.PumpEvents(input));
    ASSERT_EQ(input.keyEvents().size(), 5u);
    EXPECT_EQ(input.keyEvents()[0].name(), "space");
    EXPECT_EQ(input.keyEvents()[1].name(), "up");
    EXPECT_EQ(input.keyEvents()[2].name(), "escape");
    EXPECT_EQ(input.keyEvents()[3].name(), "enter");
    EXPECT_EQ(input.keyEvents()[4].name(), "a");
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window.PumpEvents(input));
}

TEST_F(SdlWindowEventsTest, TheDrawableHasTheAskedSize) {
    int w = 0, h = 0;
    window.DrawableSize(w, h);
    EXPECT_EQ(w, 360);
    EXPECT_EQ(h, 640);
}

} // namespace
