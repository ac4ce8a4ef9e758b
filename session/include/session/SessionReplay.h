#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "session/SessionOptions.h"

namespace Quorvane::Session {

class GameSession;

// A replay file that cannot be played: the message names the file, the line and the problem.
struct ReplayError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Plays a replay file (docs/replay-format.md) headless: the session is built from the file's
// settings on a profile made of the values the file recorded, and gets every frame, input and
// lifecycle change the recorded one got, in order, and its clock check the answers and readings
// the recorded one got, in the same frames. The trace it writes is the recorded session's,
// line for line. The file is read as it plays, a line at a time.
class SessionReplay {
public:
    // What one frame of a file may hold, its input, actions and readings: far more than any front
    // end queues in a frame, and a bound on what a frame keeps in memory.
    static constexpr std::size_t MaxLinesPerFrame = 16384;

    // How far to play, and what to do with the session at the end (a screenshot of its last frame).
    struct Ending {
        // Play this many frames at most; the rest of the file is not read.
        std::optional<long long> frames;
        // Called with the session after its last frame; its answer, when not 0, is the exit code.
        std::function<int(GameSession&)> atEnd;
    };

    // `overrides`: the trace path and the content folder; everything else comes from the file.
    // 0 when the replay ran to its end (or to `ending.frames`) and the ad network reported what the
    // recording did; 7 when it did not. Throws ReplayError for a malformed file.
    static int Run(const std::string& path, const SessionOptions& overrides, const Ending& ending = {});
};

} // namespace Quorvane::Session
