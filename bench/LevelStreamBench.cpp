/*
 * Times the start of a run and the sinking of one storey on a level handler that is already warmed
 * up. Both are driven by posting an event and then ticking the scene in fixed steps. Each
 * benchmark builds its own Tower, whose constructor plays 20 runs of 12 stairs, and then reports
 * the objects and allocations added by its timed loop.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "app/GameApp.h"
#include "bench/AllocationCounter.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ResourcesStore.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "game/core/EventBus.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/MoveLevelEventData.h"
#include "game/core/events/StartGameFadeScreenEventData.h"
#include "game/level/GameLevelInfoData.h"
#include "game/level/LevelHandler.h"
#include "tests/support/TestServices.h"

using namespace Quorvane;
using namespace Quorvane::EventBusSystem;

namespace {

constexpr float kStep = 0.02f;

// The shipped level set in a scene of its own, with a level handler that has already run a few runs, so
// that its pool holds what the storeys need.
class Tower {
public:
    Tower() {
        engine::Log::SetQuiet(true);
        Session::RegisterAllTypes(engine::ComponentRegistry::Instance());
        engine::ResourcesStore::SetRegistry(engine::ComponentRegistry::Instance());
        engine::ResourcesStore::SetContentRoot(engine::ResourcesStore::DefaultContentRoot());
        scene = std::make_unique<engine::Scene>();
        handler = std::make_unique<GameCore::LevelHandler>();
        const float offset = handler->LevelInfo()->LevelOffset();
        // Frames to cover one level offset at 0.12 units a frame (6 * kStep), rounded up, plus
        // two. An offset of 1 gives 8.33, so 9, and 11 in all.
        framesPerStair = static_cast<int>(std::ceil(offset / (6.0f * kStep))) + 2;
        for (int run = 0; run < 20; ++run) {
            StartRun();
            for (int stair = 0; stair < 12; ++stair) Stair();
        }
    }
    ~Tower() {
        handler.reset();
        scene.reset();
        engine::Log::SetQuiet(false);
    }

    void StartRun() {
        Post(StartGameFadeScreenEventData{});
        // The frame that switches the rebuilt storeys' collisions back on.
        scene->Tick(kStep);
    }
    void Stair() {
        Post(MoveLevelEventData(ObjectStatus::Enable, 0));
        for (int i = 0; i < framesPerStair; ++i) scene->Tick(kStep);
    }

    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<GameCore::LevelHandler> handler;
    int framesPerStair = 0;
    // Members are built before the constructor's body runs, so this exists before the scene and
    // handler are made. Being last it would also be destroyed first, but the destructor resets the
    // handler and scene ahead of it.
    testsupport::TestServices services{7};
};

void BM_LevelRunStart(benchmark::State& state) {
    Tower tower;
    const int objects = tower.scene->ObjectCount();
    const long long allocations = AllocationCounter::Count();
    for (auto _ : state) tower.StartRun();
    // The change in the scene's count over the whole loop, not per start; the allocations below
    // are divided by the iterations.
    state.counters["objects_made"] = static_cast<double>(tower.scene->ObjectCount() - objects);
    state.counters["allocs_per_start"] =
        static_cast<double>(AllocationCounter::Count() - allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LevelRunStart)->Unit(benchmark::kMicrosecond);

void BM_LevelStairSink(benchmark::State& state) {
    Tower tower;
    // Started before the counts are read, so that the run's own start stays out of the figures per
    // stair.
    tower.StartRun();
    const int objects = tower.scene->ObjectCount();
    const long long allocations = AllocationCounter::Count();
    for (auto _ : state) tower.Stair();
    state.counters["objects_made"] = static_cast<double>(tower.scene->ObjectCount() - objects);
    state.counters["allocs_per_stair"] =
        static_cast<double>(AllocationCounter::Count() - allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LevelStairSink)->Unit(benchmark::kMicrosecond);

} // namespace
