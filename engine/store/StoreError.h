#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// A key-value store that cannot do its job: the data folder cannot be written, the file cannot be
// opened for a reason other than being unreadable as a store, or the disk refused a write. The
// message names the folder or file involved, so the caller can show it to the player as it stands.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace engine
