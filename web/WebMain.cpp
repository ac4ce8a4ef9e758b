// The browser game's entry point. The page (index.html) turns its address's query into arguments,
// the profile folder is already loaded from IndexedDB (pre.js), and the game then runs on the
// browser's animation frames until the page goes away.
#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "WebCanvas.h"
#include "WebGame.h"
#include "WebOptions.h"
#include "WebPage.h"
#include "session/SessionProbe.h"

namespace {

platform::WebGame* g_booting = nullptr;
platform::WebGame* g_game = nullptr;
platform::WebCanvas* g_canvas = nullptr;
std::string g_recordPath;

// Boots a step per turn of the page's loop, then plays: the page stays responsive while the game loads.
void RunFrame() {
    try {
        if (!g_game) {
            std::string error;
            switch (g_booting->BootStep(error)) {
            case platform::WebGame::BootState::Booting: return;
            case platform::WebGame::BootState::Failed:
                emscripten_cancel_main_loop();
                platform::WebPage::ShowError(error);
                return;
            case platform::WebGame::BootState::Booted: break;
            }
            g_game = g_booting;
            g_canvas = &g_game->canvas();
            platform::WebPage::Ready();
            emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
            // The first frame, the longest (every shader's first use), gets a task of its own.
            return;
        }
        g_game->Frame();
    } catch (const std::exception& e) {
        emscripten_cancel_main_loop();
        platform::WebPage::ShowError(std::string("the game stopped: ") + e.what());
    }
}

} // namespace

