/*
 * Defines the engine's clocks as plain static values; Reset repeats the starting values given in
 * the definitions, so a change to one has to be made in both.
 */
#include "engine/core/Time.h"

namespace engine {
float Time::timeScale = 1.0f;
float Time::deltaTime = 0.0f;
float Time::unscaledDeltaTime = 0.0f;
float Time::fixedDeltaTime = Time::DefaultFixedDeltaTime;
double Time::time = 0.0;
double Time::fixedTime = 0.0;
double Time::realtimeSinceStartup = 0.0;
long long Time::frameCount = 0;
bool Time::inFixedTimeStep = false;

void Time::Reset() {
    timeScale = 1.0f;
    deltaTime = unscaledDeltaTime = 0.0f;
    fixedDeltaTime = DefaultFixedDeltaTime;
    time = fixedTime = realtimeSinceStartup = 0.0;
    frameCount = 0;
    inFixedTimeStep = false;
}
} // namespace engine
