// The limit the windowed game is measured against (scripts/bench-window): an SDL2 window with an
// OpenGL 3.3 core context of the game's size that clears and presents, nothing else. Prints one
// JSON line: when main was entered and the first frame was presented (CLOCK_MONOTONIC), the mean
// and spread of the time from a frame's start to its buffer swap, the mean time from one swap to the
// next, the CPU time of all its threads per frame, and the times its start-up steps were reached.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

long long Nanoseconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}
long long MonotonicNanoseconds() { return Nanoseconds(CLOCK_MONOTONIC); }

using ClearColorFunction = void (*)(float, float, float, float);
using ClearFunction = void (*)(unsigned int);
constexpr unsigned int kColorBufferBit = 0x00004000;
constexpr unsigned int kDepthBufferBit = 0x00000100;

} // namespace

int main(int argc, char** argv) {
    const long long mainEntered = MonotonicNanoseconds();
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    const double measureFrom = argc > 2 ? std::atof(argv[2]) : 1.0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "empty window: %s\n", SDL_GetError());
        return 1;
    }
    const long long videoStarted = MonotonicNanoseconds();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("Empty window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 720, 1280,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "empty window: %s\n", SDL_GetError());
        return 1;
    }
    const long long contextMade = MonotonicNanoseconds();
    const bool vsync = SDL_GL_SetSwapInterval(1) == 0;
    auto clearColor = reinterpret_cast<ClearColorFunction>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<ClearFunction>(SDL_GL_GetProcAddress("glClear"));

    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 start = SDL_GetPerformanceCounter();
    const double minimumFrame = vsync ? 1.0 / 240.0 : 1.0 / 60.0;
    std::vector<double> busy;
    busy.reserve(4096);
    long long firstPresent = 0, lastPresent = 0, lastCpu = 0, cpu = 0;
    double intervals = 0;
    bool open = true;
    while (open) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) open = false;
        const Uint64 now = SDL_GetPerformanceCounter();
        clearColor(0.34f, 0.61f, 0.93f, 1);
        clear(kColorBufferBit | kDepthBufferBit);
        SDL_GL_SwapWindow(window);
        const long long presented = MonotonicNanoseconds();
        const long long cpuNow = Nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
        if (!firstPresent) firstPresent = presented;
        const Uint64 after = SDL_GetPerformanceCounter();
        const double spent = static_cast<double>(after - now) / frequency;
        const double elapsed = static_cast<double>(after - start) / frequency;
        if (elapsed >= measureFrom) {
            busy.push_back(spent * 1000.0);
            if (lastPresent) intervals += static_cast<double>(presented - lastPresent) / 1e6;
            if (lastCpu) cpu += cpuNow - lastCpu;
        }
        lastPresent = presented;
        lastCpu = cpuNow;
        if (elapsed >= seconds) break;
        if (spent < minimumFrame) SDL_Delay(static_cast<Uint32>((minimumFrame - spent) * 1000.0));
    }
    std::sort(busy.begin(), busy.end());
    double sum = 0;
    for (double b : busy) sum += b;
    const double mean = busy.empty() ? 0 : sum / static_cast<double>(busy.size());
    const double median = busy.empty() ? 0 : busy[busy.size() / 2];
    const double p95 = busy.empty() ? 0 : busy[std::min(busy.size() - 1, busy.size() * 95 / 100)];
    // The same steps as the game's start-up names, those the window has.
    std::printf("{\"steps\": [[\"video started\", %lld], [\"window and GL context\", %lld], [\"first frame presented\", %lld]], ",
                videoStarted, contextMade, firstPresent);
    std::printf(
        "\"main_ns\": %lld, \"first_present_ns\": %lld, \"frames\": %zu, \"frame_ms_mean\": %.4f, \"frame_ms_median\": %.4f, "
        "\"frame_ms_p95\": %.4f, \"interval_ms_mean\": %.4f, \"cpu_ms_per_frame\": %.4f}\n",
        mainEntered, firstPresent, busy.size(), mean, median, p95,
        busy.empty() ? 0 : intervals / static_cast<double>(busy.size()),
        busy.empty() ? 0 : static_cast<double>(cpu) / 1e6 / static_cast<double>(busy.size()));
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