extern "C" {

// The page's pointer listeners: kind 0 down, 1 up, 2 move, 3 cancelled; CSS pixels on the canvas.
EMSCRIPTEN_KEEPALIVE void QuorvaneWebPointer(int kind, int pointerId, int button, double x, double y) {
    if (!g_canvas) return;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    switch (kind) {
    case 0: g_canvas->PointerDown(pointerId, button, fx, fy); break;
    case 1: g_canvas->PointerUp(pointerId, button, fx, fy, false); break;
    case 2: g_canvas->PointerMove(fx, fy); break;
    case 3: g_canvas->PointerUp(pointerId, button, fx, fy, true); break;
    default: break;
    }
}

EMSCRIPTEN_KEEPALIVE void QuorvaneWebKey(const char* name) {
    if (g_canvas) g_canvas->Key(name);
}

// The page's `visibilitychange`: a hidden page is an app in the background.
EMSCRIPTEN_KEEPALIVE void QuorvaneWebVisibility(int hidden) {
    if (g_game) g_game->SetHidden(hidden != 0);
}

// The page's sound fetch (WebPage::FetchSounds): a file has landed; every file has.
EMSCRIPTEN_KEEPALIVE void QuorvaneWebSoundArrived(const char* fileName) {
    if (g_game && fileName) g_game->SoundArrived(fileName);
}
EMSCRIPTEN_KEEPALIVE void QuorvaneWebSoundsDone() {
    if (g_game) g_game->SoundsArrived();
}

// Game time in seconds, and whether the app stands still (in the background or behind an ad).
EMSCRIPTEN_KEEPALIVE double QuorvaneWebGameTime() { return engine::Time::time; }
EMSCRIPTEN_KEEPALIVE int QuorvaneWebPaused() { return g_game && g_game->session().Paused() ? 1 : 0; }

// What the session recorded so far (with ?record=FILE), for the page to hand to the player.
EMSCRIPTEN_KEEPALIVE const char* QuorvaneWebRecording() {
    static std::string text;
    text.clear();
    if (!g_game || g_recordPath.empty()) return text.c_str();
    g_game->session().FlushRecording();
    std::ifstream in(g_recordPath, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return text.c_str();
}

// For the page and its tests: a look at the running game.
EMSCRIPTEN_KEEPALIVE int QuorvaneWebPrefInt(const char* key, int fallback) {
    if (!engine::PlayerPrefs::IsInstalled()) return fallback;
    return engine::PlayerPrefs::GetInt(key, fallback);
}

EMSCRIPTEN_KEEPALIVE double QuorvaneWebFrames() { return g_game ? static_cast<double>(g_game->frames()) : 0.0; }

// The text shown by the first shown object of that name with a Text component; empty when none.
EMSCRIPTEN_KEEPALIVE const char* QuorvaneWebObjectText(const char* name) {
    static std::string text;
    text.clear();
    if (g_game && name)
        if (auto shown = Quorvane::Session::SessionProbe(g_game->session()).ObjectText(name)) text = *shown;
    return text.c_str();
}

// 0 when no full-screen advertisement shows; otherwise 1, plus 2 when its close control is up (its
// rectangle, in canvas pixels, in `rect`) and 4 once it has paid its reward.
EMSCRIPTEN_KEEPALIVE int QuorvaneWebAd(float* rect) {
    if (!g_game || !rect) return 0;
    const auto ad = Quorvane::Session::SessionProbe(g_game->session()).Advertisement();
    if (!ad) return 0;
    rect[0] = ad->close.x;
    rect[1] = ad->close.y;
    rect[2] = ad->close.width;
    rect[3] = ad->close.height;
    return 1 | (ad->closeShown ? 2 : 0) | (ad->rewarded ? 4 : 0);
}

EMSCRIPTEN_KEEPALIVE int QuorvaneWebSoundsPlaying() { return g_game ? g_game->audio().PlayingCount() : 0; }

EMSCRIPTEN_KEEPALIVE double QuorvaneWebClicks() { return g_canvas ? static_cast<double>(g_canvas->clicks()) : 0.0; }

EMSCRIPTEN_KEEPALIVE int QuorvaneWebObjectRect(const char* name, int reachable, float* rect) {
    if (!g_game || !name || !rect) return 0;
    const auto found = Quorvane::Session::SessionProbe(g_game->session()).ObjectRect(name, reachable != 0);
    if (!found) return 0;
    rect[0] = found->x;
    rect[1] = found->y;
    rect[2] = found->width;
    rect[3] = found->height;
    return 1;
}

} // extern "C"

int main(int argc, char** argv) {
    // The engine's log goes to the page's console, each line at its own level.
    engine::Log::SetSink([](engine::LogLevel level, std::string_view text) {
        const int flags = EM_LOG_CONSOLE | (level == engine::LogLevel::Error     ? EM_LOG_ERROR
                                            : level == engine::LogLevel::Warning ? EM_LOG_WARN
                                                                                 : EM_LOG_INFO);
        emscripten_log(flags, "%.*s", static_cast<int>(text.size()), text.data());
    });

    platform::WebOptions options;
    CLI::App cli{"Quorvane in a browser"};
    cli.add_option("--seed", options.seed, "Seed of the global random generator");
    cli.add_option("--ads", options.adsSpec, "The local ad network's behaviour, e.g. fill=1,latency=0.5");
    cli.add_option("--time-server", options.timeServers, "Replaces the authored time servers (repeatable)");
    cli.add_flag("--offline", options.offline, "No time servers");
    bool noSound = false;
    cli.add_flag("--no-sound", noSound, "No sound");
    cli.add_option("--samples", options.samples, "Multisampling of the 3D view (0 for none)")->check(CLI::Range(0, 8));
    cli.add_option("--lang", options.language, "Language of the texts (default: the browser's; English when there is no table)");
    cli.add_option("--record", options.recordPath, "Write a replay of the session to FILE (in the page's files)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        platform::WebPage::ShowError(cli.help());
        return 0;
    } catch (const CLI::ParseError& e) {
        platform::WebPage::ShowError(std::string("the page address asks for something the game does not know: ") + e.what());
        return 0;
    }
    options.audio = !noSound;
    if (!options.recordPath.empty() && options.recordPath.front() != '/') options.recordPath = "/tmp/" + options.recordPath;
    g_recordPath = options.recordPath;

    // Lives as long as the page.
    static auto game = std::make_unique<platform::WebGame>();
    game->StartBoot(options);
    g_booting = game.get();
    emscripten_set_main_loop(&RunFrame, 0, 0);
    // The boot's steps follow one another as separate tasks without waiting for a frame each;
    // play then runs on the animation frames.
    emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    return 0;
}
