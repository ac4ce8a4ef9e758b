#pragma once
#include <vector>

#include "platform/gl/FontGlyph.h"
#include "platform/gl/FontKernPair.h"

namespace platform {

// The font's distance-field atlas made on the CPU and not yet given to GL (GlText::Bake, then
// Upload), so that the work can run on other threads while the window opens.
struct BakedFont {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // one distance value a texel, rows from the top
    std::vector<FontGlyph> ascii;       // 32..126 by index
    std::vector<FontGlyph> extra;       // sorted by codepoint
    std::vector<FontKernPair> kerning;  // the font's non-zero pairs, sorted by pair
    float capHeight = 0.7f;
    float lineHeight = 1.2f;
    float distancePerUnit = 0;
};

} // namespace platform
