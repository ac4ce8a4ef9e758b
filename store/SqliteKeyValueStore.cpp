#include "engine/store/SqliteKeyValueStore.h"

#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

#include "engine/log/Log.h"
#include "engine/store/StoreError.h"

namespace engine {
namespace {

// Raised while opening when the file is there but is not a store we can use; it is then set aside.
class NotAStore : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

StoreFailure Classify(sqlite3* db, int rc) {
    switch (rc & 0xff) {
        case SQLITE_FULL: return StoreFailure::DiskFull;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return StoreFailure::Locked;
        case SQLITE_IOERR: {
            const int error = sqlite3_system_errno(db);
            return error == ENOSPC || error == EDQUOT ? StoreFailure::DiskFull : StoreFailure::Other;
        }
        default: return StoreFailure::Other;
    }
}


std::vector<std::string> Query(sqlite3* db, const std::string& path, const char* sql);

bool MeansNotAStore(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Puts a statement back to its unbound, not-running state, so it holds no lock between calls.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* statement) : _statement(statement) {}
    ~ResetOnExit() {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* _statement;
};

// While opening, a lock another program holds is waited for up to OpenBusyTimeoutMs, as a busy
// timeout would; but a start-up that stands still says what it waits for, once it is more than a blink.
struct OpenWait {
    static constexpr std::chrono::milliseconds Step{10};
    static constexpr std::chrono::milliseconds Quiet{200};
    const std::string& path;
    std::chrono::milliseconds elapsed{0};
    bool announced = false;

    static int Handle(void* context, int calls) {
        auto& wait = *static_cast<OpenWait*>(context);
        if (calls == 0) wait.elapsed = std::chrono::milliseconds(0);
        if (wait.elapsed >= std::chrono::milliseconds(SqliteKeyValueStore::OpenBusyTimeoutMs)) return 0;
        if (!wait.announced && wait.elapsed >= Quiet) {
            wait.announced = true;
            Log::Warning(fmt::format("profile store '{}' is locked by another program (a backup or sync tool?); waiting up to {} s for it",
                                     wait.path, SqliteKeyValueStore::OpenBusyTimeoutMs / 1000));
        }
        std::this_thread::sleep_for(Step);
        wait.elapsed += Step;
        return 1;
    }
};

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Renames the unusable file (with its journal or log, which belong to it and would otherwise be
// replayed into the fresh store) to "<path>.corrupt-<UTC timestamp>"; answers the new name.
std::string MoveAside(const std::string& path) {
    namespace fs = std::filesystem;
    const std::string base = path + ".corrupt-" + UtcStamp();
    std::string target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n) target = fmt::format("{}-{}", base, n);
    fs::rename(path, target, ec);
    if (ec) throw StoreError(fmt::format("cannot move the unusable profile store '{}' aside to '{}': {}", path, target, ec.message()));
    for (const char* suffix : {"-wal", "-journal"}) {
        const std::string side = path + suffix;
        if (!fs::exists(side, ec)) continue;
        fs::rename(side, target + suffix, ec);
        if (ec && !fs::remove(side, ec))
            throw StoreError(fmt::format("cannot move '{}' aside: {}", side, ec.message()));
    }
    fs::remove(path + "-shm", ec);  // only an index of the log: rebuilt on demand
    return target;
}

// Fails early, and naming the folder, rather than on the first save deep inside the game.
void CheckWritable(const std::filesystem::path& dir) {
    std::string probe = (dir / ".write-probe-XXXXXX").string();
    const int fd = mkstemp(probe.data());
    if (fd < 0) {
        const int error = errno;
        throw StoreError(fmt::format("the data directory '{}' is not writable: {}", dir.string(), std::strerror(error)));
    }
    close(fd);
    unlink(probe.c_str());
}

// SQLite will not open its log, its log's index or its journal through a symbolic link (another
// user's, in a shared folder, would have it write over any file of the player's); say so plainly,
// where SQLite would only say "unable to open database file".
void RefuseLinkedSideFiles(const std::filesystem::path& real) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const fs::path side = real.string() + suffix;
        const fs::file_status status = fs::symlink_status(side, ec);
        if (ec || status.type() == fs::file_type::not_found || status.type() == fs::file_type::regular) continue;
        throw StoreError(fmt::format("'{}' is {}; the game does not write through it (remove it)", side.string(),
                                     status.type() == fs::file_type::symlink ? "a symbolic link" : "not a regular file"));
    }
}

} // namespace

