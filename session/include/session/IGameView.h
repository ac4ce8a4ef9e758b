#pragma once
#include <functional>

namespace engine {
class ICanvas2D;
class Scene;
} // namespace engine

namespace Quorvane::Session {

// Where the session's frames are shown: a window, a page's canvas, an offscreen surface.
class IGameView {
public:
    virtual ~IGameView() = default;
    // The scene as it stands, and over it what `overlay` paints (the interface, the advertisements).
    virtual void Draw(const engine::Scene& scene, const std::function<void(engine::ICanvas2D&)>& overlay) = 0;
};

} // namespace Quorvane::Session
