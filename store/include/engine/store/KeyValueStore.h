#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/store/StoreError.h"
#include "engine/store/StoreWrite.h"

namespace engine {

// The persistent key-value store of int and string values: the game's only persistent state.
// Every write is durable before it returns (or throws). A key holds one value of one type; asking for the other
// type answers "absent". Implementations report failures (disk full, I/O error) as StoreError.
class IKeyValueStore {
public:
    virtual ~IKeyValueStore() = default;
    virtual bool HasKey(std::string_view key) = 0;
    virtual std::optional<int> FindInt(std::string_view key) = 0;
    // Strings are byte strings with explicit length: an embedded NUL survives the round trip.
    virtual std::optional<std::string> FindString(std::string_view key) = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // Makes the writes in order, all of them or (when it throws) none: a purse change and what it
    // buys land together. This default makes them one by one, for stores where a single write is
    // already the whole of a change; the stores on disk override it with one transaction.
    virtual void WriteBatch(std::span<const StoreWrite> writes);
};

// The store the game reads and writes, in the shape the game code expects (absent → default).
// Using it before Install is a logic_error.
//
// No write is dropped and none makes the caller wait on a busy or full store. A write goes to the
// store at once when nothing is waiting; a write the store refuses (disk full, lock held by another
// program) is kept, and so is every later one, behind it, until RetryPendingWrites lands them all in
// one batch: the front end's frame calls it, so saving resumes by itself once the store takes writes
// again. Reads see the kept writes. While writes wait, SaveProblem() says why, for the screen.
// A read the store fails answers the default and is logged (engine::Log, error).
class PlayerPrefs {
public:
    // Installs the backing store (SQLite file, or ":memory:" in tests). Not owned elsewhere.
    // Installing nullptr removes the store; writes still waiting get one last try first.
    static void Install(std::unique_ptr<IKeyValueStore> store);
    static IKeyValueStore& Store();
    static bool IsInstalled();

    static bool HasKey(std::string_view key);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Tries to make the waiting writes, all in one batch; true when none is left waiting. Cheap when
    // nothing waits.
    static bool RetryPendingWrites();
    // How many keys have a write waiting (the same key written twice waits once, with its last value).
    static std::size_t PendingWriteCount();
    // Why the waiting writes could not be made; nothing while none waits.
    static std::optional<StoreFailure> SaveProblem();
    // The waiting writes, in the order they will be made.
    static std::span<const StoreWrite> PendingWrites();
    // The last chance before the process ends: tries the waiting writes until they land, waiting up
    // to `wait` while another program holds the store's lock (a full disk is tried once). `waiting`
    // is told once, before the first wait. True when nothing is left waiting.
    static bool SaveBeforeExit(std::chrono::milliseconds wait, const std::function<void()>& waiting);

    // A purchase: the writes between Begin and Commit are held apart, then made together with every
    // write still waiting, in one batch, at once. Commit answers whether they are stored; when not,
    // they are undone (reads answer as before Begin) and only the older waiting writes stay kept.
    // Abandon undoes them without trying. Purchases do not nest.
    static void BeginPurchase();
    static bool CommitPurchase();
    static void AbandonPurchase();

    // Called once for every SetInt/SetString the store accepted (the trace's "store" lines), when it
    // is accepted, whether it is made at once or kept, with exactly one of the two values set; for a
    // purchase's writes, when it commits. Deletions are not reported: the game never deletes.
    using WriteObserver = std::function<void(std::string_view key, const int* intValue, const std::string* stringValue)>;
    static void SetWriteObserver(WriteObserver observer);
};

} // namespace engine
