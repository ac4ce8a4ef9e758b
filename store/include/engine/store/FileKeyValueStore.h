#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/store/KeyValueStore.h"

namespace engine {

// The player's profile as one small file of our own format, for front ends that have no SQLite
// (the browser, where the file lives on IndexedDB through emscripten's IDBFS). The whole store is
// held in memory and the file is rewritten on every write: a profile is a few dozen keys.
//
// File layout, little-endian:
//   "QKVS"  u8 format version  u32 entry count
//   per entry, in key order:  u8 kind (1 int, 2 string)  u32 key length  key bytes
//                             int: i32 value | string: u32 length  bytes
//   u32 CRC-32 of everything before it
// Strings are byte strings with their length, so an embedded NUL survives.
//
// A write goes to "<file>.new" and is renamed over the file, so the file always holds either the
// old or the new store whole; then the after-write hook runs (the browser front end starts its
// IndexedDB sync there). A write that fails leaves the store and the file as they were and throws
// StoreError naming the file.
//
// A file that does not read as a store (truncated, wrong checksum, not ours) is renamed aside to
// "<file>.corrupt-<UTC timestamp>" with a log line naming the new name, and the store starts empty.
// A file of a newer format version is left alone: opening it is a StoreError.
class FileKeyValueStore final : public IKeyValueStore {
public:
    static constexpr const char* FileName = "profile.qkv";
    static constexpr std::uint8_t FormatVersion = 1;
    using AfterWrite = std::function<void()>;
    using Value = std::variant<int, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    // Opens <dataDir>/profile.qkv, creating the folder when it is missing. Throws StoreError naming
    // the folder when it cannot be created.
    static std::unique_ptr<FileKeyValueStore> OpenInDirectory(const std::filesystem::path& dataDir, AfterWrite afterWrite = {});

    explicit FileKeyValueStore(std::filesystem::path path, AfterWrite afterWrite = {});

    const std::filesystem::path& Path() const { return _path; }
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

    // The file image of a store, and back; Decode answers nothing for bytes that are not a whole,
    // intact store of this format version (`newerVersion` tells a later format from damage).
    static std::string Encode(const Values& values);
    static std::optional<Values> Decode(std::string_view bytes, bool* newerVersion = nullptr);

private:
    void Load();
    void Set(std::string_view key, Value value);
    // Writes `values` to the file; the store's own values change only when that worked.
    void Commit(Values values);

    std::filesystem::path _path;
    AfterWrite _afterWrite;
    std::string _movedTo;
    Values _values;
};

} // namespace engine
