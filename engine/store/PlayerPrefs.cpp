/*
 * Gives the game named int and string values by forwarding each call to the one installed
 * key-value store, which sits in a shared static next to an optional write observer. Install has
 * to come before any read, write or delete: without a store those throw std::logic_error, which
 * the StoreError handlers here do not catch. A StoreError ends as a log line, and the caller gets
 * a default or simply carries on. The observer is called from the two setters and not from the
 * deletes.
 */
#include <fmt/format.h>

#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/StoreError.h"

namespace engine {
namespace {

struct PrefsState {
    std::unique_ptr<IKeyValueStore> store;
    PlayerPrefs::WriteObserver observer;
};

// Built on the first call, so it is ready even for a caller that runs during static
// initialisation.
PrefsState& State() {
    static PrefsState state;
    return state;
}

// The game treats the store as always there: a read it cannot make answers the default and a write
// it cannot make is reported in the log, so a full disk costs that one value and not the run.
void ReportFailure(const char* action, std::string_view key, const StoreError& error) {
    Log::Error(fmt::format("player prefs: cannot {} '{}': {}", action, key, error.what()));
}

} // namespace

// Replaces and destroys any earlier store; a null pointer leaves none installed.
void PlayerPrefs::Install(std::unique_ptr<IKeyValueStore> store) { State().store = std::move(store); }

IKeyValueStore& PlayerPrefs::Store() {
    auto& store = State().store;
    if (!store) throw std::logic_error("PlayerPrefs: no key-value store installed");
    return *store;
}

bool PlayerPrefs::IsInstalled() { return State().store != nullptr; }

bool PlayerPrefs::HasKey(std::string_view key) {
    try {
        return Store().HasKey(key);
    } catch (const StoreError& error) {
        ReportFailure("read", key, error);
        return false;
    }
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    try {
        return Store().FindInt(key).value_or(defaultValue);
    } catch (const StoreError& error) {
        ReportFailure("read", key, error);
        return defaultValue;
    }
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    try {
        if (auto value = Store().FindString(key)) return std::move(*value);
    } catch (const StoreError& error) {
        ReportFailure("read", key, error);
    }
    // Reached both when the key is absent and after a logged read failure.
    return std::string(defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    try {
        Store().SetInt(key, value);
    } catch (const StoreError& error) {
        ReportFailure("save", key, error);
        return;
    }
    // Runs only once the store has taken the value. Exactly one of the two pointers is set, and it
    // points at a local, so it is good for the duration of the call.
    if (auto& observer = State().observer) observer(key, &value, nullptr);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    try {
        Store().SetString(key, value);
    } catch (const StoreError& error) {
        ReportFailure("save", key, error);
        return;
    }
    if (auto& observer = State().observer) {
        // The observer takes a std::string pointer, so the view needs an owning copy, made only
        // when someone listens.
        const std::string copy(value);
        observer(key, nullptr, &copy);
    }
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    try {
        Store().DeleteKey(key);
    } catch (const StoreError& error) {
        ReportFailure("delete", key, error);
    }
}

void PlayerPrefs::DeleteAll() {
    try {
        Store().DeleteAll();
    } catch (const StoreError& error) {
        ReportFailure("delete", "*", error);
    }
}

void PlayerPrefs::SetWriteObserver(WriteObserver observer) { State().observer = std::move(observer); }

} // namespace engine
