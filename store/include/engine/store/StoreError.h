#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// What kept a store from doing its job, as far as the player can do something about it.
enum class StoreFailure {
    Other,
    // The disk (or the quota) is full: freeing space lets saving go on.
    DiskFull,
    // Another program holds the store's lock for now.
    Locked,
};

// A key-value store that cannot do its job: the data folder cannot be written, the file cannot be
// opened for a reason other than being unreadable as a store, or the disk refused a write. The
// message names the folder or file involved, so the caller can show it to the player as it stands.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const std::string& message, StoreFailure failure = StoreFailure::Other)
        : std::runtime_error(message), _failure(failure) {}

    StoreFailure failure() const { return _failure; }

private:
    StoreFailure _failure;
};

} // namespace engine
