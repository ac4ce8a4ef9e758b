#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "bench/AllocationCounter.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Runs back and forth along the storey with its own gravity and a four-ray ground probe, as the
// characters do.
class Runner final : public Component {
public:
    void Awake() override { _body = GetComponent<Rigidbody>(); }
    void FixedUpdate() override {
        Vector3 p = _body->position();
        if (p.x > 4.0f) _direction = -1.0f;
        else if (p.x < -4.0f) _direction = 1.0f;
        bool grounded = false;
        for (int i = 0; i < 4 && !grounded; ++i) {
            RaycastHit hit;
            Vector3 origin = p + Vector3{0, 0, 0.25f - 0.5f / 3.0f * static_cast<float>(i)};
            grounded = Physics::Raycast(origin, Vector3::Down(), hit, 0.3f) && !hit.collider->isTrigger &&
                       hit.distance <= 0.2f;
        }
        _fall = grounded ? 0.0f : std::max(_fall - 3.0f * 10.5f * Time::fixedDeltaTime, -10.0f);
        _body->velocity = {3.0f * _direction, _fall, 0};
    }
    void OnTriggerEnter(Collider&) override { ++touches; }
    int touches = 0;

private:
    Rigidbody* _body = nullptr;
    float _direction = 1.0f;
    float _fall = 0.0f;
};

// A cannon ball crossing the storey again and again.
class Ball final : public Component {
public:
    void FixedUpdate() override {
        if (transform().position().x > 6.0f) transform().SetPosition({-6.0f, 0.5f, _lane});
    }
    float _lane = 0.0f;
};

// Stands for the game's per-frame scripts.
class Script final : public Component {
public:
    void Update() override { ++frames; }
    long long frames = 0;
};

// Sinks its storey at 6 units a second after every physics step, as a storey does during a climb, and
// lifts it back by two storeys to stay in range.
class Sink final : public Component {
public:
    void Start() override { StartCoroutine(Move()); }

private:
    Coroutine Move() {
        float base = transform().localPosition().y;
        while (true) {
            co_await WaitForFixedUpdate();
            transform().Translate({0, -6.0f * Time::fixedDeltaTime, 0});
            if (transform().localPosition().y < base - 4.0f) transform().SetLocalPosition({0, base, 0});
        }
    }
};

// Starts a short timed routine every few frames, as triggers and traps do.
class Blink final : public Component {
public:
    void Update() override {
        if (++_frames % 10 == 0) StartCoroutine(Flash());
    }
    int shown = 0;

private:
    Coroutine Flash() {
        ++shown;
        co_await WaitForSeconds(0.1);
        co_await WaitForEndOfFrame();
        --shown;
    }
    int _frames = 0;
};

// A tower of eight storeys: 500 scene objects, 100 colliders of which 20 trigger volumes, and three
// moving bodies (a runner and two cannon balls) on the bottom storey.
class Tower {
public:
    explicit Tower(bool sinking = false) {
        Time::Reset();
        scene = std::make_unique<Scene>();
        for (int s = 0; s < 8; ++s) BuildStorey(s);
        for (int s = 0; s < 8 && sinking; ++s) _storeys[s]->AddComponent<Sink>();
        GameObject* player = scene->CreateGameObject("Player");
        player->transform().SetLocalPosition({0, 0, 0});
        auto* box = player->AddComponent<BoxCollider>();
        box->center = {0, 0.5f, 0};
        box->size = {0.5f, 1, 0.5f};
        player->AddComponent<Rigidbody>();
        player->AddComponent<Runner>();
        for (int b = 0; b < 2; ++b) {
            GameObject* ball = scene->CreateGameObject("Ball");
            ball->transform().SetLocalPosition({-6.0f + 5.0f * static_cast<float>(b), 0.5f, 0.0f});
            auto* sphere = ball->AddComponent<SphereCollider>();
            sphere->radius = 0.2f;
            sphere->isTrigger = true;
            ball->AddComponent<Rigidbody>()->velocity = {8.0f, 0, 0};
            ball->AddComponent<Ball>();
        }
        // Fill up to 500 objects with empty children and scripts, as visuals and markers do.
        int filler = 0;
        while (scene->ObjectCount() < 500) {
            GameObject* go = scene->CreateGameObject("Visual", &_storeys[filler % 8]->transform());
            if (filler % 3 == 0) go->AddComponent<Script>();
            if (filler % 50 == 1) go->AddComponent<Blink>();
            ++filler;
        }
    }

    void Warm(int frames) {
        for (int i = 0; i < frames; ++i) scene->Tick(0.02f);
    }

    std::unique_ptr<Scene> scene;

private:
    GameObject* Collider(GameObject* storey, Vector3 at, Vector3 size, bool trigger) {
        GameObject* go = scene->CreateGameObject("Module", &storey->transform());
        go->transform().SetLocalPosition(at);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        scene->CreateGameObject("Visual", &go->transform());
        return go;
    }

    void BuildStorey(int s) {
        GameObject* storey = scene->CreateGameObject("Storey");
        storey->transform().SetLocalPosition({0, 2.0f * static_cast<float>(s), 0});
        if (s % 2 == 1) storey->transform().SetLocalScale({-1, 1, 1});
        _storeys[s] = storey;
        Collider(storey, {0, -0.1f, 0}, {12, 0.2f, 2}, false);  // floor
        int triggers = s == 0 ? 7 : (s <= 6 ? 2 : 0);
        int solids = s == 0 ? 7 : (s == 1 ? 8 : 9);
        if (s == 1) triggers = 3;
        for (int t = 0; t < triggers; ++t) {
            if (t < 2) Collider(storey, {t == 0 ? -4.5f : 4.5f, 0.5f, 0}, {0.5f, 1, 1}, true);  // walls
            else Collider(storey, {-3.0f + 1.5f * static_cast<float>(t - 2), 0.5f, 0}, {0.4f, 0.4f, 0.4f}, true);
        }
        for (int d = 0; d < solids; ++d)
            Collider(storey, {-5.0f + static_cast<float>(d), 0.6f, 1.5f}, {0.8f, 1.0f, 0.5f}, false);  // decor
    }

    GameObject* _storeys[8] = {};
};

void BM_EngineFrame(benchmark::State& state) {
    Tower tower;
    tower.Warm(100);
    for (auto _ : state) tower.scene->Tick(0.02f);
    state.counters["objects"] = tower.scene->ObjectCount();
    state.counters["colliders"] = tower.scene->physics().ColliderCount();
    state.counters["steps_per_frame"] =
        benchmark::Counter(static_cast<double>(tower.scene->FixedStepCount()) / static_cast<double>(100 + state.iterations()));
}
BENCHMARK(BM_EngineFrame);

// The same tower while every storey sinks: every collider moves every step.
void BM_EngineFrameSinkingTower(benchmark::State& state) {
    Tower tower(true);
    tower.Warm(100);
    for (auto _ : state) tower.scene->Tick(0.02f);
}
BENCHMARK(BM_EngineFrameSinkingTower);

// Heap allocations per frame once the game has settled, over both towers' work (routines started and
// finished, volumes entered and left, every collider moving). Routine frames come from their own free
// list, which these counts do not see; it reuses frames once warm.
void BM_EngineFrameAllocations(benchmark::State& state) {
    Tower tower(true);
    tower.Warm(500);
    long long allocations = 0;
    for (auto _ : state) {
        long long before = AllocationCounter::Count();
        tower.scene->Tick(0.02f);
        allocations += AllocationCounter::Count() - before;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_EngineFrameAllocations);

} // namespace
