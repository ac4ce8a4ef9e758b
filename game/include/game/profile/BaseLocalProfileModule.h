#pragma once
#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/store/KeyValueStore.h"
#include "game/profile/MulticastCallback.h"
#include "game/profile/Utf16LeCodec.h"

namespace Quorvane::PlayerProfile {

// The two kinds of value a module keeps: a 32-bit integer, or text of UTF-16 units.
template <class T>
concept ProfileModuleValue = std::same_as<T, int32_t> || std::same_as<T, std::u16string>;

// One persistent value under one key of the key-value store. A module caches nothing: every load
// reads the store and every save writes it, so all paths see the same value at once.
//
// Creation has three steps, in this order: (1) SaveModuleValue is subscribed to SaveModuleValueEvent
// (this constructor); (2) when the store holds no value for the key, the module's absent-key action
// runs; (3) the module's loader is subscribed to LoadModuleValueEvent. Steps 2 and 3 are the concrete
// module's constructor calling CompleteCreation: only from there do the virtual key and absent-key
// action reach the concrete module.
template <ProfileModuleValue T>
class BaseLocalProfileModule : public engine::Object {
public:
    // Calling it stores a value under the module's key.
    MulticastCallback<T> SaveModuleValueEvent;
    // Calling it reads the module's value.
    std::function<T()> LoadModuleValueEvent;

    ~BaseLocalProfileModule() override = default;

    // What to do when the key holds no value at creation; nothing, unless the module says otherwise.
    virtual void NotSaveKeyExeption() {}
    virtual std::string_view GetModuleSaveKey() const = 0;

    void SaveModuleValue(T value) {
        if constexpr (std::same_as<T, int32_t>) engine::PlayerPrefs::SetInt(GetModuleSaveKey(), value);
        else engine::PlayerPrefs::SetString(GetModuleSaveKey(), Utf16LeCodec::Encode(value));
    }

    // The store's integer under the key; 0 when absent or not an integer.
    int LoadModuleValueByInt() const { return engine::PlayerPrefs::GetInt(GetModuleSaveKey(), 0); }

    // The store's text under the key; empty when absent or not a string.
    std::u16string LoadModuleValueByString() const {
        return Utf16LeCodec::Decode(engine::PlayerPrefs::GetString(GetModuleSaveKey()));
    }

protected:
    BaseLocalProfileModule() {
        SaveModuleValueEvent.Add([this](T value) { SaveModuleValue(std::move(value)); });
    }

    void CompleteCreation(std::function<T()> loader) {
        if (!HasStoredValue()) NotSaveKeyExeption();
        LoadModuleValueEvent = std::move(loader);
    }

    // Counts, scores and coins are never below 0; a negative stored value is damage and reads as 0.
    int LoadNonNegativeInt() const { return std::max(0, LoadModuleValueByInt()); }

    // Adds one without running past the largest integer.
    static int32_t SaturatingIncrement(int32_t value) { return value == INT32_MAX ? value : value + 1; }

private:
    // A value of the wrong type counts as none: an integer key holding text is as good as empty.
    bool HasStoredValue() const {
        const std::string_view key = GetModuleSaveKey();
        if constexpr (std::same_as<T, int32_t>) {
            // No integer is both 0 and 1, so the two readings differ exactly when no integer is stored.
            return engine::PlayerPrefs::GetInt(key, 0) == engine::PlayerPrefs::GetInt(key, 1);
        } else {
            return engine::PlayerPrefs::GetString(key, "0") == engine::PlayerPrefs::GetString(key, "1");
        }
    }
};

} // namespace Quorvane::PlayerProfile
