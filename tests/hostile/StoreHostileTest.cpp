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
#include <utility>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "engine/store/ProfileLock.h"
#include "engine/store/SqliteKeyValueStore.h"
#include "tests/hostile/HostileProcess.h"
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

// Under 32 KiB free, SQLite cannot make the log's index: the store still opens, reads what it
// holds, and holds its writes back until there is room, as when the disk fills during play.
TEST(FullDiskAtStart, TheStoreOpensAndSavesOnceThereIsRoom) {
    Tmpfs disk(1 << 20);
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root (CI runs as root)";
    const fs::path file = disk.path() / SqliteKeyValueStore::FileName;
    {
        InstalledStore store(disk.path());
        PlayerPrefs::SetInt("Coins", 500);
    }
    disk.Fill(0);
    {
        InstalledStore store(disk.path());
        EXPECT_TRUE(static_cast<SqliteKeyValueStore&>(PlayerPrefs::Store()).LogIndexInMemory());
        EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 500);
        PlayerPrefs::SetInt("Coins", 503);
        EXPECT_EQ(PlayerPrefs::SaveProblem(), StoreFailure::DiskFull);
        EXPECT_FALSE(PlayerPrefs::RetryPendingWrites());
        disk.Free();
        EXPECT_TRUE(PlayerPrefs::RetryPendingWrites()) << "saving resumes as soon as there is room";
    }
    EXPECT_EQ(StoredInt(file, "Coins"), 503);
    InstalledStore again(disk.path());
    EXPECT_FALSE(static_cast<SqliteKeyValueStore&>(PlayerPrefs::Store()).LogIndexInMemory()) << "with room, as ever";
}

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

// The bot plays a whole session while another program holds the lock: a continue for coins cannot
// be stored, the panel says so in place of the price, and the bot takes another way on (it pressed
// the refused continue until its 300 s limit and exited 6).
TEST(HeldLockBot, ThePlayerTakesAnotherWayOnWhenTheContinueCannotBeBought) {
    const fs::path dir = MakeTempDir("quorvane-lock-bot");
    const hostile::Outcome first =
        hostile::RunGame({"--headless", "--offline", "--frames", "5", "--data-dir", dir.string()}, dir / "first.txt");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    {
        LockHolder holder(dir / SqliteKeyValueStore::FileName, "BEGIN IMMEDIATE");
        ASSERT_TRUE(holder.held());
        const hostile::Outcome bot = hostile::RunGame(
            {"--headless", "--offline", "--bot", "--runs", "4", "--seed", "3", "--data-dir", dir.string()}, dir / "bot.txt",
            std::chrono::seconds(480));
        ASSERT_FALSE(bot.hung);
        EXPECT_NE(bot.exitCode, 6) << bot.err.substr(0, 2000);
        EXPECT_EQ(bot.err.find("the bot is stuck"), std::string::npos) << bot.err.substr(0, 2000);
    }
    fs::remove_all(dir);
}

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

// ---------------------------------------------------------------------------------------------
// A data folder another local user can write to (a shared folder, --data-dir in /tmp): a link put
// where the game writes one of its files is refused, and what it names is left as it was.

struct PlantedCase {
    const char* name;
    const char* file;  // in the data dir, a link to the player's file
    const char* saying;
};

class PlantedLink : public ::testing::TestWithParam<PlantedCase> {};

TEST_P(PlantedLink, IsRefusedAndWhatItNamesIsLeftAlone) {
    const PlantedCase& c = GetParam();
    const fs::path dir = MakeTempDir("quorvane-planted");
    const fs::path data = dir / "data";
    fs::create_directories(data);
    { std::ofstream(dir / "victim") << "the player's own file"; }
    fs::create_symlink(dir / "victim", data / c.file);
    const int code = Wait(Spawn(Game(data, "1"), dir / "game.log"));
    EXPECT_EQ(code, 4) << ReadFile(dir / "game.log");
    EXPECT_NE(ReadFile(dir / "game.log").find(c.saying), std::string::npos) << ReadFile(dir / "game.log");
    EXPECT_EQ(ReadFile(dir / "victim"), "the player's own file");
    EXPECT_TRUE(fs::is_symlink(data / c.file)) << "left where it was, for the player to see";
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PlantedLink,
    ::testing::Values(PlantedCase{"Lock", engine::ProfileLock::FileName, "profile.lock is a symbolic link"},
                      PlantedCase{"StoreLog", "profile.sqlite3-wal", "profile.sqlite3-wal' is a symbolic link"},
                      PlantedCase{"StoreLogIndex", "profile.sqlite3-shm", "profile.sqlite3-shm' is a symbolic link"},
                      PlantedCase{"AnalyticsLog", "analytics.jsonl", "analytics.jsonl is a symbolic link"}),
    [](const auto& info) { return std::string(info.param.name); });

