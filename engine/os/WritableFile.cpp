/*
 * Opens files for writing without waiting on a pipe and without letting the system follow a final
 * symbolic link unchecked. OpenFollowing resolves links itself, one at a time, and applies the
 * policy to each; Open then looks at what the descriptor refers to before emptying it, and
 * OpenStream wraps the result in a FILE. A failure gives -1 or null, with the reason in problem.
 */
#include "engine/os/WritableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

// Links followed in a row before the name counts as a loop, as the system counts them.
constexpr int kMostLinks = 40;

std::string Quote(const std::filesystem::path& path) { return path.string(); }

int OpenFollowing(std::filesystem::path path, int flags, WritableFile::Policy policy, std::string& problem, int mode) {
    for (int links = 0;; ++links) {
        // O_NOFOLLOW makes open fail on a final link, and O_NONBLOCK makes a pipe without a reader
        // fail with ENXIO instead of waiting.
        const int fd = ::open(path.c_str(), flags | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, mode);
        if (fd >= 0) return fd;
        // Saved at once, since lstat may overwrite errno.
        const int error = errno;
        struct stat st {};
        const bool isLink = (error == ELOOP || error == EMLINK) && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
        if (!isLink) {
            if (error == ENXIO)
                problem = Quote(path) + (policy == WritableFile::Policy::OwnFile ? " is not a regular file" : " is a pipe nobody reads");
            else problem = "cannot open " + Quote(path) + " for writing: " + std::strerror(error);
            return -1;
        }
        if (policy == WritableFile::Policy::OwnFile) {
            problem = Quote(path) + " is a symbolic link; the game does not write through one (remove it)";
            return -1;
        }
        if (st.st_uid != ::geteuid() && st.st_uid != 0) {
            problem = Quote(path) + " is a symbolic link made by another user (uid " + std::to_string(st.st_uid) +
                      "); the game does not write through it";
            return -1;
        }
        // Forty links are followed; a forty-first ends with the system's own loop message.
        if (links >= kMostLinks) {
            problem = "cannot open " + Quote(path) + " for writing: " + std::strerror(ELOOP);
            return -1;
        }
        std::error_code ec;
        const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
        if (ec) {
            problem = "cannot read the link " + Quote(path) + ": " + ec.message();
            return -1;
        }
        // A relative target counts from the directory holding the link: /a/b pointing to c goes on
        // with /a/c.
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
}

} // namespace

int WritableFile::Open(const std::filesystem::path& path, int flags, Policy policy, std::string& problem, int mode) {
    const bool truncate = (flags & O_TRUNC) != 0;
    // O_TRUNC is held back so that nothing is emptied before the checks on the open descriptor
    // have passed.
    const int fd = OpenFollowing(path, flags & ~O_TRUNC, policy, problem, mode);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        problem = "cannot open " + Quote(path) + " for writing: " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    const bool regular = S_ISREG(st.st_mode);
    if (!regular && (policy == Policy::OwnFile || S_ISDIR(st.st_mode))) {
        problem = Quote(path) + " is not a regular file";
        ::close(fd);
        return -1;
    }
    if (truncate && regular && ::ftruncate(fd, 0) != 0) {
        problem = "cannot empty " + Quote(path) + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::FILE* WritableFile::OpenStream(const std::filesystem::path& path, bool append, Policy policy, std::string& problem) {
    const int fd = Open(path, O_WRONLY | (append ? O_APPEND : O_TRUNC), policy, problem);
    if (fd < 0) return nullptr;
    // fdopen does not truncate, even with "wb"; Open has already done that.
    std::FILE* file = ::fdopen(fd, append ? "ab" : "wb");
    if (!file) {
        problem = "cannot open " + Quote(path) + " for writing: " + std::strerror(errno);
        ::close(fd);
    }
    return file;
}

} // namespace engine
