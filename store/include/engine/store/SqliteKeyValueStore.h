#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/store/KeyValueStore.h"
#include "engine/store/ProfileLock.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The player's profile on disk: one SQLite database, one table.
//
//   CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID
//
// The value column has no declared type, so SQLite keeps each value as it was bound: an int is an
// INTEGER, a string is a BLOB bound with its byte count and read back with sqlite3_column_bytes,
// which is what lets an embedded U+0000 (the locked-character filler) survive. The file carries our
// application id and a format version, so a database made by anything else is recognised as foreign.
//
// Every write is its own transaction (a WriteBatch is one for all of its writes), committed with
// synchronous=FULL in WAL mode before the call returns: a process killed at any point keeps every
// write that had returned.
//
// The log cannot eat the disk: it is checkpointed every WalAutoCheckpointPages pages and cut back to
// JournalSizeLimit bytes, and a write the full disk refuses is followed by a checkpoint that empties
// the log (a batch then tries once more), so the room the log held is the room the next write gets.
// While the game runs a write waits at most BusyTimeoutMs for another program's lock, then fails as
// StoreFailure::Locked; PlayerPrefs keeps it and tries again on a later frame. Those retries do not
// wait at all, until one gets in.
//
// OpenInDirectory takes the profile's lock (ProfileLock) first: one game per data dir.
//
// A file that does not open as a store (not a database, corrupt, foreign or broken schema) is
// renamed aside to "<file>.corrupt-<UTC timestamp>" with a log line naming the new name, and a
// fresh store is made in its place. Anything else that keeps the store from working (a folder or
// file that cannot be written, a lock held by another process, a full disk) is a StoreError.
// A disk too full for the log's index is not: an existing store then opens with the file held for
// this connection alone and its writes refused as DiskFull until there is room, which PlayerPrefs
// keeps and retries as it does when the disk fills during play.
//
// Main thread only; the connection is not shared.
class SqliteKeyValueStore final : public IKeyValueStore {
public:
    static constexpr const char* FileName = "profile.sqlite3";
    static constexpr const char* InMemory = ":memory:";
    // Written into the database header ("QRVN"); a file without it is not one of ours.
    static constexpr int ApplicationId = 0x5152564E;
    static constexpr int FormatVersion = 1;
    static constexpr int WalAutoCheckpointPages = 64;
    static constexpr int JournalSizeLimit = 256 * 1024;
    // Opening may wait for another program's lock; no frame is running yet.
    static constexpr int OpenBusyTimeoutMs = 5000;
    static constexpr int BusyTimeoutMs = 10;

    // Opens <dataDir>/profile.sqlite3, creating the folder when it is missing. Throws StoreError
    // naming the folder when it cannot be created or written, ProfileInUseError when another game
    // has the profile.
    static std::unique_ptr<SqliteKeyValueStore> OpenInDirectory(const std::filesystem::path& dataDir);

    // Opens the store file at path (created when missing), or a store in memory for ":memory:".
    explicit SqliteKeyValueStore(const std::string& path);
    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    const std::string& Path() const { return _path; }
    // Whether the store was opened on a disk too full for its log's index (see OpenOrHoldBack).
    bool LogIndexInMemory() const { return _logIndexInMemory; }
    // Where an unusable file found at Path() was moved while opening; empty when none was.
    const std::string& CorruptFileMovedTo() const { return _movedTo; }

    bool HasKey(std::string_view key) override;
    std::optional<int> FindInt(std::string_view key) override;
    std::optional<std::string> FindString(std::string_view key) override;
    void SetInt(std::string_view key, int value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    void WriteBatch(std::span<const StoreWrite> writes) override;

    // Copies the log into the file and empties it; false when that could not be done now.
    bool Checkpoint();

private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    void Open();
    void OpenOrHoldBack();
    void OpenOnce();
    void CloseConnection();
    void CreateOrCheckSchema();
    Statement Prepare(const char* sql);
    void PrepareStatements();
    void RunWrite(sqlite3_stmt* statement, std::string_view key, const char* what);
    void Write(const StoreWrite& write);
    void WriteBatchOnce(std::span<const StoreWrite> writes);
    [[noreturn]] void Fail(int rc, const std::string& what);
    void WriteLanded();

    std::string _path;
    std::string _movedTo;
    sqlite3* _db = nullptr;
    // Prepared once, reset after every use so no statement keeps a read transaction open.
    Statement _select;
    Statement _upsert;
    Statement _delete;
    Statement _deleteAll;
    Statement _begin;
    Statement _commit;
    Statement _rollback;
    std::unique_ptr<ProfileLock> _lock;
    // Set while another program's lock keeps refusing us: then no write waits for it at all.
    bool _waitless = false;
    // Opened on a disk too full for the log's index: the connection holds the file for itself.
    bool _logIndexInMemory = false;
};

} // namespace engine
