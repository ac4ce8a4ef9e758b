#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/input/InputScript.h"

namespace {

constexpr int kActions = 200000;
constexpr int kFrames = 600;

// A generated script file: 200,000 actions over the ten seconds of 600 frames at 60 fps, mostly taps
// with clicks and keys among them. Shuffled, neighbouring lines trade places, so times go back.
class ScriptFile {
public:
    explicit ScriptFile(bool shuffled) {
        std::vector<std::string> lines;
        lines.reserve(kActions);
        for (int i = 0; i < kActions; ++i) {
            const double t = i * (kFrames / 60.0) / kActions;
            const char* what = i % 10 == 3 ? "click InputArea" : i % 10 == 7 ? "key space" : "tap";
            char line[64];
            std::snprintf(line, sizeof line, "%.5f %s\n", t, what);
            lines.emplace_back(line);
        }
        if (shuffled)
            for (std::size_t i = 0; i + 1 < lines.size(); i += 2) std::swap(lines[i], lines[i + 1]);
        path = (std::filesystem::temp_directory_path() /
                ("quorvane-bench-script-" + std::to_string(::getpid()) + (shuffled ? "-shuffled" : "") + ".txt"))
                   .string();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (const std::string& l : lines) out << l;
    }
    ~ScriptFile() { std::filesystem::remove(path); }
    std::string path;
};

// Loads the script and plays it through 600 frames, as a headless session does. Reports the most
// heap the script held at once (bytes, and bytes an action), and allocations made while it played.
void PlayScript(benchmark::State& state, bool shuffled) {
    const ScriptFile file(shuffled);
    long long peak = 0, playAllocations = 0, handed = 0;
    for (auto _ : state) {
        const long long base = AllocationCounter::LiveBytes();
        AllocationCounter::ResetPeak();
        engine::InputScript script = engine::InputScript::Load(file.path);
        const long long before = AllocationCounter::Count();
        for (int frame = 0; frame <= kFrames; ++frame)
            script.TakeDue(frame / 60.0, [&](const engine::ScriptAction& a) { handed += a.argument.size() + 1; });
        playAllocations += AllocationCounter::Count() - before;
        peak = std::max(peak, AllocationCounter::PeakBytes() - base);
        if (!script.Finished()) state.SkipWithError("the script did not play to its end");
    }
    benchmark::DoNotOptimize(handed);
    state.counters["peak_bytes"] = static_cast<double>(peak);
    state.counters["bytes_per_action"] = static_cast<double>(peak) / kActions;
    state.counters["play_allocs"] = static_cast<double>(playAllocations) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kActions);
}

void BM_InputScriptInOrder(benchmark::State& state) { PlayScript(state, false); }
BENCHMARK(BM_InputScriptInOrder)->Unit(benchmark::kMillisecond);

void BM_InputScriptShuffled(benchmark::State& state) { PlayScript(state, true); }
BENCHMARK(BM_InputScriptShuffled)->Unit(benchmark::kMillisecond);

} // namespace
