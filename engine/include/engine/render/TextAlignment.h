#pragma once

namespace engine {

// Where a line of text sits relative to the x it is drawn at.
enum class TextAlignment { Left, Center, Right };

} // namespace engine
