#pragma once
#include "engine/render/ICanvas2D.h"

namespace platform {

using engine::CanvasRect;
using engine::TextAlignment;

} // namespace platform
