// The windowed game with a stopwatch (scripts/bench-window runs it beside EmptyWindow): the app as
// `quorvane` runs it, in a 720 x 1280 window, played by the bot so that the frames measured are
// those of a climb. Prints one JSON line: when main was entered and when the first frame was
// presented (CLOCK_MONOTONIC) and the start-up's steps on the way (engine::StartupSteps), the mean and spread of the time from a frame's start to its buffer
// swap, and the mean time from one swap to the next, over the frames of runs in progress from `--measure-from` seconds of real
// time on. Every so often a frame of the climb is drawn with the renderer's fragment count on; its
// fragments per screen pixel, pass by pass, join the line (that frame, which waits for its queries,
// is left out of the times). With `--fixed-step` each frame steps the game by that much, so that every
// run draws the same frames; the CPU time of all the process's threads (the rasterizer's included)
// over those frames joins the line, a figure the machine's load moves far less than wall time.
// With `--lit-pass N` it draws instead N frames of one full-screen pass of the lit shader (the limit
// of the game's look) and prints their CPU and frame time.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "app/bot/BotPlayer.h"
#include "engine/core/StartupSteps.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "platform/gl/GlRenderer.h"
#include "platform/sdl/WindowedFrontEnd.h"

namespace {

long long Nanoseconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}
long long MonotonicNanoseconds() { return Nanoseconds(CLOCK_MONOTONIC); }

