#pragma once
#include <cstdio>
#include <filesystem>
#include <string>

namespace engine {

// Opens a file the game writes without being led elsewhere by what another local user put in its
// place: a symbolic link planted in a shared data folder, or a FIFO that would hold the game.
//
// The final name is never followed blindly (O_NOFOLLOW), every descriptor is O_CLOEXEC, and a FIFO
// is opened without waiting. A truncation is made only once the file is known to be what it should
// be, so a refused file is left exactly as it was.
class WritableFile {
public:
    enum class Policy {
        // Files the game names itself in its data folder: a regular file or nothing.
        OwnFile,
        // Files the player names (--trace, --record, --screenshot): a link the player or the system
        // made is followed (/dev/stdout); one owned by anybody else is refused. Devices and pipes
        // are taken (/dev/null, a shell's pipe); a folder never is.
        NamedByPlayer,
    };

    // `flags` are open(2)'s access and mode flags (O_WRONLY or O_RDWR, O_APPEND, O_TRUNC); the file is
    // created with `mode` when missing. Answers the descriptor, or -1 with `problem` saying why.
    static int Open(const std::filesystem::path& path, int flags, Policy policy, std::string& problem, int mode = 0644);
    // The same as a stdio stream, "w" (truncated) or "a" (appended), binary.
    static std::FILE* OpenStream(const std::filesystem::path& path, bool append, Policy policy, std::string& problem);
};

} // namespace engine
