#pragma once

namespace platform {

// The passes of a frame, as the fragment count splits it.
enum class RenderPass { Shadow, Sky, Tower, Sprites, Interface };
inline constexpr int RenderPassCount = 5;

// Names as the window benchmark prints them.
inline constexpr const char* RenderPassNames[RenderPassCount] = {"shadow", "sky", "tower", "sprites", "interface"};

} // namespace platform
