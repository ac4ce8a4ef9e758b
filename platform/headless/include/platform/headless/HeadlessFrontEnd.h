#pragma once
#include <functional>

namespace platform {

// No window and no clock of the machine's: frames of one fixed length, run as fast as the machine
// goes, so the same seed and script give the same trace on any machine and under any load.
class HeadlessFrontEnd {
public:
    explicit HeadlessFrontEnd(double frameSeconds) : _frameSeconds(frameSeconds) {}

    // Asks `stop` before each frame (with the frames run so far) and hands `frame` the frame's
    // length until it answers true; answers the frames run.
    long long RunFrames(const std::function<void(double seconds)>& frame,
                        const std::function<bool(long long framesRun)>& stop) const;

private:
    double _frameSeconds;
};

} // namespace platform
