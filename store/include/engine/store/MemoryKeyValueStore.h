#pragma once
#include <map>
#include <string>
#include <variant>

#include "engine/store/KeyValueStore.h"

namespace engine {

// A store that lives only as long as the object: for tests that need no file and for tools.
// Same semantics as the SQLite store (a key holds either an int or a string; asking for the other
// type answers "absent").
class MemoryKeyValueStore final : public IKeyValueStore {
public:
    bool HasKey(std::string_view key) override;
    std::optional<int> FindInt(std::string_view key) override;
    std::optional<std::string> FindString(std::string_view key) override;
    void SetInt(std::string_view key, int value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

private:
    std::map<std::string, std::variant<int, std::string>, std::less<>> _values;
};

} // namespace engine
