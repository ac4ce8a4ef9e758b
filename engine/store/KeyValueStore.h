#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The persistent key-value store of int and string values: the game's only persistent state.
// Every write is durable before it returns. A key holds one value of one type; asking for the other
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
};

// The store the game reads and writes, in the shape the game code expects (absent → default).
// A read the store fails answers the default and a write it fails is not made; both are logged
// (engine::Log, error) and the game goes on. Using it before Install is a logic_error.
class PlayerPrefs {
public:
    // Installs the backing store (SQLite file, or ":memory:" in tests). Not owned elsewhere.
    // Installing nullptr removes the store.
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

    // Called after every successful SetInt/SetString (the trace's "store" lines), with exactly one
    // of the two values set. Deletions are not reported: the game never deletes.
    using WriteObserver = std::function<void(std::string_view key, const int* intValue, const std::string* stringValue)>;
    static void SetWriteObserver(WriteObserver observer);
};

} // namespace engine
