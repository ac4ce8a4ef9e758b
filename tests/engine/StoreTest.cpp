/*
 * Tests the key-value stores and PlayerPrefs, which the game's code reads and writes them through.
 * A first group runs the same checks on each kind of store; a second works on the SQLite file
 * itself, with damaged, foreign and newer files, a killed writer and folders that cannot be used.
 * The last group installs a store behind PlayerPrefs and follows a write through the write
 * observer, the queue of kept writes and the purchase calls. Fixtures own a temporary folder or
 * the installed store, and LogCapture collects what was logged.
 */
#include <gtest/gtest.h>

#include <chrono>

#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "engine/store/SqliteKeyValueStore.h"
#include "engine/store/StoreError.h"
#include "tests/engine/RefusingStoreFixture.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Runs SQL on a file directly, as another program (or a damaged disk) would.
void RawExec(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // Copied before sqlite3_free releases SQLite's buffer, and the database is closed before the
    // check, so a failed statement does not leave the file open.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Answers "ok" for a sound file, otherwise the first problem SQLite names or the reason it could
// not check. Opens read-only, so the check itself does not alter the file under test.
std::string IntegrityCheck(const fs::path& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // The text belongs to the statement, so it is copied into the result before
        // sqlite3_finalize.
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        else
            result = sqlite3_errmsg(db);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

// Collects log lines for the duration of a test.
class LogCapture {
public:
    // The sink holds this object's address, so the capture has to stay where it is until its
    // destructor takes the sink out. Each line is copied, since a string_view does not own its
    // text.
    LogCapture() {
        Log::SetSink([this](LogLevel level, std::string_view line) { lines.push_back({level, std::string(line)}); });
    }
    // Clears the sink and does not bring back one that was set earlier, so captures do not nest.
    ~LogCapture() { Log::SetSink(nullptr); }
    struct Line {
        LogLevel level;
        std::string text;
    };
    std::vector<Line> lines;
};

// ---------------------------------------------------------------------------------------------
// The behaviour every store shares, run against each of them.

struct StoreMaker {
    // Becomes the last part of the test's name, so it has to be unique in the list and made of
    // characters GoogleTest accepts there.
    const char* name;
    // The folder matters to the maker that keeps a file; the two in-memory ones ignore it.
    std::function<std::unique_ptr<IKeyValueStore>(const fs::path& dir)> make;
};

const StoreMaker kStoreMakers[] = {
    {"SqliteInMemory", [](const fs::path&) { return std::make_unique<SqliteKeyValueStore>(SqliteKeyValueStore::InMemory); }},
    {"SqliteFile", [](const fs::path& dir) { return SqliteKeyValueStore::OpenInDirectory(dir); }},
    {"Memory", [](const fs::path&) { return std::make_unique<MemoryKeyValueStore>(); }},
};

class StoreContract : public ::testing::TestWithParam<StoreMaker> {
protected:
    void SetUp() override { store = GetParam().make(dir.path()); }
    // Declared before the store, so the store is destroyed, and its file closed, before the folder
    // object goes.
    TempDir dir;
    std::unique_ptr<IKeyValueStore> store;
};

TEST_P(StoreContract, StringsRoundTripByteForByte) {
    // The s suffix keeps the bytes after an embedded nul; built from a plain literal, "a\0b" would
    // arrive as the single letter a.
    const std::string cases[] = {
        "",
        "plain",
        "a\0b"s,
        "\0"s,
        "ends with nul\0\0"s,
        "1\0\0\0\0\0\0\0"s,  // an unlock string lengthened with locked positions
        "\xC3\x84rger \xE2\x82\xAC",
        "\xFF\xFE\x80 not UTF-8",
        std::string(200000, 'x'),
    };
    for (const std::string& value : cases) {
        SCOPED_TRACE(testing::PrintToString(value.substr(0, 20)));
        // All cases share one key, so a short value also has to replace a longer one completely:
        // the 8 bytes of the unlock string follow a value of 15.
        store->SetString("text", value);
        ASSERT_TRUE(store->HasKey("text"));
        const auto back = store->FindString("text");
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->size(), value.size());
        EXPECT_EQ(*back, value);
    }
}

TEST_P(StoreContract, IntsRoundTripOverTheWholeRange) {
    for (int value : {0, 1, -1, 25, INT_MAX, INT_MIN}) {
        store->SetInt("number", value);
        EXPECT_EQ(store->FindInt("number"), value);
    }
}

TEST_P(StoreContract, KeysAreDataNotSql) {
    const std::string keys[] = {"Coins", "max_level_in_try_3", "it's", "'); DROP TABLE prefs; --", "", "k\xC3\xA9y"};
    // Values from 100 upwards, one per key, so that two keys falling together would show as a
    // wrong number. The empty key counts as a key like the others.
    for (std::size_t i = 0; i < std::size(keys); ++i) store->SetInt(keys[i], static_cast<int>(i) + 100);
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(store->FindInt(keys[i]), static_cast<int>(i) + 100);
    }
    EXPECT_FALSE(store->HasKey("coins")) << "keys are case-sensitive";
}

