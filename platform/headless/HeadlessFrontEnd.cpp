/*
 * Calls the frame callback in a plain loop without waiting; a stop that is true at once gives zero
 * frames.
 */
#include "platform/headless/HeadlessFrontEnd.h"

namespace platform {

long long HeadlessFrontEnd::RunFrames(const std::function<void(double seconds)>& frame,
                                      const std::function<bool(long long framesRun)>& stop) const {
    long long framesRun = 0;
    while (!stop(framesRun)) {
        frame(_frameSeconds);
        ++framesRun;
    }
    return framesRun;
}

} // namespace platform
