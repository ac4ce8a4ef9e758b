// The renderer on its own: builds the demo scene, shows it for a while and keeps the last frame.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/ICanvas2D.h"
#include "engine/scene/Scene.h"
#include "platform/common/DemoScene.h"
#include "platform/sdl/WindowedFrontEnd.h"

// The order matters: the options are complete before Open copies them, and the front end is open
// before the scene is built. Exit codes are 0 for a good run, 1 when the screenshot could not be
// written and 2 when the front end did not open; argument errors leave through the parser with its
// own code.
int main(int argc, char** argv) {
    platform::WindowOptions options;
    // Set before parsing, so it holds unless --seconds is given. With --frames as well, whichever
    // limit is reached first ends the run.
    options.seconds = 2;
    CLI::App app{"Quorvane render demo"};
    app.add_option("--screenshot", options.screenshotPath, "write the last frame as PNG");
    app.add_option("--seconds", options.seconds, "seconds to run, 0 until the window closes");
    app.add_option("--frames", options.frames, "frames to run, 0 for no limit");
    app.add_option("--width", options.width);
    app.add_option("--height", options.height);
    app.add_option("--samples", options.samples, "multisampling of the 3D view");
    app.add_option("--shadow-size", options.shadowMapSize, "shadow map size, 0 for no shadows");
    app.add_option("--content", options.contentDirectory, "content folder with sprites/, atlas/ and audio/");
    bool noAudio = false, noOverlay = false, logInput = false, sheet = false;
    app.add_flag("--sprite-sheet", sheet, "show every sprite of the atlas with its name");
    app.add_flag("--log-input", logInput, "print the pointer and key events of each frame");
    app.add_flag("--no-audio", noAudio);
    app.add_flag("--gles", options.gles, "draw through a GL ES 3 context");
    app.add_flag("--no-overlay", noOverlay, "leave out the 2D sample overlay");
    // The macro returns from main on a bad argument or --help, so neither opens a window.
    CLI11_PARSE(app, argc, argv);
    options.audio = !noAudio;

    if (!noOverlay)
        options.paintOverlay = [](engine::ICanvas2D& c) {
            const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
            // Sizes follow the width alone: at 1440 pixels u is 2 and the 208 by 72 counter covers
            // 416 by 144.
            const float u = w / 720.0f;  // layout unit: a 720-pixel-wide canvas
            // Coin counter, top right.
            c.FillRoundedRect({w - 236 * u, 28 * u, 208 * u, 72 * u}, 36 * u, {0, 0, 0, 0.25f}, 10 * u);
            // Lies 4 units left of and above the dark shape just painted, which therefore shows as
            // its shadow. The radius of 36 is half the height, so the ends are fully round.
            c.FillRoundedRect({w - 240 * u, 24 * u, 208 * u, 72 * u}, 36 * u, {1, 1, 1, 0.92f});
            // 56 units in a 72-unit counter leaves a margin of 8 above, below and to the left.
            c.DrawImage("Coin", {w - 232 * u, 32 * u, 56 * u, 56 * u});
            c.DrawText("1 250", w - 164 * u, 60 * u, 40 * u, {0.36f, 0.27f, 0.2f, 1});
            // Score, top centre.
            c.DrawTextOutlined("17", w * 0.5f, 150 * u, 110 * u, {1, 1, 1, 1}, {0.2f, 0.3f, 0.5f, 0.9f}, 6 * u,
                               engine::TextAlignment::Center);
            c.DrawTextOutlined("BEST 42", w * 0.5f, 230 * u, 34 * u, {1, 0.92f, 0.6f, 1}, {0.2f, 0.3f, 0.5f, 0.9f}, 4 * u,
                               engine::TextAlignment::Center);
            // A big rounded button, bottom centre, with its soft shadow.
            engine::CanvasRect button{w * 0.5f - 180 * u, h - 220 * u, 360 * u, 116 * u};
            // Painted from back to front: shadow, darker base, face, highlight, label. The base
            // sits 8 units lower than the face, so a strip of it stays visible as the button's
            // thickness.
            c.FillRoundedRect({button.x, button.y + 10 * u, button.width, button.height}, 40 * u, {0.1f, 0.2f, 0.1f, 0.35f}, 14 * u);
            c.FillRoundedRect({button.x, button.y + 8 * u, button.width, button.height}, 40 * u, {0.22f, 0.6f, 0.26f, 1});
            c.FillRoundedRect(button, 40 * u, {0.38f, 0.8f, 0.36f, 1});
            c.FillRoundedRect({button.x + 16 * u, button.y + 10 * u, button.width - 32 * u, 36 * u}, 18 * u, {1, 1, 1, 0.18f});
            c.DrawTextOutlined("PLAY", w * 0.5f, button.y + button.height * 0.5f, 64 * u, {1, 1, 1, 1},
                               {0.16f, 0.42f, 0.18f, 1}, 4 * u, engine::TextAlignment::Center);
        };

    // Declared before the scene and so destroyed after it: window and sound outlast the scene's
    // objects. The sheet's painter below also keeps a reference to it.
    platform::WindowedFrontEnd frontEnd;
    // Replaces the sample overlay, and applies even with --no-overlay.
    if (sheet)
        options.paintOverlay = [&frontEnd](engine::ICanvas2D& c) {
            // Fetched at the first paint and kept: the renderer does not exist until Open has
            // succeeded, so the names cannot be read where the painter is made.
            static const std::vector<std::string> names = frontEnd.renderer().atlas().Names();
            const float w = static_cast<float>(c.width()), u = w / 720.0f, cell = 120 * u;
            c.FillRoundedRect({0, 0, w, static_cast<float>(c.height())}, 0, {0.16f, 0.2f, 0.3f, 0.94f});
            // At a width of 720 a cell is 120 and a row holds 6.
            int columns = static_cast<int>(w / cell);
            for (std::size_t i = 0; i < names.size(); ++i) {
                // Rows are 1.25 cells apart to leave room for the captions. With 6 columns of 120,
                // sprite 7 is in column 1, row 1, at (120, 150).
                float x = static_cast<float>(static_cast<int>(i) % columns) * cell, y = static_cast<float>(static_cast<int>(i) / columns) * cell * 1.25f;
                // Starting at 1 keeps the divisor below from being zero if the call leaves them
                // unset.
                int sw = 1, sh = 1;
                c.SpriteSize(names[i], sw, sh);
                // The longer side fills 0.8 of the cell: a 128 by 192 sprite in a cell of 120 gets
                // k = 0.5 and is drawn 64 by 96, centred.
                float k = 0.8f * cell / static_cast<float>(std::max(sw, sh));
                c.FillRoundedRect({x + 4 * u, y + 4 * u, cell - 8 * u, cell - 8 * u}, 10 * u, {1, 1, 1, 0.08f});
                c.DrawImage(names[i], {x + (cell - sw * k) / 2, y + (cell - sh * k) / 2, sw * k, sh * k});
                c.DrawText(names[i], x + cell / 2, y + cell + 8 * u, 13 * u, {1, 1, 1, 0.9f}, engine::TextAlignment::Center);
            }
        };
    std::string error;
    if (!frontEnd.Open(options, error)) {
        std::fprintf(stderr, "quorvane_render_demo: %s\n", error.c_str());
        return 2;
    }
    engine::Time::Reset();
    engine::Scene scene;
    platform::BuildRenderDemoScene(scene);
    if (logInput)
        scene.inputStage = [] {
            const engine::Input& input = engine::Input::Main();
            // Indexed by the event type's numeric value, so the words must keep the enum's order
            // and cover its values.
            static const char* kinds[] = {"down", "up", "click"};
            for (const auto& e : input.pointerEvents())
                std::printf("pointer %s %.0f %.0f button %d\n", kinds[static_cast<int>(e.type)], e.x, e.y, e.button);
            // The length is passed along because the name's data need not end in a zero.
            for (const auto& k : input.keyEvents()) std::printf("key %.*s\n", static_cast<int>(k.name().size()), k.name().data());
            std::fflush(stdout);
        };
    int result = frontEnd.Run(scene);
    // Run leaves the front end open, so the renderer and its last counts can still be read here.
    const auto& stats = frontEnd.renderer().stats();
    std::printf("%s; %d meshes, %d sprites, %d particles, %d draws in the last frame; %lld frames, %.2f ms each\n",
                frontEnd.renderer().rendererName().c_str(), stats.meshInstances, stats.sprites, stats.particles,
                stats.drawCalls, frontEnd.framesRun(), frontEnd.meanFrameMilliseconds());
    return result;
}
