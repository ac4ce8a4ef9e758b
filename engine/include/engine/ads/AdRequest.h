#pragma once

namespace engine {

// What a load asks for. The game only ever sends the default request: no targeting, no extras.
struct AdRequest {
    static AdRequest Default() { return {}; }
};

} // namespace engine
