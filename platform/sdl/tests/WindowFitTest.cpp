#include <gtest/gtest.h>

#include "platform/sdl/WindowFit.h"

using platform::WindowFit;

namespace {

// Where the window goes on the displays players have: 9:16 at nine tenths of the usable height,
// the frame inside the usable area and the window centred in it, never below the minimum.
TEST(WindowFitTest, TheWindowTakesNineTenthsOfTheUsableHeightAtNineBySixteenWithItsFrameInside) {
    struct Case {
        const char* display;
        WindowFit::Rect usable;
        WindowFit::Borders borders;
        WindowFit::Rect expected;
    };
    const Case cases[] = {
        {"1920x1080, no frame known yet", {0, 0, 1920, 1080}, {}, {686, 54, 547, 972}},
        {"1920x1080 with a 20 px title bar", {0, 0, 1920, 1080}, {20, 1, 5, 1}, {686, 61, 547, 972}},
        {"a panel at the top", {0, 32, 1920, 1048}, {}, {695, 84, 530, 943}},
        {"the second monitor, right of the first", {1920, 0, 2560, 1440}, {}, {2835, 72, 729, 1296}},
        {"a monitor on its side", {0, 0, 1080, 1920}, {}, {54, 96, 972, 1728}},
        {"a narrow one: the width is the limit", {0, 0, 600, 1920}, {}, {0, 426, 600, 1067}},
        {"a tall frame: the height beside it is the limit", {0, 0, 1920, 1080}, {80, 0, 40, 0}, {690, 80, 540, 960}},
        {"too small for the minimum: the minimum, title bar on screen", {0, 0, 640, 480}, {24, 2, 2, 2}, {140, 24, 360, 640}},
        {"wide and very short: the minimum, from the top", {0, 0, 3440, 600}, {}, {1540, 0, 360, 640}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        const WindowFit::Rect r = WindowFit::Fit(c.usable, c.borders);
        EXPECT_EQ(r, c.expected) << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
}

} // namespace
