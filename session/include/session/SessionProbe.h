#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Vector3.h"
#include "engine/render/CanvasRect.h"

namespace engine {
class GameObject;
} // namespace engine

namespace Quorvane::Session {

class GameSession;

// A test's look at a running session, the same whichever front end runs it: where an interface
// object is, what it reads, and what the full-screen advertisement shows. It reads and changes
// nothing of the game, so a test that looks plays the same game as one that does not.
class SessionProbe {
public:
    // What the full-screen advertisement shows: its close control (canvas pixels) once it is up, and
    // whether it has paid its reward.
    struct FullScreenAd {
        bool closeShown = false;
        bool rewarded = false;
        engine::CanvasRect close;
    };

    explicit SessionProbe(GameSession& session) : _session(session) {}

    // Where the first shown user-interface object of that name is, in canvas pixels. With
    // `reachable`, only one that a press at its centre would reach now: nothing covers it and, if it
    // is a button, it is interactable.
    std::optional<engine::CanvasRect> ObjectRect(std::string_view name, bool reachable) const;
    // The text of the first shown object of that name that has a Text component.
    std::optional<std::string> ObjectText(std::string_view name) const;
    // The full-screen advertisement, while one shows.
    std::optional<FullScreenAd> Advertisement() const;

private:
    bool Reachable(engine::GameObject& go, engine::Vector2 point) const;

    GameSession& _session;
};

} // namespace Quorvane::Session