// One store, two data folders: the second's profile.sqlite3 is a link to the first's (or the whole
// folder is). Whichever game comes second is refused, so the two never share the store.
TEST(TwoGames, AStoreReachedThroughALinkIsLockedWhereItReallyIs) {
    const fs::path dir = MakeTempDir("quorvane-linked");
    const fs::path real = dir / "real", linked = dir / "linked", whole = dir / "whole";
    fs::create_directories(real);
    fs::create_directories(linked);
    { auto made = SqliteKeyValueStore::OpenInDirectory(real); }
    fs::create_symlink(real / SqliteKeyValueStore::FileName, linked / SqliteKeyValueStore::FileName);
    fs::create_directory_symlink(real, whole);
    for (const auto& [first, second] : {std::pair{real, linked}, std::pair{linked, real}, std::pair{linked, whole}}) {
        auto held = SqliteKeyValueStore::OpenInDirectory(first);
        try {
            SqliteKeyValueStore::OpenInDirectory(second);
            ADD_FAILURE() << second << " opened the store " << first << " has";
        } catch (const engine::ProfileInUseError& error) {
            EXPECT_NE(std::string(error.what()).find("is in use by another Quorvane (pid " + std::to_string(::getpid()) + ")"),
                      std::string::npos)
                << error.what();
        }
    }
    // The real executable, while this process holds the store through the link.
    {
        auto held = SqliteKeyValueStore::OpenInDirectory(linked);
        EXPECT_EQ(Wait(Spawn(Game(real, "1"), dir / "game.log")), 4) << ReadFile(dir / "game.log");
        EXPECT_NE(ReadFile(dir / "game.log").find("is in use by another Quorvane"), std::string::npos) << ReadFile(dir / "game.log");
    }
    EXPECT_EQ(Wait(Spawn(Game(linked, "1"), dir / "game.log")), 0) << ReadFile(dir / "game.log");
    fs::remove_all(dir);
}

