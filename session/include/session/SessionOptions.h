#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quorvane::Session {

// What a front end asks of the game session, whatever platform it runs on.
struct SessionOptions {
    std::optional<std::uint32_t> seed;  // of the global generator; from the clock when unset
    // Duration of a normal frame: the headless clock's step, and the frame that follows a pause.
    double fps = 60.0;
    std::string scriptPath;
    std::string tracePath;
    std::string contentDir;
    std::string adsSettings;
    // Nobody is there to press close: an advertisement plays to its end unless the script closes it.
    bool adsCloseByThemselves = false;
    std::vector<std::string> timeServers;
    bool offline = false;
    // The language of the texts on screen (content/strings/<language>.json); English when it has none.
    std::string language = "en";
    // The player has a mouse and a keyboard: the texts that say "tap" on a phone say what to click or press.
    bool mouseAndKeys = false;
};

} // namespace Quorvane::Session
