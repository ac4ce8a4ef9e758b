#pragma once
#include <string>

#include "platform/gl/BakedFont.h"
#include "platform/gl/PackedAtlas.h"

namespace platform {

// What the renderer makes on the CPU before it can draw: the sprite atlas and the font
// (GlRenderer::PrepareAssets). `error` says why when `ok` is false.
struct RendererAssets {
    PackedAtlas atlas;
    BakedFont font;
    bool ok = false;
    std::string error;
};

} // namespace platform
