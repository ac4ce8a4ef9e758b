#pragma once
#include <span>
#include <string_view>

namespace Quorvane::Session {

// What each key (and each controller button, which the front ends name as keys) presses: the
// objects to click, tried in order, the first that a click can reach now taking it. So a key acts
// exactly as the click on that object would, and needs no state of its own: the screen that is up
// decides which of its names can be reached.
//
// "space" and "enter" press the main button of the screen on top (the no-coins popup's OK, the
// rate-us prompt's close, the free coin, the load screen's start, the shop's play or buy, the
// defeat panel's continue for coins) and, with none up, jump. "escape" is back: it closes a popup,
// opens or closes the settings during a run, and leaves the defeat panel for the start screen.
// "pause" opens or closes the settings only; the arrows step through the shop, "up" jumps.
class KeyBindings {
public:
    // Empty for a key that presses nothing.
    static std::span<const std::string_view> TargetsOf(std::string_view keyName);
};

} // namespace Quorvane::Session
