// The profile store against the world outside the process: a real full disk (a small tmpfs), a real
// second program holding the store's lock, and a real second game on the same profile.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "engine/store/ProfileLock.h"
#include "engine/store/SqliteKeyValueStore.h"
#include "tests/support/Files.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::PlayerPrefs;
using engine::SqliteKeyValueStore;
using engine::StoreFailure;
using testsupport::ReadFile;
using namespace std::chrono_literals;

fs::path MakeTempDir(const char* stem) {
    std::string pattern = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// What another connection (not the game's) reads from the file on disk.
std::optional<long long> StoredInt(const fs::path& file, const char* key) {
    sqlite3* db = nullptr;
    std::optional<long long> value;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

// Every test leaves PlayerPrefs without a store, whatever happened.
struct InstalledStore {
    explicit InstalledStore(const fs::path& dir) { PlayerPrefs::Install(SqliteKeyValueStore::OpenInDirectory(dir)); }
    ~InstalledStore() { PlayerPrefs::Install(nullptr); }
};

// ---------------------------------------------------------------------------------------------
// A full disk: a tmpfs of a few MiB, filled to the brim by a file of our own. Mounting needs root,
// which CI has.

class Tmpfs {
public:
    explicit Tmpfs(std::size_t bytes) : _path(MakeTempDir("quorvane-tmpfs")) {
        const std::string options = "size=" + std::to_string(bytes);
        _mounted = ::geteuid() == 0 && ::mount("tmpfs", _path.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~Tmpfs() {
        if (_mounted) ::umount2(_path.c_str(), MNT_DETACH);
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    bool mounted() const { return _mounted; }
    const fs::path& path() const { return _path; }

    std::size_t FreeBytes() const {
        struct statvfs info {};
        ::statvfs(_path.c_str(), &info);
        return static_cast<std::size_t>(info.f_bavail) * info.f_frsize;
    }
    // Fills the disk until only `leave` bytes are free (0: until it refuses).
    void Fill(std::size_t leave) {
        const int fd = ::open((_path / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const std::vector<char> block(4096, 'x');
        while (FreeBytes() > leave)
            if (::write(fd, block.data(), std::min(block.size(), FreeBytes() - leave)) <= 0) break;
        ::close(fd);
    }
    void Free() { fs::remove(_path / "filler"); }

private:
    fs::path _path;
    bool _mounted = false;
};

struct DiskCase {
    const char* name;
    std::size_t leaveFree;  // bytes left on the disk before the writes
    int writes;             // coin changes, one a frame
    bool refused;           // whether saving is held back until the filler goes
};

class FullDisk : public ::testing::TestWithParam<DiskCase> {};

TEST_P(FullDisk, EveryCoinChangeLandsAndTheLogStaysSmall) {
    const DiskCase& c = GetParam();
    Tmpfs disk(4 << 20);
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root (CI runs as root); the full-disk cases did not run";
    const fs::path file = disk.path() / SqliteKeyValueStore::FileName;
    const fs::path wal = file.string() + "-wal";
    {
        InstalledStore store(disk.path());
        PlayerPrefs::SetInt("Coins", 0);
        // The log emptied first, so that no room is left inside it either.
        disk.Fill(c.leaveFree);
        static_cast<SqliteKeyValueStore&>(PlayerPrefs::Store()).Checkpoint();
        disk.Fill(c.leaveFree);

        std::uintmax_t largestLog = 0;
        bool everRefused = false;
        for (int i = 1; i <= c.writes; ++i) {
            PlayerPrefs::SetInt("Coins", i);
            PlayerPrefs::RetryPendingWrites();  // what each frame does
            everRefused = everRefused || PlayerPrefs::SaveProblem().has_value();
            std::error_code ec;
            largestLog = std::max(largestLog, fs::file_size(wal, ec));
        }
        EXPECT_EQ(everRefused, c.refused);
        EXPECT_EQ(PlayerPrefs::GetInt("Coins"), c.writes) << "the game reads every change it made";
        if (c.refused) {
            EXPECT_EQ(PlayerPrefs::SaveProblem(), StoreFailure::DiskFull);
            EXPECT_EQ(PlayerPrefs::PendingWriteCount(), 1u);
        }
        EXPECT_LE(largestLog, 512u * 1024) << "the log is bounded, whatever the disk has left";

        disk.Free();
        EXPECT_TRUE(PlayerPrefs::RetryPendingWrites()) << "saving resumes as soon as there is room";
        EXPECT_EQ(PlayerPrefs::SaveProblem(), std::nullopt);
        EXPECT_EQ(StoredInt(file, "Coins"), c.writes) << "read from the file by another connection";

        // Room taken again does not make the log grow back into it.
        disk.Fill(c.leaveFree);
        for (int i = 1; i <= 200; ++i) {
            PlayerPrefs::SetInt("Coins", c.writes + i);
            PlayerPrefs::RetryPendingWrites();
        }
        disk.Free();
        EXPECT_TRUE(PlayerPrefs::RetryPendingWrites());
    }
    EXPECT_EQ(StoredInt(file, "Coins"), c.writes + 200) << "after the game closed";
}

INSTANTIATE_TEST_SUITE_P(Cases, FullDisk,
                         ::testing::Values(
                             // Under the 4 MiB a log of SQLite's default size grows to: it used to fill it.
                             DiskCase{"OneMebibyteLeft", 1 << 20, 3000, false},
                             DiskCase{"QuarterMebibyteLeft", 256 << 10, 3000, false},
                             DiskCase{"NothingLeft", 0, 500, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Another program holds the store's write lock (a backup tool, a sync client): here a child
// process with its own SQLite connection, holding the lock until told to let go.

class LockHolder {
public:
    LockHolder(const fs::path& file, const char* begin) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) throw std::runtime_error("pipe failed");
        _pid = ::fork();
        if (_pid == 0) {
            sqlite3* db = nullptr;
            char byte = 0;
            const bool held = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                              sqlite3_exec(db, begin, nullptr, nullptr, nullptr) == SQLITE_OK &&
                              sqlite3_exec(db, "UPDATE prefs SET value = value WHERE key = 'Coins'", nullptr, nullptr, nullptr) == SQLITE_OK;
            byte = held ? 'y' : 'n';
            [[maybe_unused]] auto w = ::write(ready[1], &byte, 1);
            [[maybe_unused]] auto r = ::read(release[0], &byte, 1);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            ::_exit(held ? 0 : 1);
        }
        ::close(ready[1]);
        ::close(release[0]);
        char byte = 0;
        _held = ::read(ready[0], &byte, 1) == 1 && byte == 'y';
        ::close(ready[0]);
        _release = release[1];
    }
    ~LockHolder() { Release(); }
    bool held() const { return _held; }
    void Release() {
        if (_pid <= 0) return;
        const char byte = 'x';
        [[maybe_unused]] auto w = ::write(_release, &byte, 1);
        ::close(_release);
        ::waitpid(_pid, nullptr, 0);
        _pid = -1;
    }

private:
    pid_t _pid = -1;
    int _release = -1;
    bool _held = false;
};

struct LockCase {
    const char* name;
    const char* begin;
};

class HeldLock : public ::testing::TestWithParam<LockCase> {};

TEST_P(HeldLock, WritesAreKeptNotWaitedForAndLandOnceItGoes) {
    const fs::path dir = MakeTempDir("quorvane-lock");
    const fs::path file = dir / SqliteKeyValueStore::FileName;
    {
        InstalledStore store(dir);
        PlayerPrefs::SetInt("Coins", 10);
        LockHolder holder(file, GetParam().begin);
        ASSERT_TRUE(holder.held());

        PlayerPrefs::SetInt("Coins", 11);
        PlayerPrefs::SetInt("Coins", 12);
        PlayerPrefs::SetInt("Score_best", 3);
        // The frame went on: the writes wait in the queue rather than in the call.
        EXPECT_EQ(PlayerPrefs::PendingWriteCount(), 2u);
        EXPECT_EQ(PlayerPrefs::SaveProblem(), StoreFailure::Locked);
        EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 12);
        EXPECT_FALSE(PlayerPrefs::RetryPendingWrites());
        EXPECT_EQ(StoredInt(file, "Coins"), 10);

        holder.Release();
        EXPECT_TRUE(PlayerPrefs::RetryPendingWrites());
        EXPECT_EQ(PlayerPrefs::SaveProblem(), std::nullopt);
        EXPECT_EQ(StoredInt(file, "Coins"), 12);
        EXPECT_EQ(StoredInt(file, "Score_best"), 3);
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Holders, HeldLock,
                         ::testing::Values(LockCase{"Immediate", "BEGIN IMMEDIATE"}, LockCase{"Exclusive", "BEGIN EXCLUSIVE"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Two games on one profile: the real executable, twice.

pid_t Spawn(const std::vector<std::string>& args, const fs::path& output) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<std::string> Game(const fs::path& data, const char* seconds) {
    return {QUORVANE_EXECUTABLE, "--headless", "--offline", "--seed", "3", "--seconds", seconds, "--data-dir", data.string()};
}

TEST(TwoGames, TheSecondOnAProfileInUseSaysWhoHasItAndExits) {
    const fs::path dir = MakeTempDir("quorvane-two");
    const fs::path data = dir / "data";
    const pid_t first = Spawn(Game(data, "86400"), dir / "first.log");
    ASSERT_GT(first, 0);
    // The first game has the profile once its pid is in the lock file.
    const std::string expectedPid = std::to_string(first) + "\n";
    for (auto deadline = std::chrono::steady_clock::now() + 20s;
         ReadFile(data / engine::ProfileLock::FileName) != expectedPid && std::chrono::steady_clock::now() < deadline;) {
        ASSERT_EQ(::waitpid(first, nullptr, WNOHANG), 0) << "the first game ended early: " << ReadFile(dir / "first.log");
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(ReadFile(data / engine::ProfileLock::FileName), expectedPid) << ReadFile(dir / "first.log");

    const int second = Wait(Spawn(Game(data, "1"), dir / "second.log"));
    EXPECT_EQ(second, 4) << "a data error";
    const std::string message = "profile " + data.string() + " is in use by another Quorvane (pid " + std::to_string(first) + ")";
    EXPECT_NE(ReadFile(dir / "second.log").find(message), std::string::npos) << ReadFile(dir / "second.log");

    // A game that is killed lets go of its profile with it.
    ::kill(first, SIGKILL);
    EXPECT_EQ(Wait(first), 128 + SIGKILL);
    EXPECT_EQ(Wait(Spawn(Game(data, "1"), dir / "third.log")), 0) << ReadFile(dir / "third.log");
    fs::remove_all(dir);
}

TEST(TwoGames, ASecondStoreInOneProcessIsRefusedToo) {
    const fs::path dir = MakeTempDir("quorvane-two");
    {
        auto first = SqliteKeyValueStore::OpenInDirectory(dir);
        try {
            SqliteKeyValueStore::OpenInDirectory(dir);
            ADD_FAILURE() << "a second store opened on a profile in use";
        } catch (const engine::ProfileInUseError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "profile " + dir.string() + " is in use by another Quorvane (pid " + std::to_string(::getpid()) + ")");
        }
    }
    EXPECT_NO_THROW(SqliteKeyValueStore::OpenInDirectory(dir)) << "closing the store lets go of the profile";
    fs::remove_all(dir);
}

} // namespace
