#include "engine/store/ProfileLock.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/os/WritableFile.h"

namespace engine {

std::filesystem::path ProfileLock::RealPath(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    fs::path path = file;
    std::error_code ec;
    for (int links = 0; fs::is_symlink(path, ec); ++links) {
        if (links >= 40) throw StoreError(fmt::format("the profile store '{}' is a loop of symbolic links", file.string()));
        // The player's own link, or the system's, leads to the store; one another user made might
        // lead anywhere (an empty file of the player's would become a store).
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && st.st_uid != ::geteuid() && st.st_uid != 0)
            throw StoreError(fmt::format("the profile store '{}' is a symbolic link made by another user (uid {}); the game "
                                         "does not open a store through it (remove it)",
                                         path.string(), st.st_uid));
        const fs::path target = fs::read_symlink(path, ec);
        if (ec) throw StoreError(fmt::format("cannot read the link '{}': {}", path.string(), ec.message()));
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    const fs::path folder = fs::canonical(path.parent_path().empty() ? fs::path(".") : path.parent_path(), ec);
    if (ec) throw StoreError(fmt::format("cannot find the folder of the profile store '{}': {}", file.string(), ec.message()));
    return folder / path.filename();
}

std::unique_ptr<ProfileLock> ProfileLock::Acquire(const std::filesystem::path& dataDir) {
    return Acquire(dataDir, dataDir);
}

std::unique_ptr<ProfileLock> ProfileLock::Acquire(const std::filesystem::path& dataDir, const std::filesystem::path& storeFolder) {
    const std::string path = (storeFolder / FileName).string();
    std::string problem;
    // The lock is written (its pid); what another user put there is not followed, nor written through.
    const int fd = WritableFile::Open(path, O_RDWR, WritableFile::Policy::OwnFile, problem);
    if (fd < 0) throw StoreError(fmt::format("cannot open the profile lock: {}", problem));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        char text[32] = {};
        const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
        ::close(fd);
        if (error != EWOULDBLOCK)
            throw StoreError(fmt::format("cannot lock the profile '{}': {}", path, std::strerror(error)));
        // The holder writes its pid right after taking the lock; in that instant the file may still be empty.
        const long pid = got > 0 ? std::strtol(text, nullptr, 10) : 0;
        std::error_code ec;
        const bool elsewhere = !std::filesystem::equivalent(dataDir, storeFolder, ec);
        throw ProfileInUseError(fmt::format("profile {} is in use by another Quorvane (pid {}){}", dataDir.string(),
                                            pid > 0 ? std::to_string(pid) : std::string("unknown"),
                                            elsewhere ? fmt::format(": its store is the one in {}", storeFolder.string()) : ""),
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
