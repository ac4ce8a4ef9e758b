#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What the page's address asks for: `index.html?seed=7&ads=fill=0.5&offline` gives the game the
// options `--seed 7 --ads fill=0.5 --offline`, as the desktop game takes them.
struct WebOptions {
    std::optional<std::uint32_t> seed;
    std::string adsSpec;
    std::vector<std::string> timeServers;
    bool offline = false;
    // The texts' language, as the browser names it ("de-AT"); English when the content has no table.
    std::string language = "en";
    bool audio = true;
    int samples = 4;
    // The replay file the session writes, in the page's own file system (QuorvaneWebRecording reads it).
    std::string recordPath;
};

} // namespace platform
