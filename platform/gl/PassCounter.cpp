#include "platform/gl/PassCounter.h"

namespace platform {
using namespace platform::gl;

namespace {
constexpr GLenum kSamplesPassed = 0x8914;
bool g_countRequested = false;
bool g_countReady = false;
FragmentCount g_count;
} // namespace

PassCounter::~PassCounter() {
    if (_queries[0] && glDeleteQueries) glDeleteQueries(RenderPassCount, _queries);
}

void PassCounter::Initialize(bool gles) {
    const bool counting = glGenQueries && glDeleteQueries && glBeginQuery && glEndQuery && glGetQueryObjectuiv;
    if (!gles && counting) glGenQueries(RenderPassCount, _queries);
}

void PassCounter::Request() {
    g_countRequested = true;
    g_countReady = false;
}

bool PassCounter::Take(FragmentCount& out) {
    if (!g_countReady) return false;
    out = g_count;
    g_countReady = false;
    return true;
}

void PassCounter::BeginFrame() {
    // A pass that does not run this frame counts nothing, its query never begun.
    _counting = g_countRequested && _queries[0] != 0;
    for (bool& counted : _passCounted) counted = false;
}

void PassCounter::Begin(RenderPass pass) {
    if (!_counting) return;
    glBeginQuery(kSamplesPassed, _queries[static_cast<int>(pass)]);
    _passCounted[static_cast<int>(pass)] = true;
}

void PassCounter::End() {
    if (_counting) glEndQuery(kSamplesPassed);
}

void PassCounter::EndFrame(int width, int height, int samples) {
    if (!_counting) return;
    // Waits for the frame to finish: only frames asked for pay this.
    g_count = {};
    for (int i = 0; i < RenderPassCount; ++i) {
        if (!_passCounted[i]) continue;
        GLuint passed = 0;
        glGetQueryObjectuiv(_queries[i], GL_QUERY_RESULT, &passed);
        // Multisampled, the 3D passes count samples; a pixel's fragment is shaded once.
        const bool multisampled = i != static_cast<int>(RenderPass::Shadow) && i != static_cast<int>(RenderPass::Interface);
        g_count.fragments[i] = multisampled && samples > 1 ? passed / samples : passed;
    }
    g_count.pixels = static_cast<long long>(width) * height;
    g_countRequested = false;
    g_countReady = true;
    _counting = false;
}

} // namespace platform
