#pragma once

namespace engine {

// Where a text sits inside its element's rectangle from top to bottom (across, it uses the
// canvas's TextAlignment).
enum class TextVerticalAlign { Top, Middle, Bottom };

} // namespace engine
