#pragma once
#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace platform {

// Runs task(i) for every i in [0, count), spread over the machine's cores where the build has
// threads (a browser build without them runs the tasks in turn). Tasks must not share what they write.
template <class Task> void ParallelFor(std::size_t count, Task&& task) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    for (std::size_t i = 0; i < count; ++i) task(i);
#else
    const std::size_t workers = std::min<std::size_t>(count, std::max(1U, std::min(8U, std::thread::hardware_concurrency())));
    if (workers <= 1) {
        for (std::size_t i = 0; i < count; ++i) task(i);
        return;
    }
    std::vector<std::thread> threads;
    threads.reserve(workers - 1);
    // Interleaved, so that slow and quick items spread evenly.
    auto run = [&](std::size_t first) {
        for (std::size_t i = first; i < count; i += workers) task(i);
    };
    for (std::size_t w = 1; w < workers; ++w) threads.emplace_back(run, w);
    run(0);
    for (std::thread& t : threads) t.join();
#endif
}

} // namespace platform
