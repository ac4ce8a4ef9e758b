#pragma once

namespace Quorvane::GameCore {

// What the profile asks of the connectivity checker. The checker is a scene component; the profile
// finds it in the scene by this type.
class IInternetConnection {
public:
    virtual ~IInternetConnection() = default;

    // True after the last check reached a server.
    virtual bool IsConnection() const = 0;
    // Whether a free-coin gift is due; re-arms the gift timer whenever it finds one due, so a second
    // call sees the timer the first one re-armed.
    virtual bool CheckNextFreeCoinTime() = 0;
};

} // namespace Quorvane::GameCore
