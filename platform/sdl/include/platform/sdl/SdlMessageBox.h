#pragma once
#include <string>

namespace platform {

// A message the player cannot miss: a game started from the desktop's menu has no terminal, so an
// error that stops it before play is shown in a box of its own as well as written to stderr.
class SdlMessageBox {
public:
    // Waits for the player to close it. False when no box could be shown (no display).
    static bool ShowError(const std::string& title, const std::string& message);
};

} // namespace platform