TEST_P(StoreContract, WrongTypeReadsAsAbsentAndOverwriteChangesType) {
    store->SetInt("Coins", 70);
    store->SetString("PlayerCharacter", "10000000");
    // The key exists but holds the other type. The read answers nothing and does not convert, so a
    // caller can't tell this from absence without HasKey.
    EXPECT_EQ(store->FindString("Coins"), std::nullopt);
    EXPECT_EQ(store->FindInt("PlayerCharacter"), std::nullopt);
    EXPECT_TRUE(store->HasKey("Coins"));

    store->SetString("Coins", "seventy");
    EXPECT_EQ(store->FindInt("Coins"), std::nullopt);
    EXPECT_EQ(store->FindString("Coins"), "seventy");
    // A key has one value of one type: writing the number removes the string, as writing the
    // string removed the number before.
    store->SetInt("Coins", 71);
    EXPECT_EQ(store->FindInt("Coins"), 71);
    EXPECT_EQ(store->FindString("Coins"), std::nullopt);
}

TEST_P(StoreContract, AbsentAndDeletedKeys) {
    EXPECT_FALSE(store->HasKey("RateUs"));
    EXPECT_EQ(store->FindInt("RateUs"), std::nullopt);
    EXPECT_EQ(store->FindString("RateUs"), std::nullopt);

    store->SetInt("RateUs", 1);
    store->SetString("NextTimeReward", "");
    store->SetInt("Coins", 5);
    EXPECT_TRUE(store->HasKey("NextTimeReward")) << "an empty string is a value, not an absence";

    store->DeleteKey("RateUs");
    // Deleting a key that was not there is no error and leaves the rest alone.
    store->DeleteKey("never-written");
    EXPECT_FALSE(store->HasKey("RateUs"));
    EXPECT_EQ(store->FindInt("Coins"), 5);

    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("Coins"));
    EXPECT_FALSE(store->HasKey("NextTimeReward"));
    // The store must stay usable after being emptied, so it is written to once more.
    store->SetInt("Coins", 6);
    EXPECT_EQ(store->FindInt("Coins"), 6);
}

INSTANTIATE_TEST_SUITE_P(AllStores, StoreContract, ::testing::ValuesIn(kStoreMakers),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The SQLite file: persistence, damaged files, the data folder.

class SqliteStoreFile : public ::testing::Test {
protected:
    fs::path File() const { return dir.path() / SqliteKeyValueStore::FileName; }
    // Finds kept copies of set-aside files by the mark in their names, directly in the data
    // folder; the order is whatever the directory listing gives.
    std::vector<fs::path> MovedAside() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos) found.push_back(entry.path());
        return found;
    }
    TempDir dir;
    LogCapture log;
};

