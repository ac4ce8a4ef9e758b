#include <benchmark/benchmark.h>

// The one entry point of the benchmark binary; each *Bench.cpp only registers its benchmarks.
BENCHMARK_MAIN();