// The limit of a frame of the game's look: one pass of the lit shader over every pixel (a lit,
// shadowed box filling the view, the sun's map holding it), through the game's renderer, with no
// sky showing, no interface and no game. Prints its CPU time per frame, all threads, and its frame
// time as one JSON line.
int LitPassLimit(int frames) {
    engine::Scene scene;
    engine::GameObject* camera = scene.CreateGameObject("Camera");
    camera->transform().SetPosition({0, 0, -5});
    camera->AddComponent<engine::Camera>();
    engine::Light* sun = scene.CreateGameObject("Sun")->AddComponent<engine::Light>();
    sun->shadows = true;
    sun->transform().SetEulerAngles({20, 30, 0});
    auto* wall = scene.CreateGameObject("Wall")->AddComponent<engine::MeshRenderer>();
    wall->scale = {40, 60, 1};
    wall->transform().SetPosition({0, 0, 4});
    auto* block = scene.CreateGameObject("Block")->AddComponent<engine::MeshRenderer>();
    block->material.baseColor = {0.9f, 0.3f, 0.2f, 1};
    block->transform().SetPosition({0, 0, 2});

    platform::WindowOptions window;
    window.width = 720;
    window.height = 1280;
    window.audio = false;
    window.frames = frames;
    long long firstCpu = 0, lastCpu = 0;
    double busy = 0;
    constexpr long long kWarmUp = 30; // programs made, the driver's shaders compiled
    window.framePresented = [&](long long frame, double spent) {
        if (frame == kWarmUp) firstCpu = Nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
        if (frame > kWarmUp) {
            lastCpu = Nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
            busy += spent;
        }
    };
    platform::WindowedFrontEnd frontEnd;
    std::string error;
    if (!frontEnd.Open(window, error)) {
        std::fprintf(stderr, "lit pass: %s\n", error.c_str());
        return 1;
    }
    frontEnd.RunFrames([&](double seconds, bool) {
        scene.Tick(static_cast<float>(seconds));
        frontEnd.DrawFrame(scene, {});
    });
    const double measured = static_cast<double>(std::max(1LL, frames - kWarmUp));
    std::printf("{\"lit_pass_cpu_ms\": %.4f, \"lit_pass_frame_ms\": %.4f, \"lit_pass_frames\": %.0f}\n",
                static_cast<double>(lastCpu - firstCpu) / 1e6 / measured, busy * 1000.0 / measured, measured);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const long long mainEntered = MonotonicNanoseconds();
    Quorvane::App::AppOptions options;
    double seconds = 20;
    double measureFrom = 3;
    unsigned botSeed = 1;
    CLI::App cli{"The windowed game with a stopwatch"};
    cli.add_option("--seconds", seconds, "Game seconds to play");
    cli.add_option("--measure-from", measureFrom, "Real seconds after which frames are measured");
    cli.add_option("--seed", options.seed, "Seed of the game's generator");
    cli.add_option("--bot-seed", botSeed, "Seed of the bot's hand");
    int litPassFrames = 0;
    cli.add_option("--lit-pass", litPassFrames, "Instead of the game: frames of one full-screen lit pass (the limit)");
    cli.add_option("--data-dir", options.dataDir, "Profile folder (fresh for a first-time player)");
    cli.add_option("--fixed-step", options.fixedFrameSeconds, "Game seconds each frame steps by");
    CLI11_PARSE(cli, argc, argv);
    if (litPassFrames > 0) return LitPassLimit(litPassFrames);
    if (options.dataDir.empty()) {
        std::fprintf(stderr, "--data-dir is required\n");
        return 2;
    }
    options.seconds = seconds;
    options.offline = true;

    Quorvane::App::GameApp app(options);
    engine::StartupSteps::Mark("options, session made");
    std::unique_ptr<Quorvane::App::BotPlayer> bot;
    // The bot needs the scene, which the app builds once the window is open; it comes in after the
    // first frame, which is the start-up's.
    app.SetAutoPlayer([&] {
        if (engine::Time::frameCount < 2) return true;
        if (!bot) bot = std::make_unique<Quorvane::App::BotPlayer>(app, botSeed);
        bot->Act();
        return true;
    });
    long long firstPresent = 0, lastPresent = 0, lastCpu = 0, cpu = 0;
    double intervals = 0;
    std::vector<double> busy;
    busy.reserve(1 << 14);
    constexpr int kCountEvery = 90;  // measured frames between two counted ones
    int sinceCount = 0;
    bool countAsked = false;
    std::vector<platform::FragmentCount> counts;
    counts.reserve(256);
    app.SetFramePresentedObserver([&](long long frame, double spent) {
        const long long presented = MonotonicNanoseconds();
        const long long cpuNow = Nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
        if (frame == 1) {
            firstPresent = presented;
            engine::StartupSteps::Mark("first frame presented");
        }
        // Only frames of a run: the tap area is up (the bot's view of it) and the clock runs.
        if (engine::Time::realtimeSinceStartup >= measureFrom && engine::Time::timeScale > 0 && bot &&
            bot->Observer().IsShown(Quorvane::App::GameApp::TapAreaName) && bot->Observer().RunnerShown()) {
            platform::FragmentCount count;
            if (platform::GlRenderer::TakeFragmentCount(count)) {
                counts.push_back(count);
                countAsked = false;
                lastPresent = presented;
                lastCpu = cpuNow;
                return;
            }
            if (!countAsked && ++sinceCount >= kCountEvery) {
                platform::GlRenderer::CountFragmentsOfNextFrame();
                countAsked = true;
                sinceCount = 0;
            }
            busy.push_back(spent * 1000.0);
            if (lastPresent) intervals += static_cast<double>(presented - lastPresent) / 1e6;
            if (lastCpu) cpu += cpuNow - lastCpu;
        }
        lastPresent = presented;
        lastCpu = cpuNow;
    });
    const int code = app.Run();
    if (code != 0) return code;

    std::sort(busy.begin(), busy.end());
    double sum = 0;
    for (double b : busy) sum += b;
    const double mean = busy.empty() ? 0 : sum / static_cast<double>(busy.size());
    const double median = busy.empty() ? 0 : busy[busy.size() / 2];
    const double p95 = busy.empty() ? 0 : busy[std::min(busy.size() - 1, busy.size() * 95 / 100)];
    // Per pass: the mean over the counted frames; the whole frame also its largest.
    double passes[platform::RenderPassCount] = {};
    double wholeMean = 0, wholeMax = 0;
    for (const platform::FragmentCount& c : counts) {
        const double pixels = static_cast<double>(std::max(1LL, c.pixels));
        for (int i = 0; i < platform::RenderPassCount; ++i)
            passes[i] += static_cast<double>(c.fragments[i]) / pixels / static_cast<double>(counts.size());
        const double whole = static_cast<double>(c.Total()) / pixels;
        wholeMean += whole / static_cast<double>(counts.size());
        wholeMax = std::max(wholeMax, whole);
    }
    std::printf("{\"fragments_counted_frames\": %zu, \"fragments_per_pixel\": %.4f, \"fragments_per_pixel_max\": %.4f, ",
                counts.size(), wholeMean, wholeMax);
    for (int i = 0; i < platform::RenderPassCount; ++i)
        std::printf("\"fragments_%s\": %.4f, ", platform::RenderPassNames[i], passes[i]);
    // The start-up's steps, each with the time it was reached.
    std::printf("\"steps\": [");
    for (std::size_t i = 0; i < engine::StartupSteps::Count(); ++i) {
        const engine::StartupSteps::Step step = engine::StartupSteps::At(i);
        std::printf("%s[\"%s\", %lld]", i ? ", " : "", step.name, step.nanoseconds);
    }
    std::printf("], ");
    std::printf("\"main_ns\": %lld, \"first_present_ns\": %lld, \"frames\": %zu, \"frame_ms_mean\": %.4f, \"frame_ms_median\": %.4f, "
                "\"frame_ms_p95\": %.4f, \"interval_ms_mean\": %.4f, \"cpu_ms_per_frame\": %.4f, \"taps\": %lld, \"best_score\": %d}\n",
                mainEntered, firstPresent, busy.size(), mean, median, p95, busy.empty() ? 0 : intervals / static_cast<double>(busy.size()),
                busy.empty() ? 0 : static_cast<double>(cpu) / 1e6 / static_cast<double>(busy.size()),
                bot ? bot->Taps() : 0LL, engine::PlayerPrefs::GetInt("Score_best"));
    return 0;
}
