#include "engine/store/ProfileLock.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace engine {

std::unique_ptr<ProfileLock> ProfileLock::Acquire(const std::filesystem::path& dataDir) {
    const std::string path = (dataDir / FileName).string();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int error = errno;
        throw StoreError(fmt::format("cannot open the profile lock '{}': {}", path, std::strerror(error)));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        char text[32] = {};
        const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
        ::close(fd);
        if (error != EWOULDBLOCK)
            throw StoreError(fmt::format("cannot lock the profile '{}': {}", path, std::strerror(error)));
        // The holder writes its pid right after taking the lock; in that instant the file may still be empty.
        const long pid = got > 0 ? std::strtol(text, nullptr, 10) : 0;
        throw ProfileInUseError(fmt::format("profile {} is in use by another Quorvane (pid {})", dataDir.string(),
                                            pid > 0 ? std::to_string(pid) : std::string("unknown")),
                                StoreFailure::Locked);
    }
    const std::string pid = fmt::format("{}\n", ::getpid());
    // Best effort: the lock is what counts, the pid only names the holder in the message.
    [[maybe_unused]] const bool named =
        ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
    return std::unique_ptr<ProfileLock>(new ProfileLock(fd));
}

ProfileLock::~ProfileLock() { ::close(_fd); }

} // namespace engine