void SqliteKeyValueStore::StatementDeleter::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::OpenInDirectory(const std::filesystem::path& dataDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dataDir, ec)) {
        fs::create_directories(dataDir, ec);
        if (ec || !fs::is_directory(dataDir))
            throw StoreError(fmt::format("cannot create the data directory '{}': {}", dataDir.string(),
                                         ec ? ec.message() : std::string("a file of that name is in the way")));
    }
    CheckWritable(dataDir);
    const fs::path file = dataDir / FileName;
    const fs::path real = ProfileLock::RealPath(file);
    auto lock = ProfileLock::Acquire(dataDir, real.parent_path());
    RefuseLinkedSideFiles(real);
    auto store = std::make_unique<SqliteKeyValueStore>((dataDir / FileName).string());
    store->_lock = std::move(lock);
    return store;
}

SqliteKeyValueStore::SqliteKeyValueStore(const std::string& path) : _path(path) {
    try {
        Open();
    } catch (...) {
        CloseConnection();
        throw;
    }
}

SqliteKeyValueStore::~SqliteKeyValueStore() { CloseConnection(); }

void SqliteKeyValueStore::CloseConnection() {
    _select.reset();
    _upsert.reset();
    _delete.reset();
    _deleteAll.reset();
    _begin.reset();
    _commit.reset();
    _rollback.reset();
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
}

void SqliteKeyValueStore::Open() {
    try {
        OpenOrHoldBack();
        return;
    } catch (const NotAStore& e) {
        CloseConnection();
        if (_path == InMemory) throw StoreError(fmt::format("in-memory profile store: {}", e.what()));
        _movedTo = MoveAside(_path);
        Log::Warning(fmt::format("profile store '{}' is not usable ({}); moved it to '{}' and started a fresh one",
                                 _path, e.what(), _movedTo));
    }
    try {
        OpenOrHoldBack();
    } catch (const NotAStore& e) {
        throw StoreError(fmt::format("cannot make a fresh profile store at '{}': {}", _path, e.what()));
    }
}

namespace {

std::string FreeSpaceOf(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    struct statvfs info {};
    if (::statvfs(folder.empty() ? "." : folder.c_str(), &info) != 0) return "?";
    return fmt::format("{} KiB", static_cast<unsigned long long>(info.f_bavail) * info.f_frsize / 1024);
}

} // namespace

void SqliteKeyValueStore::OpenOrHoldBack() {
    try {
        OpenOnce();
        return;
    } catch (const StoreError& e) {
        if (e.failure() != StoreFailure::DiskFull || _path == InMemory || _logIndexInMemory) throw;
    }
    // A disk too full for the log's index (it takes 32 KiB): with the connection holding the file for
    // itself, SQLite keeps that index in memory, so the store reads as ever and its writes are held
    // back, as on any full disk, until there is room again.
    CloseConnection();
    _logIndexInMemory = true;
    try {
        OpenOnce();
    } catch (const StoreError& e) {
        if (e.failure() != StoreFailure::DiskFull) throw;
        throw StoreError(fmt::format("the disk holding the profile store '{}' is full ({} free); free some space there "
                                     "(1 MiB is plenty) and start the game again: {}",
                                     _path, FreeSpaceOf(_path), e.what()),
                         StoreFailure::DiskFull);
    }
    Log::Warning(fmt::format("the disk holding the profile store '{}' is full ({} free): the game plays on, and saves "
                             "as soon as there is room; free some space there (1 MiB is plenty). Until the game "
                             "ends, no other program can read the profile.",
                             _path, FreeSpaceOf(_path)));
}

