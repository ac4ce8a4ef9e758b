#include "WindowFit.h"

#include <algorithm>
#include <cmath>

namespace platform {

WindowFit::Rect WindowFit::Fit(const Rect& usable, const Borders& borders) {
    const int roomWidth = usable.width - borders.left - borders.right;
    const int roomHeight = usable.height - borders.top - borders.bottom;
    int height = std::min(static_cast<int>(std::lround(usable.height * HeightShare)), roomHeight);
    int width = static_cast<int>(std::lround(height * 9.0 / 16.0));
    // A display narrower than tall (turned on its side) may leave too little width for that.
    if (width > roomWidth) {
        width = roomWidth;
        height = static_cast<int>(std::lround(width * 16.0 / 9.0));
    }
    width = std::max(width, MinimumWidth);
    height = std::max(height, MinimumHeight);
    Rect r;
    r.width = width;
    r.height = height;
    // Centred with its frame; where even the minimum is too large, its title bar stays on screen.
    r.x = usable.x + borders.left + std::max(0, (roomWidth - width) / 2);
    r.y = usable.y + borders.top + std::max(0, (roomHeight - height) / 2);
    return r;
}

} // namespace platform
