#pragma once

namespace platform {

// Where a desktop window of the portrait game goes on a display: 9:16, about nine tenths of the
// height the desktop leaves usable (panels and docks excluded), the window manager's frame inside
// that area as well, centred in it. Never smaller than the minimum, even where that cannot fit.
class WindowFit {
public:
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Rect&) const = default;
    };
    // The frame the window manager puts round the window's client area.
    struct Borders {
        int top = 0, left = 0, bottom = 0, right = 0;
    };

    static constexpr double HeightShare = 0.9;
    // Small enough for a laptop's half screen, large enough that the buttons' words stay readable.
    static constexpr int MinimumWidth = 360;
    static constexpr int MinimumHeight = 640;

    // The client area (position and size) of the window in `usable`.
    static Rect Fit(const Rect& usable, const Borders& borders);
};

} // namespace platform
