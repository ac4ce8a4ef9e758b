#pragma once

namespace engine {

// Where a banner sits on the screen.
enum class AdPosition { Top, Bottom };

// The size of a banner. Zero height asks the service to pick one for the device.
struct AdSize {
    bool fullWidth = true;
    float width = 0;   // canvas units, when not full width
    float height = 0;  // canvas units; 0: the service's choice

    // The full width of the screen, at the height the service picks for the device.
    static AdSize FullWidthAdaptive() { return {}; }
};

} // namespace engine
