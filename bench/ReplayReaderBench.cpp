#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/AllocationCounter.h"
#include "session/ReplayLineReader.h"

namespace {

constexpr int kFrames = 200000;

// A generated replay of 200,000 frames (about an hour at 60 fps), each with a pointer press and an
// action: 800,000 lines, some 20 MB.
class ReplayFile {
public:
    ReplayFile() : path((std::filesystem::temp_directory_path() / ("quorvane-bench-replay-" + std::to_string(::getpid()) + ".rec")).string()) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "quorvane-replay 2\nseed 1\nfps 60\n";
        for (int i = 0; i < kFrames; ++i) out << "down 360 640 0\nup 360 640 0\nframe 0.016666666666666666\nact tap\n";
        out << "end\n";
    }
    ~ReplayFile() { std::filesystem::remove(path); }
    std::string path;
};

// Reads every line of the file and every word of every line, as a replay does. Reports the most heap
// the reader held at once and the allocations made once it was open.
void BM_ReplayLineReader(benchmark::State& state) {
    const ReplayFile file;
    long long peak = 0, readAllocations = 0, words = 0;
    for (auto _ : state) {
        const long long base = AllocationCounter::LiveBytes();
        AllocationCounter::ResetPeak();
        Quorvane::Session::ReplayLineReader reader(file.path);
        const long long before = AllocationCounter::Count();
        while (reader.Next())
            while (!reader.AtEnd()) words += static_cast<long long>(reader.Word().size());
        readAllocations += AllocationCounter::Count() - before;
        peak = std::max(peak, AllocationCounter::PeakBytes() - base);
    }
    benchmark::DoNotOptimize(words);
    state.counters["peak_bytes"] = static_cast<double>(peak);
    state.counters["read_allocs"] = static_cast<double>(readAllocations) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kFrames * 4);
}
BENCHMARK(BM_ReplayLineReader)->Unit(benchmark::kMillisecond);

} // namespace
