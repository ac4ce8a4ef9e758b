#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Vector3.h"
#include "engine/ui/UiDrawList.h"
#include "game/fx/FeedbackDirector.h"
#include "platform/gl/GlRenderer.h"
#include "platform/sdl/AdOverlayLayer.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebCanvas.h"
#include "platform/web/WebOptions.h"

namespace engine {
class GameObject;
class Scene;
class UiEventSystem;
} // namespace engine

namespace platform {

// The game in a browser page: the same boot as the desktop game (types, services, the scene from
// content, the boot entry), with the page's canvas, WebGL, Web Audio, an IndexedDB profile, the
// console for analytics and the local ad network; the frame loop is the browser's animation frame.
class WebGame {
public:
    // Where the page's packed files are.
    static constexpr const char* ContentFolder = "/content";

    WebGame();
    ~WebGame();
    WebGame(const WebGame&) = delete;
    WebGame& operator=(const WebGame&) = delete;

    // Opens the canvas and sound, installs the services and builds the scene. False with a message
    // fit for the player on failure (no WebGL 2, a content error, a damaged profile...).
    bool Boot(const WebOptions& options, std::string& error);
    // One animation frame: input, the scene's frame, drawing.
    void Frame();

    long long frames() const { return _frames; }
    WebCanvas& canvas() { return _canvas; }
    const WebAudio& audio() const { return _audio; }
    engine::Scene& scene() { return *_scene; }
    engine::UiEventSystem& ui() { return *_ui; }
    // Where the first shown user-interface object of that name is, in canvas pixels. With
    // `reachable`, only one that a press at its centre would reach now: nothing covers it and, if it
    // is a button, it is interactable.
    bool ObjectRect(std::string_view name, bool reachable, float& x, float& y, float& width, float& height) const;
    // The full-screen advertisement, if one shows: whether its close control is up and where (canvas
    // pixels), and whether it has paid its reward.
    bool AdShowing(bool& closeShown, bool& rewarded, float& x, float& y, float& width, float& height) const;
    // The text of the first shown object of that name that has a Text component.
    bool ObjectText(std::string_view name, std::string& text) const;

private:
    void InstallServices(const WebOptions& options);
    void RouteInput();
    void Draw();
    bool Tap();
    bool Key(std::string_view name);
    bool Reachable(engine::GameObject& go, engine::Vector2 point) const;

    WebCanvas _canvas;
    GlRenderer _renderer;
    WebAudio _audio;
    bool _audioInstalled = false;
    std::unique_ptr<engine::Scene> _scene;
    std::unique_ptr<engine::UiEventSystem> _ui;
    engine::UiDrawList _drawList;
    std::unique_ptr<Quorvane::FX::FeedbackDirector> _feedback;
    AdOverlayLayer _adOverlay;
    bool _closePressed = false;
    int _width = 0, _height = 0;
    double _lastSeconds = -1;
    long long _frames = 0;
};

} // namespace platform
