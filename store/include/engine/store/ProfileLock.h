#pragma once
#include <filesystem>
#include <memory>

#include "engine/store/StoreError.h"

namespace engine {

// Raised when another running game has the profile: the message is the one the player sees,
// "profile DIR is in use by another Quorvane (pid N)".
class ProfileInUseError : public StoreError {
public:
    using StoreError::StoreError;
};

// One game per profile. Held on "profile.lock" in the folder that really holds the store file (an
// exclusive flock, taken without waiting, with the holder's pid written inside) for as long as this
// object lives; the system lets go of it when the process ends, however it ends, so a killed game
// never leaves its profile locked. A data folder whose store is a symbolic link to another folder's
// store therefore shares that folder's lock: two games never share one store. The lock file itself
// is never a symbolic link, nor anything but a regular file: such a one is refused, untouched.
class ProfileLock {
public:
    static constexpr const char* FileName = "profile.lock";

    // Takes the lock or throws ProfileInUseError naming the holder's pid (StoreError when the lock
    // file cannot be made at all).
    static std::unique_ptr<ProfileLock> Acquire(const std::filesystem::path& dataDir);
    // The same, with the lock in `storeFolder` (where the store of `dataDir` really is).
    static std::unique_ptr<ProfileLock> Acquire(const std::filesystem::path& dataDir, const std::filesystem::path& storeFolder);
    // Where `file` really is, its symbolic links followed (the file itself may be missing). A link
    // made by another user than this process's (or the system) is refused, as a StoreError.
    static std::filesystem::path RealPath(const std::filesystem::path& file);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

private:
    explicit ProfileLock(int fd) : _fd(fd) {}
    int _fd;
};

} // namespace engine
