#pragma once

namespace platform {

// One character of the baked font: its quad relative to the pen on the baseline and its advance,
// in units of the font size, and where it lies in the distance-field atlas.
struct FontGlyph {
    char32_t codepoint = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
    bool visible = false;
};

} // namespace platform
