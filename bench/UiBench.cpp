#include <benchmark/benchmark.h>

#include <string>
#include <fmt/format.h>

#include "bench/AllocationCounter.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiRect.h"

using namespace engine;

namespace {

class TapSink final : public Component, public IPointerDownHandler {
public:
    void OnPointerDown(const PointerEventData&) override { ++taps; }
    long long taps = 0;
};

// A play screen's worth of interface: a tap area, a HUD of labels and buttons, and three hidden
// screens of twenty elements each (hidden screens are what most of the scene is, most of the time).
struct PlayScreen {
    Scene scene;
    UiEventSystem events{scene};
    TapSink* sink = nullptr;
    Text* score = nullptr;

    PlayScreen() {
        Time::Reset();
        Canvas::SetScreenSize(720, 1280);
        GameObject* root = scene.CreateGameObject("Canvas");
        root->AddComponent<Canvas>();
        auto element = [&](GameObject* parent, const std::string& name, Vector2 anchor, Vector2 size) {
            GameObject* go = scene.CreateGameObject(name, &parent->transform());
            go->AddComponent<UiRect>()->Place(anchor, size);
            return go;
        };
        GameObject* area = element(root, "InputArea", {0.5f, 0.5f}, {720, 1280});
        area->AddComponent<Image>()->SetColor(Color::Clear());
        sink = area->AddComponent<TapSink>();
        for (int i = 0; i < 3; ++i) {
            GameObject* label = element(root, "Label" + std::to_string(i), {0.2f + 0.3f * i, 0.05f}, {200, 60});
            Text* t = label->AddComponent<Text>();
            t->SetNumber(1234);
            if (i == 0) score = t;
        }
        GameObject* settings = element(root, "SettingButton", {0.9f, 0.05f}, {96, 96});
        settings->AddComponent<Image>()->SetSpriteName("UI_Icon_Settings");
        settings->AddComponent<Button>();
        for (int s = 0; s < 3; ++s) {
            GameObject* screen = element(root, "Screen" + std::to_string(s), {0.5f, 0.5f}, {600, 900});
            screen->AddComponent<Image>();
            for (int i = 0; i < 20; ++i) {
                GameObject* e = element(screen, fmt::format("E{}", i), {0.5f, i / 20.0f}, {400, 40});
                e->AddComponent<Image>();
                e->AddComponent<Text>()->SetText("Button caption");
            }
            screen->SetActive(false);
        }
        scene.Tick(1 / 60.0f);
    }
};

// One frame of interface work: the score label rewritten, the draw list rebuilt, and one tap
// (press and release) routed to the tap area.
void UiFrame(PlayScreen& ui, UiDrawList& list, long long& value) {
    ui.score->SetNumber(++value % 100000);
    ui.events.BuildDrawList(list);
    ui.events.PointerDown({360, 900});
    ui.events.PointerUp({360, 900});
}

void BM_UiFrame(benchmark::State& state) {
    PlayScreen ui;
    UiDrawList list;
    long long value = 0;
    for (auto _ : state) UiFrame(ui, list, value);
    benchmark::DoNotOptimize(ui.sink->taps);
}
BENCHMARK(BM_UiFrame);

void BM_UiFrameAllocations(benchmark::State& state) {
    PlayScreen ui;
    UiDrawList list;
    long long value = 0;
    for (int i = 0; i < 10; ++i) UiFrame(ui, list, value);  // warm up: every buffer at its working size
    long long frames = 0;
    long long before = AllocationCounter::Count();
    for (auto _ : state) {
        UiFrame(ui, list, value);
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(AllocationCounter::Count() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_UiFrameAllocations);

} // namespace

namespace {

class Prop final : public Component {};

// The play screen over a tower's worth of scene objects (storeys, props, characters), as a script
// meets it: each tap of a script is a click on the tap area by name.
struct PlayScreenOverTower : PlayScreen {
    PlayScreenOverTower() {
        GameObject* tower = scene.CreateGameObject("Tower");
        for (int i = 0; i < 2000; ++i) {
            GameObject* go = scene.CreateGameObject("Piece" + std::to_string(i % 50), &tower->transform());
            go->AddComponent<Prop>();
            go->AddComponent<Prop>();
        }
        scene.Tick(1 / 60.0f);
    }
};

void BM_ScriptedTap(benchmark::State& state) {
    PlayScreenOverTower ui;
    for (auto _ : state) benchmark::DoNotOptimize(ui.events.ClickObject("InputArea"));
    if (ui.sink->taps < static_cast<long long>(state.iterations())) state.SkipWithError("a tap was refused");
}
BENCHMARK(BM_ScriptedTap);

void BM_ScriptedTapAllocations(benchmark::State& state) {
    PlayScreenOverTower ui;
    for (int i = 0; i < 10; ++i) ui.events.ClickObject("InputArea");
    long long taps = 0;
    const long long before = AllocationCounter::Count();
    for (auto _ : state) {
        ui.events.ClickObject("InputArea");
        ++taps;
    }
    state.counters["allocs_per_tap"] = static_cast<double>(AllocationCounter::Count() - before) / static_cast<double>(taps);
}
BENCHMARK(BM_ScriptedTapAllocations);

} // namespace
