// The animator, driven by lengths that content writes. An input is either
//   text starting with '{'  an Animator's "fields" as a template writes them (states with their
//                           lengths, loops and events, transitions, the default state), read by the
//                           content reader with every rule it applies, then played for frames of
//                           game time, its transitions' bools switched on and off on the way
//   anything else           raw states as the engine could be handed them past the reader: up to
//                           four states, each a float length of any bit pattern (0, below 0, NaN,
//                           infinite, subnormal, 1e-30 ...), a loop flag and an event time, then the
//                           frames' lengths (floats, kept finite within 0 to 1 s)
// Whatever it is given, every frame's update ends (a loop that never ended froze the game on a
// looping state of 1e-30 s), and no update fires an event more often than its state's cycles in
// the frame are counted (at most nine), beside the content error the reader may answer.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameApp.h"
#include "engine/anim/Animator.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentError.h"
#include "engine/content/Instantiate.h"
#include "engine/content/ResourcesStore.h"
#include "engine/content/Template.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/MemoryKeyValueStore.h"

namespace {

// Counts the animation events of the current frame.
class EventCount final : public engine::Component {
public:
    void OnAnimationEvent(std::string_view) override { ++fired; }
    std::size_t fired = 0;
};

// A state's events fire once for each cycle the frame touches, and the cycles counted in one frame
// are capped: nine crossings of each event at most, plus the first advance's events at 0.
constexpr std::size_t kMostCrossingsPerEvent = 10;

std::size_t MostEventsPerFrame(const engine::Animator& animator) {
    std::size_t most = 0;
    for (const auto& state : animator.states()) most = std::max(most, state.events.size());
    return most * kMostCrossingsPerEvent;
}

// Plays the animator for the frames given, and stops the run when an update fires more than it can.
void Play(engine::Scene& scene, engine::Animator& animator, EventCount& count, const std::vector<float>& frames) {
    const std::size_t most = MostEventsPerFrame(animator);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Transitions switch on bools: flip each in turn, so the states are entered and left.
        for (std::size_t t = 0; t < animator.transitions().size(); ++t)
            animator.SetBool(animator.transitions()[t].parameter, ((i + t) & 1) != 0);
        count.fired = 0;
        scene.Tick(frames[i]);
        if (count.fired > most) {
            std::fprintf(stderr, "an update fired %zu events, more than %zu\n", count.fired, most);
            std::abort();
        }
    }
}

float RawFloat(std::string_view& input) {
    float value = 0;
    if (input.size() < sizeof value) {
        input = {};
        return value;
    }
    std::memcpy(&value, input.data(), sizeof value);
    input.remove_prefix(sizeof value);
    return value;
}

void FromContent(const std::string& fields) {
    engine::Scene scene;
    const std::string text = R"({"name": "Fuzz", "components": [{"type": "Animator", "fields": )" + fields +
                             R"(}, {"type": "Count"}]})";
    std::unique_ptr<engine::Template> animated;
    engine::GameObject* copy = nullptr;
    try {
        animated = engine::Template::Parse("Fuzz", "templates/Fuzz.json", text, engine::ResourcesStore::Registry());
        copy = engine::Instantiate(*animated, &scene.CreateGameObject("Root")->transform());
    } catch (const engine::ContentError&) {
        return;
    }
    auto* animator = copy->GetComponent<engine::Animator>();
    auto* count = copy->GetComponent<EventCount>();
    if (!animator || !count) std::abort();
    // The game's frames and its slowest: a second of game time in one update.
    static const std::vector<float> frames = {0, 0.016f, 0.02f, 0.1f, 0.5f, 1.0f, 0.02f, 0.016f, 0.25f, 0.02f,
                                              0.02f, 0.02f, 1.0f, 1.0f, 0.02f, 0.5f};
    Play(scene, *animator, *count, frames);
}

void FromRawStates(std::string_view input) {
    engine::Scene scene;
    engine::GameObject* object = scene.CreateGameObject("Raw");
    object->SetActive(false);
    auto* animator = object->AddComponent<engine::Animator>();
    const std::size_t states = 1 + (input.empty() ? 0 : static_cast<unsigned char>(input.front()) % 4);
    if (!input.empty()) input.remove_prefix(1);
    for (std::size_t i = 0; i < states; ++i) {
        engine::Animator::State state;
        state.name = "S" + std::to_string(i);
        state.length = RawFloat(input);
        state.loop = !input.empty() && (static_cast<unsigned char>(input.front()) & 1);
        if (!input.empty()) input.remove_prefix(1);
        state.events.push_back({RawFloat(input), "E"});
        animator->AddState(std::move(state));
    }
    if (states > 1) animator->AddTransition({"", "S1", "Go", true, 0});
    auto* count = object->AddComponent<EventCount>();
    object->SetActive(true);
    std::vector<float> frames;
    while (!input.empty() && frames.size() < 64) {
        const float dt = RawFloat(input);
        frames.push_back(std::isfinite(dt) ? std::fmod(std::fabs(dt), 1.0f) : 0.02f);
    }
    if (frames.empty()) frames.assign(8, 0.02f);
    Play(scene, *animator, *count, frames);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetQuiet(true);
    engine::PlayerPrefs::Install(std::make_unique<engine::MemoryKeyValueStore>());
    auto& registry = engine::ComponentRegistry::Instance();
    Quorvane::Session::RegisterAllTypes(registry);
    registry.RegisterComponent<EventCount>("Count");
    engine::ResourcesStore::SetRegistry(registry);
    engine::ResourcesStore::SetContentRoot(engine::ResourcesStore::DefaultContentRoot());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    engine::Time::Reset();
    if (!input.empty() && input.front() == '{') FromContent(std::string(input));
    else FromRawStates(input);
    return 0;
}