TEST_F(SqliteStoreFile, ValuesSurviveReopening) {
    {
        // The block closes the first store, so the second one reads from the file and not from
        // anything held in memory.
        auto store = SqliteKeyValueStore::OpenInDirectory(dir.path());
        store->SetInt("Score_best", 42);
        store->SetString("PlayerCharacter", "10\0\0"s);
        store->SetString("NextTimeReward", "");
    }
    auto store = SqliteKeyValueStore::OpenInDirectory(dir.path());
    EXPECT_EQ(store->FindInt("Score_best"), 42);
    EXPECT_EQ(store->FindString("PlayerCharacter"), "10\0\0"s);
    EXPECT_EQ(store->FindString("NextTimeReward"), "");
    // An ordinary reopening sets nothing aside and logs nothing; the damaged-file tests expect the
    // opposite of these three lines.
    EXPECT_TRUE(store->CorruptFileMovedTo().empty());
    EXPECT_TRUE(MovedAside().empty());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(SqliteStoreFile, MissingDataFolderIsCreated) {
    const fs::path nested = dir.path() / "a" / "b" / "quorvane";
    // Three levels are missing here, and opening the store creates all of them.
    auto store = SqliteKeyValueStore::OpenInDirectory(nested);
    store->SetInt("Coins", 1);
    EXPECT_TRUE(fs::is_regular_file(nested / SqliteKeyValueStore::FileName));
}

struct UnusableFile {
    const char* name;
    // Puts the unusable content at the given path. It reports trouble through GoogleTest's
    // assertions, so the caller checks for a fatal failure afterwards.
    std::function<void(const fs::path& file)> make;
};

// Builds a real store, then spoils what follows its first 4096 bytes. The header stays valid, so
// the damage cannot be recognised from the start of the file.
void DamagePagesAfterTheFirst(const fs::path& file) {
    {
        SqliteKeyValueStore store(file.string());
        // 300 values of 100 bytes make at least 30000 bytes, comfortably over the 12288 that the
        // check below asks for.
        for (int i = 0; i < 300; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'v'));
    }
    std::string bytes = ReadFile(file);
    ASSERT_GT(bytes.size(), 3u * 4096u);
    // Gives changing bytes and not one repeated value: 0xA5 at 4096, 0xBA at 4097.
    for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
    WriteFile(file, bytes);
}

// The cases go from files that are no database at all to sound databases with the wrong content,
// so checking that SQLite can open the file is not enough.
const UnusableFile kUnusableFiles[] = {
    {"Text", [](const fs::path& f) { WriteFile(f, "this is not a database, just some words\n"); }},
    {"Binary", [](const fs::path& f) { WriteFile(f, std::string(8192, '\x7f') + "\0\1\2"s); }},
    {"SqliteHeaderThenGarbage", [](const fs::path& f) { WriteFile(f, "SQLite format 3\0"s + std::string(5000, '\xee')); }},
    {"DamagedPages", DamagePagesAfterTheFirst},
    {"OtherApplicationsDatabase", [](const fs::path& f) { RawExec(f, "CREATE TABLE notes (id INTEGER, body TEXT); INSERT INTO notes VALUES (1, 'hi');"); }},
    {"OurIdWithBrokenTable", [](const fs::path& f) {
         // Carries the right application id and version 1, but the prefs table has other columns:
         // the id alone must not be taken as proof.
         RawExec(f, "PRAGMA application_id = " + std::to_string(SqliteKeyValueStore::ApplicationId) +
                        "; PRAGMA user_version = 1; CREATE TABLE prefs (name TEXT, number INTEGER, extra);");
     }},
};

class SqliteUnusableFile : public SqliteStoreFile, public ::testing::WithParamInterface<UnusableFile> {};

TEST_P(SqliteUnusableFile, IsSetAsideWithAMessageAndAFreshStoreWorks) {
    GetParam().make(File());
    // A failed ASSERT in a maker returns from that function alone, so the test has to stop itself
    // here.
    if (HasFatalFailure()) return;
    // Read before the store is opened, to compare with the copy that is set aside.
    const std::string original = ReadFile(File());

    auto store = SqliteKeyValueStore::OpenInDirectory(dir.path());

    const auto moved = MovedAside();
    ASSERT_EQ(moved.size(), 1u);
    // The kept copy adds a UTC-style stamp to the name: eight digits, T, six digits, Z.
    EXPECT_TRUE(std::regex_match(moved[0].filename().string(),
                                 std::regex(R"(profile\.sqlite3\.corrupt-\d{8}T\d{6}Z)")))
        << moved[0];
    EXPECT_EQ(fs::path(store->CorruptFileMovedTo()), moved[0]);
    EXPECT_EQ(ReadFile(moved[0]), original) << "the old file is kept exactly as it was found";

    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, LogLevel::Warning);
    EXPECT_NE(log.lines[0].text.find(moved[0].string()), std::string::npos) << log.lines[0].text;

    // The file with damaged pages held key1; the fresh store starts empty and takes nothing over
    // from it.
    EXPECT_FALSE(store->HasKey("key1"));
    store->SetInt("Coins", 25);
    store->SetString("PlayerCharacter", "1\0"s);
    // Closes the fresh store, so the next opening judges the file it wrote.
    store.reset();

    auto reopened = SqliteKeyValueStore::OpenInDirectory(dir.path());
    EXPECT_EQ(reopened->FindInt("Coins"), 25);
    EXPECT_EQ(reopened->FindString("PlayerCharacter"), "1\0"s);
    EXPECT_EQ(MovedAside().size(), 1u) << "the fresh store is not set aside again";
    EXPECT_EQ(IntegrityCheck(File()), "ok");
}