TEST(PlantedStoreLink, OneAnotherUserMadeIsNotOpened) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a link of another user needs root (CI runs as root)";
    const fs::path dir = MakeTempDir("quorvane-foreign-store");
    { std::ofstream(dir / "empty"); }
    fs::create_directories(dir / "data");
    const fs::path link = dir / "data" / SqliteKeyValueStore::FileName;
    fs::create_symlink(dir / "empty", link);
    ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
    try {
        SqliteKeyValueStore::OpenInDirectory(dir / "data");
        ADD_FAILURE() << "a store opened through another user's link";
    } catch (const engine::StoreError& error) {
        EXPECT_NE(std::string(error.what()).find("is a symbolic link made by another user (uid 65534)"), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(fs::file_size(dir / "empty"), 0u) << "an empty file of the player's did not become a store";
    fs::remove_all(dir);
}

// ---------------------------------------------------------------------------------------------
// The real executable against a lock another program holds from before the game starts: start-up
// says what it waits for, the session keeps its changes, and the end of the process waits a few
// seconds more for them, then names what it could not save.

struct HeldAtExitCase {
    const char* name;
    bool letsGoWhileTheGameWaits;
    int exitCode;
    const char* saying;
};

class HeldAtExit : public ::testing::TestWithParam<HeldAtExitCase> {};

TEST_P(HeldAtExit, TheEndWaitsForTheLockAndSaysWhatWasNotSaved) {
    const HeldAtExitCase& c = GetParam();
    const fs::path dir = MakeTempDir("quorvane-held-exit");
    const fs::path data = dir / "data", log = dir / "game.log";
    {
        auto made = SqliteKeyValueStore::OpenInDirectory(data);
        made->SetInt("Coins", 503);
    }
    { std::ofstream(dir / "start.script") << "0.5 click StartButton\n"; }
    LockHolder holder(data / SqliteKeyValueStore::FileName, "BEGIN IMMEDIATE");
    ASSERT_TRUE(holder.held());
    std::vector<std::string> args = Game(data, "3");
    args.insert(args.end(), {"--script", (dir / "start.script").string()});
    const pid_t game = Spawn(args, log);
    ASSERT_GT(game, 0);
    const std::string exitWait = "wait to be saved, but another program holds the lock of the profile store in " + data.string();
    for (auto deadline = std::chrono::steady_clock::now() + 40s;
         ReadFile(log).find(exitWait) == std::string::npos && std::chrono::steady_clock::now() < deadline;) {
        ASSERT_EQ(::waitpid(game, nullptr, WNOHANG), 0) << "ended without waiting: " << ReadFile(log);
        std::this_thread::sleep_for(20ms);
    }
    if (c.letsGoWhileTheGameWaits) holder.Release();
    EXPECT_EQ(Wait(game), c.exitCode) << ReadFile(log);
    holder.Release();
    const std::string err = ReadFile(log);
    EXPECT_NE(err.find("profile store '" + (data / SqliteKeyValueStore::FileName).string() +
                       "' is locked by another program (a backup or sync tool?); waiting up to 5 s for it"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(c.saying), std::string::npos) << err;
    // The run's start set the current score; only a saved change is on disk.
    EXPECT_EQ(StoredInt(data / SqliteKeyValueStore::FileName, "Score_current"),
              c.letsGoWhileTheGameWaits ? std::optional<long long>(0) : std::nullopt);
    // The session's coins (its start pays a gift) reach the file, or are named as lost.
    if (c.letsGoWhileTheGameWaits) {
        EXPECT_NE(StoredInt(data / SqliteKeyValueStore::FileName, "Coins"), 503);
    } else {
        EXPECT_EQ(StoredInt(data / SqliteKeyValueStore::FileName, "Coins"), 503);
        EXPECT_NE(err.find("Score_current = 0, Coins = "), std::string::npos) << err;
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Holders, HeldAtExit,
    ::testing::Values(HeldAtExitCase{"LetsGoInTime", true, 0, "the lock went; every change is saved"},
                      HeldAtExitCase{"HoldsOn", false, 4,
                                     "change(s) were not saved, another program still holds the lock of the profile store in "}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The real executable on a disk that is full before it starts.

struct FullAtStartCase {
    const char* name;
    bool profileMadeBefore;
    std::vector<const char*> saying;
};

class FullDiskAtLaunch : public ::testing::TestWithParam<FullAtStartCase> {};

TEST_P(FullDiskAtLaunch, SaysTheDiskIsFullAndWhatToFree) {
    const FullAtStartCase& c = GetParam();
    Tmpfs disk(256 << 10);
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root (CI runs as root)";
    const fs::path data = disk.path() / "data", dir = MakeTempDir("quorvane-full-launch");
    if (c.profileMadeBefore) {
        auto made = SqliteKeyValueStore::OpenInDirectory(data);
    }
    disk.Fill(0);
    { std::ofstream(dir / "start.script") << "0.5 click StartButton\n"; }
    std::vector<std::string> args = Game(data, "3");
    args.insert(args.end(), {"--script", (dir / "start.script").string()});
    EXPECT_EQ(Wait(Spawn(args, dir / "game.log")), 4) << ReadFile(dir / "game.log");
    const std::string err = ReadFile(dir / "game.log");
    for (const char* text : c.saying) EXPECT_NE(err.find(text), std::string::npos) << text << "\n" << err;
    EXPECT_EQ(err.find("disk I/O error"), std::string::npos) << err;
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, FullDiskAtLaunch,
    ::testing::Values(
        // The session is played (its run's start is among what could not be saved), and the end says so.
        FullAtStartCase{"Existing", true,
                        {"is full (0 KiB free): the game plays on", "free some space there",
                         "were not saved, the disk holding the profile store in", "Score_current = 0"}},
        FullAtStartCase{"Fresh", false, {"is full (", "free some space there (1 MiB is plenty) and start the game again"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
