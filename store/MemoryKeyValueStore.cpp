/*
 * Keeps int and string values in a map alone, so they last only as long as the object. Changes
 * apply to the map directly, with no copy and no file behind it.
 */
#include "engine/store/MemoryKeyValueStore.h"

namespace engine {

bool MemoryKeyValueStore::HasKey(std::string_view key) { return _values.find(key) != _values.end(); }

// A key holding a string reads as absent here, though HasKey answers true for it.
std::optional<int> MemoryKeyValueStore::FindInt(std::string_view key) {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    if (const int* value = std::get_if<int>(&it->second)) return *value;
    return std::nullopt;
}

std::optional<std::string> MemoryKeyValueStore::FindString(std::string_view key) {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
    return std::nullopt;
}

// Assigning replaces the held type as well: after SetInt over a string, FindString no longer finds
// the key.
void MemoryKeyValueStore::SetInt(std::string_view key, int value) {
    auto it = _values.find(key);
    if (it == _values.end()) _values.emplace(std::string(key), value);
    else it->second = value;
}

void MemoryKeyValueStore::SetString(std::string_view key, std::string_view value) {
    auto it = _values.find(key);
    if (it == _values.end()) _values.emplace(std::string(key), std::string(value));
    else it->second = std::string(value);
}

// Deleting an absent key does nothing.
void MemoryKeyValueStore::DeleteKey(std::string_view key) {
    auto it = _values.find(key);
    if (it != _values.end()) _values.erase(it);
}

void MemoryKeyValueStore::DeleteAll() { _values.clear(); }

} // namespace engine
