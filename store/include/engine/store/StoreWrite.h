#pragma once
#include <string>

namespace engine {

// One change to a key-value store, kept while it waits to be made or to be made together with
// others (IKeyValueStore::WriteBatch).
struct StoreWrite {
    enum class Kind { Int, String, Delete, DeleteAll };
    Kind kind = Kind::Int;
    std::string key;  // empty for DeleteAll
    int intValue = 0;
    std::string stringValue;
};

} // namespace engine