INSTANTIATE_TEST_SUITE_P(Cases, SqliteUnusableFile, ::testing::ValuesIn(kUnusableFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteStoreFile, EachDamagedFileKeepsItsOwnName) {
    // Two damaged files within one second must not overwrite each other's kept copy.
    fs::path first, second;
    WriteFile(File(), "garbage one");
    // The constructor itself sets the file aside. The temporary store is gone at the end of the
    // line, which leaves a fresh file for the next WriteFile to overwrite with garbage.
    first = SqliteKeyValueStore(File().string()).CorruptFileMovedTo();
    WriteFile(File(), "garbage two");
    second = SqliteKeyValueStore(File().string()).CorruptFileMovedTo();
    EXPECT_NE(first, second);
    EXPECT_EQ(ReadFile(first), "garbage one");
    EXPECT_EQ(ReadFile(second), "garbage two");
    EXPECT_EQ(MovedAside().size(), 2u);
}

TEST_F(SqliteStoreFile, NewerFormatIsLeftAloneAndReported) {
    {
        SqliteKeyValueStore store(File().string());
        store.SetInt("Coins", 900);
    }
    // Only the version number changes; the file is otherwise a good store, which separates "too
    // new" from "damaged".
    RawExec(File(), "PRAGMA user_version = 99");
    // Written as try and catch because the message is checked too: it has to name the file.
    try {
        SqliteKeyValueStore store(File().string());
        FAIL() << "opened a store of a newer format";
    } catch (const StoreError& error) {
        EXPECT_NE(std::string(error.what()).find(File().string()), std::string::npos) << error.what();
    }
    EXPECT_TRUE(MovedAside().empty()) << "a later game version's profile is not ours to discard";
}

// A writer killed without warning keeps every write that had returned, and the file stays sound.
TEST_F(SqliteStoreFile, KilledWriterLosesNothingAlreadyWritten) {
    // The child sends the number of each finished round through this pipe, so the parent knows
    // which writes had returned before the kill.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With its own reading end closed, the child's write fails once the parent is gone;
        // SIGPIPE is ignored so that this comes back as an error and the child leaves quietly.
        close(pipeFds[0]);
        signal(SIGPIPE, SIG_IGN);
        try {
            SqliteKeyValueStore store(File().string());
            for (int i = 1; i < 10000000; ++i) {
                store.SetInt("counter", i);
                store.SetString("counter_text", std::to_string(i) + "\0"s);
                // Sent after both writes have returned. A reported number i therefore means that
                // counter and counter_text were both stored with i.
                if (write(pipeFds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(0);
            }
        } catch (...) {
            // Leaves by _exit, so that the forked copy runs neither the parent's destructors nor
            // the rest of the test program.
            _exit(3);
        }
        _exit(0);
    }
    // The parent must drop its writing end: while it stayed open, the reads after the child's
    // death would wait for ever and not see the end of the pipe.
    close(pipeFds[1]);

    // Reads one whole int, going on after a partial read. False means the end of the pipe or an
    // error.
    auto readReport = [&](int& value) {
        std::size_t got = 0;
        char* out = reinterpret_cast<char*>(&value);
        while (got < sizeof value) {
            const ssize_t n = read(pipeFds[0], out + got, sizeof value - got);
            if (n <= 0) return false;
            got += static_cast<std::size_t>(n);
        }
        return true;
    };
    int last = 0;
    int value = 0;
    while (last < 150 && readReport(value)) last = value;
    // Sent after 150 reports, while the child is in the middle of its rounds. SIGKILL cannot be
    // caught, so nothing in the child gets to tidy up.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    while (readReport(value)) last = value;  // reports already in the pipe when the kill landed
    close(pipeFds[0]);
    // If the child had ended by itself, no write would have been cut short and the checks below
    // would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped on its own, status " << status;
    ASSERT_GE(last, 150);

    EXPECT_EQ(IntegrityCheck(File()), "ok");
    SqliteKeyValueStore store(File().string());
    EXPECT_TRUE(store.CorruptFileMovedTo().empty());
    const auto counter = store.FindInt("counter");
    ASSERT_TRUE(counter.has_value());
    // The child may have made one more write than it lived to report.
    EXPECT_TRUE(*counter == last || *counter == last + 1) << "stored " << *counter << ", last reported " << last;
    // The text is written after the number, so it may be one round behind. With 150 as the last
    // report, the counter may be 151 while the text still says 150.
    const auto text = store.FindString("counter_text");
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(*text == std::to_string(last) + "\0"s || *text == std::to_string(last + 1) + "\0"s ||
                *text == std::to_string(*counter) + "\0"s)
        << testing::PrintToString(*text);
}

TEST_F(SqliteStoreFile, UnwritableDataFolderIsAClearError) {
    const fs::path blocker = dir.path() / "blocker";
    WriteFile(blocker, "a file where a folder should be");
    // A file stands in the way, once as the data folder itself and once as its parent.
    const fs::path cases[] = {blocker, blocker / "quorvane"};
    for (const fs::path& dataDir : cases) {
        SCOPED_TRACE(dataDir.string());
        try {
            SqliteKeyValueStore::OpenInDirectory(dataDir);
            ADD_FAILURE() << "opened a store in " << dataDir;
        } catch (const StoreError& error) {
            EXPECT_NE(std::string(error.what()).find(dataDir.string()), std::string::npos) << error.what();
        }
    }
    // The failed openings must leave the file in the way as it was.
    EXPECT_EQ(ReadFile(blocker), "a file where a folder should be");
}

TEST_F(SqliteStoreFile, ReadOnlyDataFolderIsAClearError) {
    if (geteuid() == 0) GTEST_SKIP() << "permission bits do not bind root";
    const fs::path readOnly = dir.path() / "readonly";
    fs::create_directory(readOnly);
    // The folder can be entered and listed, but no file can be created in it.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    try {
        SqliteKeyValueStore::OpenInDirectory(readOnly);
        ADD_FAILURE() << "opened a store in a read-only folder";
    } catch (const StoreError& error) {
        EXPECT_NE(std::string(error.what()).find(readOnly.string()), std::string::npos) << error.what();
    }
    // Gives the owner full rights again, so that the folder can be removed.
    fs::permissions(readOnly, fs::perms::owner_all);
}

// ---------------------------------------------------------------------------------------------
// PlayerPrefs: the game's view of the store.

// A store whose disk has gone away: every call fails.
class FailingStore final : public IKeyValueStore {
public:
    // The fixed message lets a test find the cause again in the logged line.
    bool HasKey(std::string_view) override { throw StoreError("disk gone"); }
    std::optional<int> FindInt(std::string_view) override { throw StoreError("disk gone"); }
    std::optional<std::string> FindString(std::string_view) override { throw StoreError("disk gone"); }
    void SetInt(std::string_view, int) override { throw StoreError("disk gone"); }
    void SetString(std::string_view, std::string_view) override { throw StoreError("disk gone"); }
    void DeleteKey(std::string_view) override { throw StoreError("disk gone"); }
    void DeleteAll() override { throw StoreError("disk gone"); }
};

class PlayerPrefsFacade : public ::testing::Test {
protected:
    // One accepted write as the observer saw it: the member for the type that was written is
    // filled, the other stays empty.
    struct Write {
        std::string key;
        std::optional<int> intValue;
        std::optional<std::string> stringValue;
    };
    void SetUp() override {
        PlayerPrefs::Install(std::make_unique<SqliteKeyValueStore>(SqliteKeyValueStore::InMemory));
        // The observer gets one null pointer and one set pointer per write. The values are copied,
        // because the record outlives the call.
        PlayerPrefs::SetWriteObserver([this](std::string_view key, const int* i, const std::string* s) {
            writes.push_back({std::string(key), i ? std::optional<int>(*i) : std::nullopt,
                              s ? std::optional<std::string>(*s) : std::nullopt});
        });
    }
    void TearDown() override {
        // The observer refers to this fixture, so it is taken out before the fixture goes.
        PlayerPrefs::SetWriteObserver(nullptr);
        PlayerPrefs::Install(nullptr);
    }
    std::vector<Write> writes;
    LogCapture log;
};

TEST_F(PlayerPrefsFacade, AbsentOrWrongTypeReadsTheDefault) {
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetString("PlayerCharacter"), "");
    EXPECT_EQ(PlayerPrefs::GetString("PlayerCharacter", "x"), "x");

    PlayerPrefs::SetString("Coins", "lots");
    PlayerPrefs::SetInt("PlayerCharacter", 3);
    // Both keys exist with the other type, and the caller's default comes back as it does for an
    // absent key.
    EXPECT_EQ(PlayerPrefs::GetInt("Coins", -5), -5);
    EXPECT_EQ(PlayerPrefs::GetString("PlayerCharacter", "dflt"), "dflt");
    EXPECT_TRUE(PlayerPrefs::HasKey("Coins"));
}

