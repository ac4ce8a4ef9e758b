/*
 * Measures the time and the heap allocations of one frame of a running climb. The Climb fixture
 * writes its own content tree into the temp folder, points the process-wide ResourcesStore at it,
 * builds the scene, storeys and player, and posts the events that start the run. Both benchmarks
 * make a Climb, warm it up outside the timed loop and then tick its scene. The destructor puts the
 * store's registry and root back.
 */
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/EngineComponents.h"
#include "engine/content/Instantiate.h"
#include "engine/content/ResourcesStore.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderRegistration.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "game/character/CharacterHashRegistor.h"
#include "game/character/CharacterRegistration.h"
#include "game/character/EnemyCharacter.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/CoreRegistration.h"
#include "game/core/EventBus.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/StartGameEventData.h"
#include "game/core/events/StartGameFadeScreenEventData.h"
#include "game/hazards/CannonProjectile.h"
#include "game/hazards/HazardRegistration.h"
#include "game/level/ILevelScenario.h"
#include "game/level/Level.h"
#include "game/level/LevelHandler.h"
#include "game/level/LevelRegistration.h"
#include "game/profile/GameAnalytics.h"
#include "game/profile/Profile.h"
#include "tests/support/TestServices.h"

using namespace Quorvane;

namespace {

// Seconds per tick: Warm(400) plays 8 s of game time and Warm(600) 12 s.
constexpr float kStep = 0.02f;

// A run in full swing on the shipped content: eight storeys of the shipped base, each with the two
// walkers and a cannon; on the current one the walkers walk and the cannon keeps three balls in
// flight (it reloads in 0.75 s, a ball flies 2.25 s), while the player runs wall to wall. The walkers
// keep to a lane behind the player's, so nobody dies and the frame stays the same kind of frame.
class Climb {
public:
    Climb() {
        engine::Log::SetQuiet(true);
        engine::RegisterEngineComponents(_registry);
        engine::RegisterRenderComponents(_registry);
        GameCore::RegisterCoreComponents(_registry);
        GameCore::RegisterLevelTypes(_registry);
        GameCharacter::RegisterCharacterTypes(_registry);
        GameCore::RegisterHazardTypes(_registry);
        // Must come before SetContentRoot, since it is what fills in _root, and before the first
        // template is loaded.
        WriteContent();
        engine::ResourcesStore::SetRegistry(_registry);
        engine::ResourcesStore::SetContentRoot(_root);

        scene = std::make_unique<engine::Scene>();
        PlayerProfile::Profile::Instance();
        _registor = std::make_unique<GameCharacter::CharacterHashRegistor>();
        _handler = std::make_unique<GameCore::LevelHandler>();
        player = engine::Instantiate(*engine::ResourcesStore::LoadTemplate("Characters/Player"))
                     ->GetComponent<GameCharacter::PlayerCharacter>();
        scene->Tick(kStep);

        EventBusSystem::Post(EventBusSystem::StartGameFadeScreenEventData{});
        scene->Tick(kStep);
        player->Body()->SetPosition({-1.0f, 0.15f, 0});
        // The handler must have a storey on work by now, as front() has no answer for an empty
        // list. The fade event and the tick above therefore come first.
        GameCore::Level* current = _handler->LevelsOnWork().front();
        current->Scenario()->OnLevelActive(current->gameObject());
        std::vector<GameCharacter::EnemyCharacter*> enemies;
        current->gameObject().GetComponentsInChildren(enemies);
        for (auto* enemy : enemies) {
            engine::Vector3 p = enemy->Body()->position();
            // Only z changes: a walker at (2, 0.1, 0) goes to (2, 0.1, 0.8), while the player was
            // placed at z 0. This happens before the start event, so the lanes are apart when play
            // begins.
            enemy->Body()->SetPosition({p.x, p.y, 0.8f});
        }
        walkers = static_cast<int>(enemies.size());
        EventBusSystem::Post(EventBusSystem::StartGameEventData{});
    }
    ~Climb() {
        // The objects that work on the scene go before it, and the store is cleared after it.
        _handler.reset();
        _registor.reset();
        scene.reset();
        testsupport::TestServices::ResetGame();
        engine::ResourcesStore::Clear();
        // _registry is destroyed once this body ends, so the store must stop using it here. The
        // next benchmark in the same process then starts from the default content.
        engine::ResourcesStore::SetRegistry(engine::ComponentRegistry::Instance());
        engine::ResourcesStore::SetContentRoot(engine::ResourcesStore::DefaultContentRoot());
        std::filesystem::remove_all(_root);
        engine::Log::SetQuiet(false);
    }

