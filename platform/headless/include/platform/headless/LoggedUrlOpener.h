#pragma once
#include <string_view>

#include "engine/os/IUrlOpener.h"

namespace platform {

// Headless runs (tests, the bot, CI) must not start a browser: the link is only logged.
class LoggedUrlOpener final : public engine::IUrlOpener {
public:
    bool Open(std::string_view url) override;
};

} // namespace platform
