#pragma once
#include "engine/math/Vector3.h"
#include "platform/gl/Mat4.h"

namespace platform {

// The camera of one frame, as every pass reads it.
struct FrameView {
    Mat4 view;
    Mat4 projection;
    Mat4 viewProjection;
    engine::Vector3 position;
    engine::Vector3 right, up, forward;
    engine::Color skyTop, skyBottom;
    float fogStart = 0, fogEnd = 0;
    float stars = 0;  // 0 (none) to 1, in the upper sky
};

} // namespace platform
