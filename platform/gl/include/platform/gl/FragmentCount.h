#pragma once
#include "platform/gl/RenderPass.h"

namespace platform {

// Fragments that passed the depth test in one frame, per pass, beside the frame's pixels: a measure
// of the frame's fill cost that does not depend on the GPU (occlusion queries, desktop GL only).
struct FragmentCount {
    long long fragments[RenderPassCount] = {};
    long long pixels = 0;

    long long Total() const {
        long long sum = 0;
        for (long long f : fragments) sum += f;
        return sum;
    }
};

} // namespace platform
