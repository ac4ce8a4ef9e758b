#pragma once
#include <memory>
#include <string_view>

#include "engine/os/IUrlOpener.h"

namespace engine {

// The link opener the game uses. Until one is installed it is the system's (SystemUrlOpener with
// "xdg-open"); tests install a RecordingUrlOpener so that nothing is really opened.
class UrlOpener {
public:
    // nullptr puts the system's opener back. Answers the one it replaced.
    static std::unique_ptr<IUrlOpener> Install(std::unique_ptr<IUrlOpener> opener);
    static IUrlOpener& Get();
    // Whether an opener other than the system's has been installed.
    static bool IsInstalled();
    // Opens through the installed opener; a link that cannot be handed over is logged as a warning.
    static bool Open(std::string_view url);
};

} // namespace engine