void SqliteKeyValueStore::OpenOnce() {
    CloseConnection();
    const int rc = sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        if (MeansNotAStore(rc)) throw NotAStore(message);
        throw StoreError(fmt::format("cannot open the profile store '{}': {}", _path, message));
    }
    sqlite3_extended_result_codes(_db, 1);
    OpenWait wait{_path};
    sqlite3_busy_handler(_db, &OpenWait::Handle, &wait);
    try {
        if (_logIndexInMemory) Query(_db, _path, "PRAGMA locking_mode = EXCLUSIVE");
        if (sqlite3_db_readonly(_db, "main") == 1)
            throw StoreError(fmt::format("the profile store '{}' is read-only", _path));
        CreateOrCheckSchema();
        PrepareStatements();
        // A log left oversized by an earlier run (or by an older game) gives its room back now.
        Checkpoint();
    } catch (...) {
        sqlite3_busy_handler(_db, nullptr, nullptr);
        throw;
    }
    // This replaces the handler, whose state ends here.
    sqlite3_busy_timeout(_db, BusyTimeoutMs);
    if (wait.announced)
        Log::Warning(fmt::format("profile store '{}': {}", _path,
                                 wait.elapsed >= std::chrono::milliseconds(OpenBusyTimeoutMs)
                                     ? "still locked; the game plays on and keeps its changes until the lock goes"
                                     : "the lock went; starting"));
}

namespace {

// Runs one statement and collects the first column of every row as text. Errors name the statement's
// purpose; a corrupt or foreign file shows up here as NotAStore.
std::vector<std::string> Query(sqlite3* db, const std::string& path, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    std::vector<std::string> rows;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(statement.get());
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement.get(), 0);
            rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
    }
    if (rc != SQLITE_DONE) {
        if (MeansNotAStore(rc)) throw NotAStore(sqlite3_errmsg(db));
        throw StoreError(fmt::format("profile store '{}': {}", path, sqlite3_errmsg(db)), Classify(db, rc));
    }
    return rows;
}

long long QueryNumber(sqlite3* db, const std::string& path, const char* sql) {
    auto rows = Query(db, path, sql);
    return rows.empty() ? 0 : std::strtoll(rows.front().c_str(), nullptr, 10);
}

} // namespace

void SqliteKeyValueStore::CreateOrCheckSchema() {
    // Read-only checks first: a foreign database is set aside exactly as it was found.
    const long long applicationId = QueryNumber(_db, _path, "PRAGMA application_id");
    const long long version = QueryNumber(_db, _path, "PRAGMA user_version");
    const long long objects = QueryNumber(_db, _path, "SELECT count(*) FROM sqlite_schema");

    if (applicationId == 0 && version == 0 && objects == 0) {
        // IMMEDIATE so that two copies of the game starting at once do not both lay out the file.
        char* error = nullptr;
        const std::string create = fmt::format(
            "BEGIN IMMEDIATE;"
            "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
            "PRAGMA application_id = {};"
            "PRAGMA user_version = {};"
            "COMMIT;",
            ApplicationId, FormatVersion);
        const int rc = sqlite3_exec(_db, create.c_str(), nullptr, nullptr, &error);
        std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        if (rc != SQLITE_OK) {
            sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
            if (MeansNotAStore(rc)) throw NotAStore(message);
            throw StoreError(fmt::format("cannot create the profile store '{}': {}", _path, message), Classify(_db, rc));
        }
    } else if (applicationId != ApplicationId) {
        throw NotAStore(fmt::format("a database of another application (id {:#x})", applicationId));
    } else if (version > FormatVersion) {
        // A later version of the game wrote it: keep it for that version rather than wipe it.
        throw StoreError(fmt::format("the profile store '{}' has format {}, newer than this game's {}", _path,
                                     version, FormatVersion));
    } else if (version != FormatVersion) {
        throw NotAStore(fmt::format("unknown format version {}", version));
    }

    const auto check = Query(_db, _path, "PRAGMA quick_check");
    if (check.size() != 1 || check.front() != "ok")
        throw NotAStore(fmt::format("damaged: {}", check.empty() ? std::string("no answer") : check.front()));
    const auto columns = Query(_db, _path, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid");
    if (columns != std::vector<std::string>{"key", "value"}) throw NotAStore("the prefs table is missing or malformed");

    // WAL: a write is one append and one fsync of the log. Where WAL is not available (":memory:",
    // some network file systems) the rollback journal with synchronous=FULL is just as durable.
    Query(_db, _path, "PRAGMA journal_mode = WAL");
    Query(_db, _path, "PRAGMA synchronous = FULL");
    Query(_db, _path, fmt::format("PRAGMA wal_autocheckpoint = {}", WalAutoCheckpointPages).c_str());
    Query(_db, _path, fmt::format("PRAGMA journal_size_limit = {}", JournalSizeLimit).c_str());
}

SqliteKeyValueStore::Statement SqliteKeyValueStore::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        // Our id and version but a statement that does not fit the table: the schema is broken.
        if ((rc & 0xff) == SQLITE_ERROR || MeansNotAStore(rc)) throw NotAStore(sqlite3_errmsg(_db));
        throw StoreError(fmt::format("profile store '{}': {}", _path, sqlite3_errmsg(_db)));
    }
    return Statement(statement);
}