TEST_F(PlayerPrefsFacade, ObserverSeesEachWriteAfterItIsStored) {
    // Replaces the observer from SetUp, so each write is recorded once.
    PlayerPrefs::SetWriteObserver([this](std::string_view key, const int* i, const std::string* s) {
        // Called after the write: the store already answers the new value.
        if (i) {
            EXPECT_EQ(PlayerPrefs::GetInt(key, -1), *i);
        }
        if (s) {
            EXPECT_EQ(PlayerPrefs::GetString(key, "?"), *s);
        }
        writes.push_back({std::string(key), i ? std::optional<int>(*i) : std::nullopt,
                          s ? std::optional<std::string>(*s) : std::nullopt});
    });
    PlayerPrefs::SetInt("GameMusic", 1);
    PlayerPrefs::SetString("PlayerCharacter", "1\0\0"s);
    PlayerPrefs::DeleteKey("GameMusic");

    // Three calls, two records: a deletion is not reported to the observer.
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].key, "GameMusic");
    EXPECT_EQ(writes[0].intValue, 1);
    EXPECT_EQ(writes[0].stringValue, std::nullopt);
    EXPECT_EQ(writes[1].key, "PlayerCharacter");
    EXPECT_EQ(writes[1].intValue, std::nullopt);
    EXPECT_EQ(writes[1].stringValue, "1\0\0"s);
}

