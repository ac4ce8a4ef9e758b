#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Vector3.h"
#include "platform/gl/AssetPreparation.h"
#include "platform/gl/GlRenderer.h"
#include "WebAudio.h"
#include "WebCanvas.h"
#include "WebOptions.h"
#include "session/GameSession.h"
#include "session/IGameView.h"

namespace engine {
class GameObject;
class Scene;
class UiEventSystem;
} // namespace engine

namespace platform {

// The game session in a browser page, with the page's canvas, WebGL, Web Audio, an IndexedDB
// profile and the console for analytics; the frame loop is the browser's animation frame, and a
// hidden page is an app in the background.
class WebGame final : public Quorvane::Session::IGameView {
public:
    // Where the page's packed files are, and where the sounds land once fetched.
    static constexpr const char* ContentFolder = "/content";
    static constexpr const char* SoundFolder = "/sounds";

    WebGame();
    ~WebGame();
    WebGame(const WebGame&) = delete;
    WebGame& operator=(const WebGame&) = delete;

    // Opens the canvas and sound, installs the services and builds the scene, one short step per
    // BootStep (one per animation frame), so that the page's thread is never held long: Booting
    // while steps remain, Booted once the game is up, Failed with a message fit for the player in
    // `error` (no WebGL 2, a content error, a damaged profile...).
    enum class BootState { Booting, Booted, Failed };
    void StartBoot(const WebOptions& options);
    BootState BootStep(std::string& error);
    // One animation frame: input, the session's frame, drawing.
    void Frame();
    // The page was hidden or shown again (`visibilitychange`), or its window lost or got the focus.
    void SetHidden(bool hidden);
    // A sound file has landed in SoundFolder; all have.
    void SoundArrived(std::string_view fileName);
    void SoundsArrived();
    void Draw(const engine::Scene& scene, const std::function<void(engine::ICanvas2D&)>& overlay) override;
    Quorvane::Session::GameSession& session() { return *_session; }

    long long frames() const { return _frames; }
    WebCanvas& canvas() { return _canvas; }
    const WebAudio& audio() const { return _audio; }

private:
    // The boot's steps, in order.
    enum class Step {
        Canvas,
        Pictures,
        Icons,
        ContentPictures,
        Font,
        Pack,
        Shaders,
        MoreShaders,
        Renderer,
        Session,
        Services,
        Scene,
        Start,
        Done
    };
    // False with `error` on failure; `done` false when the step wants another turn.
    bool RunStep(Step step, bool& done, std::string& error);

    WebOptions _options;
    Step _step = Step::Done;
    bool _bootFailed = false;
    RendererOptions _rendererOptions;
    std::unique_ptr<AssetPreparation> _preparation;
    RendererAssets _assets;
    // How long each step held the thread, told once the game is up.
    double _stepMs[static_cast<int>(Step::Done)] = {};
    int _slices = 0;

    WebCanvas _canvas;
    GlRenderer _renderer;
    WebAudio _audio;
    bool _audioInstalled = false;
    std::unique_ptr<Quorvane::Session::GameSession> _session;
    int _width = 0, _height = 0;
    double _lastSeconds = -1;
    long long _frames = 0;
};

} // namespace platform
