#pragma once
#include "platform/gl/FragmentCount.h"
#include "platform/gl/GlApi.h"
#include "platform/gl/RenderPass.h"

namespace platform {

// Counts the fragments of one frame pass by pass with occlusion queries, when asked for
// (GlRenderer::CountFragmentsOfNextFrame). Desktop GL only: GL ES knows only whether any sample
// passed.
class PassCounter {
public:
    PassCounter() = default;
    ~PassCounter();
    PassCounter(const PassCounter&) = delete;
    PassCounter& operator=(const PassCounter&) = delete;

    void Initialize(bool gles);
    // At the start of a frame: counts this one if a count was asked for.
    void BeginFrame();
    void Begin(RenderPass pass);
    void End();
    // After the frame's last pass: waits for the answers and hands them over.
    void EndFrame(int width, int height, int samples);

    static void Request();
    static bool Take(FragmentCount& out);

private:
    GLuint _queries[RenderPassCount] = {};
    bool _counting = false;
    bool _passCounted[RenderPassCount] = {};
};

} // namespace platform
