#pragma once
#include <string_view>

namespace engine {

// Hands a link to whatever the operating system opens links with (the store, a browser).
class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;

    // Starts opening `url` and returns at once; false when it could not even be handed over. The link
    // is passed on as it stands, never through a shell.
    virtual bool Open(std::string_view url) = 0;
};

} // namespace engine
