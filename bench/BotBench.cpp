#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/GameApp.h"
#include "app/bot/BotPlayer.h"
#include "app/bot/BotSnapshot.h"
#include "app/bot/JumpPlanner.h"
#include "app/bot/SceneObserver.h"
#include "engine/analytics/AnalyticsService.h"
#include "engine/content/ResourcesStore.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/ads/InternetGameConection.h"
#include "game/core/EventBus.h"
#include "game/core/ProcessLifetime.h"
#include "game/profile/GameAnalytics.h"
#include "game/profile/Profile.h"
#include "tests/support/TestServices.h"

using namespace Quorvane;

namespace {

// The shipped game, headless and offline, played by the bot until the moment it weighs a take-off:
// the runner on its feet with something deadly close ahead, the planner's heaviest work.
class BotAtWork {
public:
    BotAtWork() {
        Reset();
        engine::Log::SetQuiet(true);
        _dataDir = std::filesystem::temp_directory_path() / ("quorvane-bot-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_dataDir);
        App::AppOptions options;
        options.headless = true;
        options.seed = 1;
        options.offline = true;
        options.dataDir = _dataDir.string();
        app = std::make_unique<App::GameApp>(options);
        app->Boot();
        bot = std::make_unique<App::BotPlayer>(*app, 1);
        app->SetAutoPlayer([this] {
            bot->Act();
            return true;
        });
        eyes = std::make_unique<App::SceneObserver>(app->scene());
        for (int frame = 0; frame < 60 * 600; ++frame) {
            app->scene().Tick(1.0f / 60.0f);
            if (eyes->Look(view) && view.standing && App::JumpPlanner().BestTakeOff(view) >= 0) {
                weighing = true;
                break;
            }
        }
    }
    ~BotAtWork() {
        eyes.reset();
        bot.reset();
        app.reset();
        Reset();
        std::filesystem::remove_all(_dataDir);
        engine::Log::SetQuiet(false);
    }

    std::unique_ptr<App::GameApp> app;
    std::unique_ptr<App::BotPlayer> bot;
    std::unique_ptr<App::SceneObserver> eyes;
    App::BotSnapshot view;
    bool weighing = false;

private:
    void Reset() { _services.Relaunch(); }

    std::filesystem::path _dataDir;
    testsupport::TestServices _services;
};

// The planner weighing every take-off from now to the touch, a second jump after each landing
// included: the bot's heaviest frame.
void BM_BotPlannerDecision(benchmark::State& state) {
    BotAtWork table;
    if (!table.weighing) {
        state.SkipWithError("the bot never met a hazard");
        return;
    }
    App::JumpPlanner planner;
    for (auto _ : state) benchmark::DoNotOptimize(planner.BestTakeOff(table.view));
    state.counters["obstacles"] = static_cast<double>(table.view.obstacles.size());
}
BENCHMARK(BM_BotPlannerDecision)->Unit(benchmark::kMicrosecond);

// The bot's look at the scene each frame: the runner and everything armed on its storey.
void BM_BotLook(benchmark::State& state) {
    BotAtWork table;
    App::SceneObserver eyes(table.app->scene());
    App::BotSnapshot view;
    view.obstacles.reserve(64);
    for (auto _ : state) benchmark::DoNotOptimize(eyes.Look(view));
    state.counters["obstacles"] = static_cast<double>(view.obstacles.size());
}
BENCHMARK(BM_BotLook);

} // namespace