    void Warm(int frames) {
        for (int i = 0; i < frames; ++i) scene->Tick(kStep);
    }
    int BallsInFlight() const {
        std::vector<GameCore::CannonProjectile*> balls;
        scene->FindObjectsOfType(balls);
        int flying = 0;
        // A ball counts as flying only while its collider is enabled, so others that the search
        // returns add nothing.
        for (auto* b : balls) flying += b->Collider()->IsEnabled() ? 1 : 0;
        return flying;
    }

    std::unique_ptr<engine::Scene> scene;
    // Not owned here; it must not be used after the scene is reset.
    GameCharacter::PlayerCharacter* player = nullptr;
    int walkers = 0;

private:
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((_root / relative).parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete on
        // return. An existing file is replaced, which WriteContent relies on to override copied
        // records.
        std::ofstream(_root / relative) << text;
    }
    void WriteContent() {
        // The process id keeps benchmark processes running at the same time out of each other's
        // folder, and remove_all clears what an earlier Climb may have left.
        _root = std::filesystem::temp_directory_path() / ("quorvane-climb-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_root);
        std::filesystem::create_directories(_root);
        const std::filesystem::path shipped = engine::ResourcesStore::DefaultContentRoot();
        for (const char* folder : {"records", "templates"})
            std::filesystem::copy(shipped / folder, _root / folder, std::filesystem::copy_options::recursive);
        // All three records get the same value, so the reload time does not depend on which of
        // them the cannon uses. With 0.75 s between shots and 2.25 s of flight, 2.25 / 0.75 = 3
        // balls are up at once.
        for (const char* reload : {"CannonReloadShort", "CannonReloadMid", "CannonReloadLong"})
            Write(std::string("records/Level/") + reload + ".json",
                  R"({"type":"TrapData","fields":{"_dataInfo":{"trapValue":0.75}}})");
        // Each slot has a single candidate, so the choice of module cannot vary between storeys or
        // runs.
        Write("records/Bench/Storey.json", R"({"type":"LevelPatternData","fields":{"_levelModuls":[
            {"_levelModulType":"LevelBase","_moduleObject":["Level/StoreyBaseSky"]},
            {"_levelModulType":"LevelEnemy","_moduleObject":["Level/EnemyWalker"]},
            {"_levelModulType":"LevelEnemy","_moduleObject":["Level/EnemyWalkerBlue"]},
            {"_levelModulType":"LevelTrap","_moduleObject":["Level/TrapCannon"]}],
            "_levelScenario":"Level/ActiveLevelScenario","_coinChanse":0}})");
        // The start pattern is also the whole list, so the handler has no other storey to pick.
        Write("records/GameLevelInfoData.json", R"({"type":"GameLevelInfoData","fields":{"_startLevel":"Bench/Storey",
            "_levelPatterns":["Bench/Storey"],"_levelOffset":4.5}})");
    }

    engine::ComponentRegistry _registry;
    std::filesystem::path _root;
    std::unique_ptr<GameCharacter::CharacterHashRegistor> _registor;
    std::unique_ptr<GameCore::LevelHandler> _handler;
    // Built before the constructor body runs, and the first member destroyed after the destructor
    // body.
    testsupport::TestServices _services{11};
};

// One frame (one physics step) of the run: every character's movement and probe, every trigger, the
// cannon and its balls, the storeys' routines.
void BM_ClimbFrame(benchmark::State& state) {
    Climb climb;
    // Eight seconds is well past one ball's 2.25 s flight, so the timed frames do not include the
    // build-up.
    climb.Warm(400);
    for (auto _ : state) climb.scene->Tick(kStep);
    // The counters are read once after the loop and show the final state, not an average. Balls in
    // flight and a moving player at the end tell that the run was still going.
    state.counters["objects"] = climb.scene->ObjectCount();
    state.counters["colliders"] = climb.scene->physics().ColliderCount();
    state.counters["walkers"] = climb.walkers;
    state.counters["balls_in_flight"] = climb.BallsInFlight();
    state.counters["player_moving"] = climb.player->IsCanMove() ? 1 : 0;
}
BENCHMARK(BM_ClimbFrame);

// Heap allocations per frame of the same run once it has settled: shots, bursts, returns to the pool,
// wall turns and routines included.
void BM_ClimbFrameAllocations(benchmark::State& state) {
    Climb climb;
    climb.Warm(600);
    long long allocations = 0;
    for (auto _ : state) {
        // The counter covers the whole binary, so the difference is taken tightly around Tick to
        // keep the benchmark's own allocations out.
        const long long before = AllocationCounter::Count();
        climb.scene->Tick(kStep);
        allocations += AllocationCounter::Count() - before;
    }
    // An average over the timed frames: 30 allocations in 1000 iterations give 0.03, so a rare
    // allocation still shows as a fraction.
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["balls_in_flight"] = climb.BallsInFlight();
}
BENCHMARK(BM_ClimbFrameAllocations);

} // namespace
