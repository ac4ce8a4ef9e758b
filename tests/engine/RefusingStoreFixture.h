#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "engine/store/StoreError.h"

namespace storetest {

// A store in memory that refuses every write while `refusal` is set, as a full disk or another
// program's lock would; reads go on working, as they do in both cases. Counts what reaches it.
class RefusingStore final : public engine::IKeyValueStore {
public:
    std::optional<engine::StoreFailure> refusal;
    int batches = 0;
    std::vector<std::string> landed;  // keys, in the order they reached the store

    bool HasKey(std::string_view key) override { return _inner.HasKey(key); }
    std::optional<int> FindInt(std::string_view key) override { return _inner.FindInt(key); }
    std::optional<std::string> FindString(std::string_view key) override { return _inner.FindString(key); }
    void SetInt(std::string_view key, int value) override {
        Refuse();
        _inner.SetInt(key, value);
        landed.emplace_back(key);
    }
    void SetString(std::string_view key, std::string_view value) override {
        Refuse();
        _inner.SetString(key, value);
        landed.emplace_back(key);
    }
    void DeleteKey(std::string_view key) override {
        Refuse();
        _inner.DeleteKey(key);
    }
    void DeleteAll() override {
        Refuse();
        _inner.DeleteAll();
    }
    void WriteBatch(std::span<const engine::StoreWrite> writes) override {
        Refuse();
        ++batches;
        engine::IKeyValueStore::WriteBatch(writes);
    }

private:
    void Refuse() {
        if (refusal) throw engine::StoreError("refused", *refusal);
    }
    engine::MemoryKeyValueStore _inner;
};

} // namespace storetest
