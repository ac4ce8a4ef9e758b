#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/os/IUrlOpener.h"

namespace engine {

// A link opener for tests: keeps every link it was asked to open and opens none.
class RecordingUrlOpener final : public IUrlOpener {
public:
    bool Open(std::string_view url) override {
        _opened.emplace_back(url);
        return true;
    }
    const std::vector<std::string>& Opened() const { return _opened; }

private:
    std::vector<std::string> _opened;
};

} // namespace engine
