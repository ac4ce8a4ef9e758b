#pragma once
#include <memory>

#include "app/AppOptions.h"
#include "app/TraceWriter.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/input/InputScript.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiEventSystem.h"

namespace Quorvane::App {

// One game process: the services, the scene booted from content, and the loop that runs it.
class GameApp {
public:
    explicit GameApp(AppOptions options);
    ~GameApp();

    // Runs to the end; answers the process exit code. Reports errors on stderr.
    int Run();

    // Pieces, for tests and tools that drive the game frame by frame.
    void Boot();
    // Reports every broken content rule on stderr; 0 when there is none.
    int CheckContent();
    int RunWindowed();
    void RunHeadlessFrames();
    engine::Scene& scene() { return *_scene; }
    engine::UiEventSystem& ui() { return *_ui; }

    // Player actions as a script or a keyboard gives them. Each answers whether the game took it.
    bool Tap();
    bool Click(std::string_view objectName);
    bool Key(std::string_view keyName);

    // Name of the scene object that covers the play field and turns presses into taps.
    static constexpr std::string_view TapAreaName = "InputArea";

private:
    void InstallServices();
    void InstallTrace();
    void DispatchScriptActions();
    bool ShouldStop(long long framesRun) const;

    AppOptions _options;
    TraceWriter _trace;
    std::unique_ptr<engine::Scene> _scene;
    std::unique_ptr<engine::InputScript> _script;
    std::unique_ptr<engine::UiEventSystem> _ui;
};

// Registers every component and record type the content may name.
void RegisterAllTypes(engine::ComponentRegistry& registry);

} // namespace Quorvane::App