TEST_F(PlayerPrefsFacade, UnreadableStoreAnswersDefaultsAndLogs) {
    PlayerPrefs::Install(std::make_unique<FailingStore>());
    EXPECT_EQ(PlayerPrefs::GetInt("Coins", 3), 3);
    EXPECT_EQ(PlayerPrefs::GetString("PlayerCharacter", "d"), "d");
    EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));
    // One error line for each of the three calls, which still answer: a failed read does not reach
    // the caller as an exception.
    ASSERT_EQ(log.lines.size(), 3u);
    for (const auto& line : log.lines) {
        EXPECT_EQ(line.level, LogLevel::Error);
        EXPECT_NE(line.text.find("disk gone"), std::string::npos) << line.text;
    }
    EXPECT_NE(log.lines[0].text.find("Coins"), std::string::npos) << log.lines[0].text;
}

using storetest::RefusingStore;

class PlayerPrefsRefused : public PlayerPrefsFacade, public ::testing::WithParamInterface<StoreFailure> {
protected:
    void SetUp() override {
        // The base installs a SQLite store and the observer; the refusing store then takes that
        // store's place, and the observer stays.
        PlayerPrefsFacade::SetUp();
        auto owned = std::make_unique<RefusingStore>();
        // Borrowed from the store that PlayerPrefs owns from the next line on; good until another
        // store is installed.
        store = owned.get();
        PlayerPrefs::Install(std::move(owned));
    }
    RefusingStore* store = nullptr;
};

