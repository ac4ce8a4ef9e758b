// The profile store as the frame meets it: a save with the store free, a frame's save while another
// program holds the store's write lock, and one on a full disk. The frame must never wait long on
// the store: the goals (bench/goals.txt) hold it to well under the 50 ms it may never pass.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/SqliteKeyValueStore.h"

namespace {

namespace fs = std::filesystem;

fs::path MakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "quorvane-store-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// The store installed on `dir` for one benchmark; the log stays quiet about the refusals it provokes.
struct BenchStore {
    explicit BenchStore(const fs::path& dir) : dir(dir) {
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        engine::PlayerPrefs::Install(engine::SqliteKeyValueStore::OpenInDirectory(dir));
        engine::PlayerPrefs::SetInt("Coins", 0);
    }
    ~BenchStore() {
        engine::PlayerPrefs::Install(nullptr);
        engine::Log::SetSink(nullptr);
    }
    fs::path dir;
};

// One frame that picks up a coin: the save and the frame's retry of whatever waits.
void SaveFrame(int& coins) {
    engine::PlayerPrefs::SetInt("Coins", ++coins);
    engine::PlayerPrefs::RetryPendingWrites();
}

void BM_StoreSave(benchmark::State& state) {
    const fs::path dir = MakeTempDir();
    {
        BenchStore store(dir);
        int coins = 0;
        for (auto _ : state) SaveFrame(coins);
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_StoreSave)->Unit(benchmark::kMicrosecond);

void BM_StoreSaveLockHeld(benchmark::State& state) {
    const fs::path dir = MakeTempDir();
    {
        BenchStore store(dir);
        // Another program, as a backup tool or sync client would, holding the write lock: SQLite's
        // own shell, fed a transaction it is not told to end until its input closes.
        const std::string command = "sqlite3 '" + (dir / engine::SqliteKeyValueStore::FileName).string() + "' 2>/dev/null";
        FILE* other = ::popen(command.c_str(), "w");
        int coins = 0;
        if (other) {
            std::fputs(".timeout 5000\nBEGIN IMMEDIATE; UPDATE prefs SET value = value WHERE key = 'Coins';\n", other);
            std::fflush(other);
        }
        // The first refusal waits its short while; the frames after it do not.
        for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
             engine::PlayerPrefs::SaveProblem() != engine::StoreFailure::Locked && std::chrono::steady_clock::now() < deadline;) {
            SaveFrame(coins);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (engine::PlayerPrefs::SaveProblem() != engine::StoreFailure::Locked) {
            state.SkipWithError("no sqlite3 command to hold the lock (apt-get install sqlite3)");
        } else {
            for (auto _ : state) SaveFrame(coins);
            state.counters["kept"] = static_cast<double>(engine::PlayerPrefs::PendingWriteCount());
        }
        if (other) ::pclose(other);
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_StoreSaveLockHeld)->Unit(benchmark::kMicrosecond);

void BM_StoreSaveDiskFull(benchmark::State& state) {
    const fs::path dir = MakeTempDir();
    if (::geteuid() != 0 || ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=2097152") != 0) {
        state.SkipWithError("a full disk needs a tmpfs, and mounting one needs root");
        fs::remove_all(dir);
        return;
    }
    {
        BenchStore store(dir);
        // Filled to the last byte, with the log emptied first so that no room is left inside it.
        static_cast<engine::SqliteKeyValueStore&>(engine::PlayerPrefs::Store()).Checkpoint();
        const int fd = ::open((dir / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
        const std::vector<char> block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
        int coins = 0;
        for (auto _ : state) SaveFrame(coins);
        state.counters["kept"] = static_cast<double>(engine::PlayerPrefs::PendingWriteCount());
    }
    ::umount2(dir.c_str(), MNT_DETACH);
    fs::remove_all(dir);
}
BENCHMARK(BM_StoreSaveDiskFull)->Unit(benchmark::kMicrosecond);

} // namespace