void SqliteKeyValueStore::PrepareStatements() {
    _select = Prepare("SELECT value FROM prefs WHERE key = ?1");
    _upsert = Prepare("INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    _delete = Prepare("DELETE FROM prefs WHERE key = ?1");
    _deleteAll = Prepare("DELETE FROM prefs");
    _begin = Prepare("BEGIN IMMEDIATE");
    _commit = Prepare("COMMIT");
    _rollback = Prepare("ROLLBACK");
}

namespace {

// Texts are bound with their byte count (never NUL-terminated) and without a copy: the statement
// runs and is reset before the caller's buffer can go away. A zero-length value still needs a
// non-null pointer, or SQLite would bind NULL instead of an empty string.
void BindKey(sqlite3_stmt* statement, std::string_view key) {
    const int rc = sqlite3_bind_text64(statement, 1, key.empty() ? "" : key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc != SQLITE_OK) throw StoreError(fmt::format("unusable key '{}': {}", key, sqlite3_errstr(rc)));
}

} // namespace


void SqliteKeyValueStore::Fail(int rc, const std::string& what) {
    const StoreFailure failure = Classify(_db, rc);
    std::string message = fmt::format("cannot {} in the profile store '{}': {}", what, _path, sqlite3_errmsg(_db));
    // The log's room goes back to the disk at once, so the retry finds it (inside a batch, once the
    // batch is rolled back).
    if (failure == StoreFailure::DiskFull && sqlite3_get_autocommit(_db)) Checkpoint();
    // The lock is still held: the retries of later frames ask without waiting, until one gets in.
    if (failure == StoreFailure::Locked && !_waitless) {
        sqlite3_busy_timeout(_db, 0);
        _waitless = true;
    }
    throw StoreError(message, failure);
}

bool SqliteKeyValueStore::Checkpoint() {
    if (!_db) return false;
    return sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK;
}

void SqliteKeyValueStore::RunWrite(sqlite3_stmt* statement, std::string_view key, const char* what) {
    int rc = sqlite3_step(statement);
    // A write of its own that the full disk refused: emptying the log may give it the room it needs.
    if (rc != SQLITE_DONE && Classify(_db, rc) == StoreFailure::DiskFull && sqlite3_get_autocommit(_db) && Checkpoint()) {
        sqlite3_reset(statement);
        rc = sqlite3_step(statement);
    }
    if (rc != SQLITE_DONE) Fail(rc, fmt::format("{} '{}'", what, key));
    // Inside a batch only its commit counts.
    if (sqlite3_get_autocommit(_db)) WriteLanded();
}

void SqliteKeyValueStore::WriteLanded() {
    if (!_waitless) return;
    sqlite3_busy_timeout(_db, BusyTimeoutMs);
    _waitless = false;
}

void SqliteKeyValueStore::Write(const StoreWrite& write) {
    switch (write.kind) {
        case StoreWrite::Kind::Int: SetInt(write.key, write.intValue); return;
        case StoreWrite::Kind::String: SetString(write.key, write.stringValue); return;
        case StoreWrite::Kind::Delete: DeleteKey(write.key); return;
        case StoreWrite::Kind::DeleteAll: DeleteAll(); return;
    }
}

void SqliteKeyValueStore::WriteBatchOnce(std::span<const StoreWrite> writes) {
    {
        ResetOnExit reset(_begin.get());
        const int rc = sqlite3_step(_begin.get());
        if (rc != SQLITE_DONE) Fail(rc, fmt::format("begin a batch of {} write(s)", writes.size()));
    }
    try {
        for (const StoreWrite& write : writes) Write(write);
        ResetOnExit reset(_commit.get());
        const int rc = sqlite3_step(_commit.get());
        if (rc != SQLITE_DONE) Fail(rc, fmt::format("commit a batch of {} write(s)", writes.size()));
        WriteLanded();
    } catch (...) {
        // A failed statement inside a transaction may already have rolled it back; then this is a no-op.
        if (!sqlite3_get_autocommit(_db)) {
            ResetOnExit reset(_rollback.get());
            sqlite3_step(_rollback.get());
        }
        throw;
    }
}

void SqliteKeyValueStore::WriteBatch(std::span<const StoreWrite> writes) {
    if (writes.empty()) return;
    try {
        WriteBatchOnce(writes);
    } catch (const StoreError& error) {
        // The refused write's checkpoint may have emptied the log: that room may be just enough.
        if (error.failure() != StoreFailure::DiskFull || !Checkpoint()) throw;
        WriteBatchOnce(writes);
    }
}

bool SqliteKeyValueStore::HasKey(std::string_view key) {
    sqlite3_stmt* statement = _select.get();
    ResetOnExit reset(statement);
    BindKey(statement, key);
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw StoreError(fmt::format("cannot read '{}' from the profile store '{}': {}", key, _path, sqlite3_errmsg(_db)));
}

std::optional<int> SqliteKeyValueStore::FindInt(std::string_view key) {
    sqlite3_stmt* statement = _select.get();
    ResetOnExit reset(statement);
    BindKey(statement, key);
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW)
        throw StoreError(fmt::format("cannot read '{}' from the profile store '{}': {}", key, _path, sqlite3_errmsg(_db)));
    // A string (or anything a hand edit left there) under an int key reads as absent.
    if (sqlite3_column_type(statement, 0) != SQLITE_INTEGER) return std::nullopt;
    const sqlite3_int64 value = sqlite3_column_int64(statement, 0);
    if (value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<std::string> SqliteKeyValueStore::FindString(std::string_view key) {
    sqlite3_stmt* statement = _select.get();
    ResetOnExit reset(statement);
    BindKey(statement, key);
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW)
        throw StoreError(fmt::format("cannot read '{}' from the profile store '{}': {}", key, _path, sqlite3_errmsg(_db)));
    const int type = sqlite3_column_type(statement, 0);
    if (type != SQLITE_BLOB && type != SQLITE_TEXT) return std::nullopt;
    // Blob first, then its byte count: the length, not a terminator, ends the string.
    const void* bytes = sqlite3_column_blob(statement, 0);
    const int size = sqlite3_column_bytes(statement, 0);
    if (!bytes || size <= 0) return std::string();
    return std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

void SqliteKeyValueStore::SetInt(std::string_view key, int value) {
    sqlite3_stmt* statement = _upsert.get();
    ResetOnExit reset(statement);
    BindKey(statement, key);
    sqlite3_bind_int(statement, 2, value);
    RunWrite(statement, key, "save");
}

void SqliteKeyValueStore::SetString(std::string_view key, std::string_view value) {
    sqlite3_stmt* statement = _upsert.get();
    ResetOnExit reset(statement);
    BindKey(statement, key);
    // Stored as a BLOB with its byte count, so any byte (U+0000 included) comes back as it went in.
    const int rc = sqlite3_bind_blob64(statement, 2, value.empty() ? "" : value.data(), value.size(), SQLITE_STATIC);
    if (rc != SQLITE_OK)
        throw StoreError(fmt::format("cannot save '{}' in the profile store '{}': {}", key, _path, sqlite3_errstr(rc)));
    RunWrite(statement, key, "save");
}

void SqliteKeyValueStore::DeleteKey(std::string_view key) {
    sqlite3_stmt* statement = _delete.get();
    ResetOnExit reset(statement);
    BindKey(statement, key);
    RunWrite(statement, key, "delete");
}

void SqliteKeyValueStore::DeleteAll() {
    sqlite3_stmt* statement = _deleteAll.get();
    ResetOnExit reset(statement);
    RunWrite(statement, "*", "delete");
}

} // namespace engine