TEST_P(PlayerPrefsRefused, WritesAreKeptReadBackAndLandTogetherOnceTheStoreTakesThem) {
    // Stored while writes are still taken, so the store has an old value, 5, to be told apart from
    // the kept ones.
    PlayerPrefs::SetInt("Coins", 5);
    store->refusal = GetParam();

    PlayerPrefs::SetInt("Coins", 7);
    PlayerPrefs::SetString("PlayerCharacter", "1\0"s);
    PlayerPrefs::SetInt("Coins", 9);
    PlayerPrefs::SetInt("FreeCoin", 1);
    // Four writes were refused, but two were to Coins, so three keys wait: Coins with 9,
    // PlayerCharacter and FreeCoin.
    EXPECT_EQ(PlayerPrefs::PendingWriteCount(), 3u) << "a key waits once, with its last value";
    EXPECT_EQ(PlayerPrefs::SaveProblem(), GetParam());
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 9) << "reads see the kept writes";
    EXPECT_EQ(PlayerPrefs::GetString("PlayerCharacter"), "1\0"s);
    EXPECT_TRUE(PlayerPrefs::HasKey("FreeCoin"));
    EXPECT_EQ(store->FindInt("Coins"), 5);
    EXPECT_EQ(writes.size(), 5u) << "every accepted write is reported once, when accepted";

    EXPECT_FALSE(PlayerPrefs::RetryPendingWrites());
    EXPECT_FALSE(PlayerPrefs::RetryPendingWrites());
    EXPECT_EQ(log.lines.size(), 1u) << "one line when saving stops, none per retry";

    store->refusal.reset();
    EXPECT_TRUE(PlayerPrefs::RetryPendingWrites());
    // The refused retries are not counted, because the store throws before it raises the count.
    EXPECT_EQ(store->batches, 1) << "the kept writes land in one batch";
    // The first Coins is the direct write of 5. The second is the kept one, in the place of its
    // first refusal but with the value 9.
    EXPECT_EQ(store->landed, (std::vector<std::string>{"Coins", "Coins", "PlayerCharacter", "FreeCoin"}));
    EXPECT_EQ(store->FindInt("Coins"), 9);
    EXPECT_EQ(store->FindString("PlayerCharacter"), "1\0"s);
    EXPECT_EQ(PlayerPrefs::PendingWriteCount(), 0u);
    EXPECT_EQ(PlayerPrefs::SaveProblem(), std::nullopt);

    PlayerPrefs::SetInt("Coins", 10);
    EXPECT_EQ(store->FindInt("Coins"), 10) << "with nothing waiting, a write goes straight to the store";
}

TEST_P(PlayerPrefsRefused, AWriteBehindKeptOnesWaitsItsTurnEvenWhenTheStoreWouldTakeIt) {
    store->refusal = GetParam();
    PlayerPrefs::SetInt("Coins", 1);
    // The store would take writes again, yet Coins is still waiting. The next write must queue
    // behind it, or the order on disk would differ from the order of the calls.
    store->refusal.reset();
    PlayerPrefs::SetInt("Score_best", 4);
    EXPECT_FALSE(store->HasKey("Score_best")) << "it would land before the older write";
    EXPECT_TRUE(PlayerPrefs::RetryPendingWrites());
    EXPECT_EQ(store->landed, (std::vector<std::string>{"Coins", "Score_best"}));
}

TEST_P(PlayerPrefsRefused, TheLastChanceWaitsOnlyForALockAndKeepsWhatItCouldNotSave) {
    store->refusal = GetParam();
    PlayerPrefs::SetInt("Coins", 503);
    PlayerPrefs::SetInt("Score_best", 7);
    int told = 0;
    // The store goes on refusing, so the call returns false in both cases. With a lock it waits,
    // for at most the 120 ms given, and calls the function once; with a full disk it gives up
    // without calling it.
    EXPECT_FALSE(PlayerPrefs::SaveBeforeExit(std::chrono::milliseconds(120), [&] { ++told; }));
    // A lock may go within the wait; a full disk is not waited for.
    EXPECT_EQ(told, GetParam() == StoreFailure::Locked ? 1 : 0) << "told once, before the first wait";
    ASSERT_EQ(PlayerPrefs::PendingWrites().size(), 2u) << "what was not saved is still there to be named";
    EXPECT_EQ(PlayerPrefs::PendingWrites()[0].key, "Coins");
    EXPECT_EQ(PlayerPrefs::PendingWrites()[0].intValue, 503);

    store->refusal.reset();
    // The kept writes survived the failed attempt, so a second call can still save them.
    EXPECT_TRUE(PlayerPrefs::SaveBeforeExit(std::chrono::milliseconds(120), [&] { ++told; }));
    EXPECT_EQ(store->FindInt("Coins"), 503);
    EXPECT_TRUE(PlayerPrefs::PendingWrites().empty());
}

