#pragma once
#include <chrono>
#include <optional>
#include <string>

namespace Quorvane::GameCore {

// Everything the clock check learns from outside the game: its servers' answers, the device's
// clock and the device's time zone. The live link asks the network and the system; a recording
// writes down what the game got and when, and a replay hands back just that, at the same frames.
class IClockCheckLink {
public:
    // What the game reads of a server's answer.
    struct Answer {
        bool reached = false;  // false: a network error, no server answered
        long status = 0;
        std::optional<std::string> date;  // the "date" header as the server sent it
    };

    virtual ~IClockCheckLink() = default;

    // Starts a GET of `url`; the ticket names it to Poll.
    virtual int Ask(const std::string& url, double connectTimeout, double requestTimeout) = 0;
    // Called once a frame while the game waits: the answer, from the first frame the game may see
    // it on; nothing before. A ticket is answered once.
    virtual std::optional<Answer> Poll(int ticket) = 0;
    // Nobody waits for the answer any more (the check ended with its scene): the request may go.
    virtual void Abandon(int ticket) = 0;
    virtual std::chrono::sys_seconds DeviceNow() = 0;
    // The device's offset from UTC at `moment`, in seconds; nothing where the system cannot tell.
    virtual std::optional<long> UtcOffset(std::chrono::sys_seconds moment) = 0;
};

} // namespace Quorvane::GameCore
