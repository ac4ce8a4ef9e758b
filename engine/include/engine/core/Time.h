#pragma once

namespace engine {

// The engine's clocks. Written only by the Scene's frame loop (Tick, PausedTick) and reset by a
// ServicesScope (and by tests that drive them).
class Time {
public:
    static constexpr float DefaultFixedDeltaTime = 0.02f;

    static float timeScale;          // 0 stops physics and game time; real time goes on
    static float deltaTime;          // scaled duration of the current frame (the step inside physics)
    static float unscaledDeltaTime;  // duration of the current frame on the real clock
    static float fixedDeltaTime;     // duration of one physics step
    static double time;              // game time since start, seconds
    static double fixedTime;         // game time of the last physics step
    static double realtimeSinceStartup;
    static long long frameCount;
    static bool inFixedTimeStep;

    static void Reset();
};

} // namespace engine