TEST_P(PlayerPrefsRefused, ARefusedPurchaseIsUndoneAndNeverStoredLater) {
    PlayerPrefs::SetInt("Coins", 100);
    store->refusal = GetParam();

    PlayerPrefs::BeginPurchase();
    // Held back until the commit: reads show 40 already, while the store and the observer still
    // know 100.
    PlayerPrefs::SetInt("Coins", 40);
    PlayerPrefs::SetString("PlayerCharacter", "11"s);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 40) << "the purchase reads its own writes";
    EXPECT_FALSE(PlayerPrefs::CommitPurchase());

    // The failed commit drops the purchase as a whole. Coins falls back to 100, and the character
    // is absent again, not empty.
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 100);
    EXPECT_FALSE(PlayerPrefs::HasKey("PlayerCharacter"));
    EXPECT_EQ(PlayerPrefs::SaveProblem(), GetParam()) << "the player is told saving is held back";
    EXPECT_TRUE(writes.size() == 1u) << "the purchase's writes are not reported";

    store->refusal.reset();
    // Nothing is waiting, but the retry still has a task: it finds out that the store works and
    // clears the reported problem.
    EXPECT_TRUE(PlayerPrefs::RetryPendingWrites());
    EXPECT_EQ(PlayerPrefs::SaveProblem(), std::nullopt) << "the retry found the store working again";
    EXPECT_EQ(store->FindInt("Coins"), 100);
    EXPECT_FALSE(store->HasKey("PlayerCharacter"));
}

INSTANTIATE_TEST_SUITE_P(Failures, PlayerPrefsRefused, ::testing::Values(StoreFailure::DiskFull, StoreFailure::Locked),
                         [](const auto& info) { return info.param == StoreFailure::DiskFull ? "DiskFull" : "Locked"; });

TEST_F(PlayerPrefsFacade, APurchaseLandsWithWhatWaitedBeforeItInOneBatch) {
    auto owned = std::make_unique<RefusingStore>();
    RefusingStore* store = owned.get();
    PlayerPrefs::Install(std::move(owned));
    store->refusal = StoreFailure::Locked;
    PlayerPrefs::SetInt("Coins", 100);
    // Lifted without a retry, so the 100 is still waiting when the purchase begins.
    store->refusal.reset();

    PlayerPrefs::BeginPurchase();
    PlayerPrefs::SetString("PlayerCharacter", "11"s);
    PlayerPrefs::SetInt("Coins", 60);
    EXPECT_TRUE(PlayerPrefs::CommitPurchase());

    // Coins at 100, the character and Coins at 60 reach the store together, so the older write
    // cannot land without the purchase or after it.
    EXPECT_EQ(store->batches, 1);
    EXPECT_EQ(store->FindInt("Coins"), 60);
    EXPECT_EQ(store->FindString("PlayerCharacter"), "11"s);
    // The kept write was reported when it was accepted; the purchase's two follow at the commit.
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[1].key, "PlayerCharacter") << "reported when it commits, in its order";
    EXPECT_EQ(writes[2].intValue, 60);
}

TEST_F(PlayerPrefsFacade, UseWithoutAStoreIsAProgrammingError) {
    PlayerPrefs::Install(nullptr);
    EXPECT_FALSE(PlayerPrefs::IsInstalled());
    // Unlike a store that fails, a missing one gives no default: the call throws std::logic_error,
    // for reads and writes alike.
    EXPECT_THROW(PlayerPrefs::GetInt("Coins"), std::logic_error);
    EXPECT_THROW(PlayerPrefs::SetInt("Coins", 1), std::logic_error);
}

} // namespace
