#include <fmt/format.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/StoreError.h"

namespace engine {
namespace {

using Kind = StoreWrite::Kind;

// A key holds at most one waiting write: the last one. A DeleteAll clears what waits before it.
void Coalesce(std::vector<StoreWrite>& writes, StoreWrite write) {
    if (write.kind == Kind::DeleteAll) {
        writes.clear();
        writes.push_back(std::move(write));
        return;
    }
    for (StoreWrite& kept : writes)
        if (kept.kind != Kind::DeleteAll && kept.key == write.key) {
            kept = std::move(write);
            return;
        }
    writes.push_back(std::move(write));
}

// The newest waiting write that decides the key's value, if any: its own write or a DeleteAll.
const StoreWrite* Latest(const std::vector<StoreWrite>& writes, std::string_view key) {
    for (auto it = writes.rbegin(); it != writes.rend(); ++it)
        if (it->kind == Kind::DeleteAll || it->key == key) return &*it;
    return nullptr;
}

const char* Describe(StoreFailure failure) {
    switch (failure) {
        case StoreFailure::DiskFull: return "the disk is full";
        case StoreFailure::Locked: return "another program holds the store's lock";
        case StoreFailure::Other: break;
    }
    return "the store refused the write";
}

struct PrefsState {
    std::unique_ptr<IKeyValueStore> store;
    PlayerPrefs::WriteObserver observer;
    // Accepted and not yet stored, a key at most once; made together, in one batch.
    std::vector<StoreWrite> pending;
    // The open purchase's writes, held apart until it commits.
    std::vector<StoreWrite> purchase;
    bool inPurchase = false;
    // Set by a refused write, cleared by the next batch that lands.
    std::optional<StoreFailure> problem;

    ~PrefsState() {
        // The process is ending normally: one last try, quietly (the log may be gone by now).
        if (!store || pending.empty()) return;
        try {
            store->WriteBatch(pending);
        } catch (...) {
        }
    }
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

void ReportReadFailure(std::string_view key, const StoreError& error) {
    Log::Error(fmt::format("player prefs: cannot read '{}': {}", key, error.what()));
}

// Logged once when saving stops, not at every retry, and once when it works again.
void NoteRefused(const StoreError& error) {
    PrefsState& state = State();
    if (!state.problem || *state.problem != error.failure())
        Log::Error(fmt::format("player prefs: saving is held back ({}); {} change(s) kept and retried: {}",
                               Describe(error.failure()), state.pending.size(), error.what()));
    state.problem = error.failure();
}

void NoteLanded() {
    PrefsState& state = State();
    if (state.problem) Log::Info("player prefs: saving works again; every kept change is stored");
    state.problem.reset();
}

bool FlushPending() {
    PrefsState& state = State();
    if (state.pending.empty()) return true;
    try {
        PlayerPrefs::Store().WriteBatch(state.pending);
    } catch (const StoreError& error) {
        NoteRefused(error);
        return false;
    }
    state.pending.clear();
    NoteLanded();
    return true;
}

void Notify(const StoreWrite& write) {
    auto& observer = State().observer;
    if (!observer) return;
    if (write.kind == Kind::Int) observer(write.key, &write.intValue, nullptr);
    else if (write.kind == Kind::String) observer(write.key, nullptr, &write.stringValue);
}

// The common case costs what it always did: straight to the store. Only a refused write, or one
// that must keep its place behind refused ones, is copied and kept.
template <class Direct>
void Accept(Direct&& direct, StoreWrite (*make)(std::string_view, const void*), std::string_view key, const void* value) {
    PrefsState& state = State();
    if (state.inPurchase) {
        Coalesce(state.purchase, make(key, value));
        return;
    }
    if (state.pending.empty()) {
        try {
            direct(PlayerPrefs::Store());
            if (state.problem) NoteLanded();
            return;
        } catch (const StoreError& error) {
            Coalesce(state.pending, make(key, value));
            NoteRefused(error);
            return;
        }
    }
    Coalesce(state.pending, make(key, value));
}

StoreWrite MakeInt(std::string_view key, const void* value) {
    return {Kind::Int, std::string(key), *static_cast<const int*>(value), {}};
}
StoreWrite MakeString(std::string_view key, const void* value) {
    return {Kind::String, std::string(key), 0, std::string(*static_cast<const std::string_view*>(value))};
}
StoreWrite MakeDelete(std::string_view key, const void*) { return {Kind::Delete, std::string(key), 0, {}}; }
StoreWrite MakeDeleteAll(std::string_view, const void*) { return {Kind::DeleteAll, {}, 0, {}}; }

// What the store holds for the key now, as a write that would put it back.
StoreWrite CurrentValueOf(std::string_view key) {
    if (auto value = PlayerPrefs::Store().FindInt(key)) return {Kind::Int, std::string(key), *value, {}};
    if (auto value = PlayerPrefs::Store().FindString(key)) return {Kind::String, std::string(key), 0, std::move(*value)};
    return {Kind::Delete, std::string(key), 0, {}};
}

} // namespace

void IKeyValueStore::WriteBatch(std::span<const StoreWrite> writes) {
    for (const StoreWrite& write : writes) {
        switch (write.kind) {
            case Kind::Int: SetInt(write.key, write.intValue); break;
            case Kind::String: SetString(write.key, write.stringValue); break;
            case Kind::Delete: DeleteKey(write.key); break;
            case Kind::DeleteAll: DeleteAll(); break;
        }
    }
}

void PlayerPrefs::Install(std::unique_ptr<IKeyValueStore> store) {
    PrefsState& state = State();
    if (state.store && !state.pending.empty() && !FlushPending())
        Log::Error(fmt::format("player prefs: the store is being replaced with {} change(s) it never took",
                               state.pending.size()));
    state.pending.clear();
    state.purchase.clear();
    state.inPurchase = false;
    state.problem.reset();
    state.store = std::move(store);
}

IKeyValueStore& PlayerPrefs::Store() {
    auto& store = State().store;
    if (!store) throw std::logic_error("PlayerPrefs: no key-value store installed");
    return *store;
}

bool PlayerPrefs::IsInstalled() { return State().store != nullptr; }

namespace {
// The kept write that decides the key, the purchase's before the older ones.
const StoreWrite* Waiting(std::string_view key) {
    PrefsState& state = State();
    if (const StoreWrite* write = Latest(state.purchase, key)) return write;
    return Latest(state.pending, key);
}
} // namespace

bool PlayerPrefs::HasKey(std::string_view key) {
    if (const StoreWrite* write = Waiting(key)) return write->kind == Kind::Int || write->kind == Kind::String;
    try {
        return Store().HasKey(key);
    } catch (const StoreError& error) {
        ReportReadFailure(key, error);
        return false;
    }
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    if (const StoreWrite* write = Waiting(key)) return write->kind == Kind::Int ? write->intValue : defaultValue;
    try {
        return Store().FindInt(key).value_or(defaultValue);
    } catch (const StoreError& error) {
        ReportReadFailure(key, error);
        return defaultValue;
    }
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    if (const StoreWrite* write = Waiting(key))
        return write->kind == Kind::String ? write->stringValue : std::string(defaultValue);
    try {
        if (auto value = Store().FindString(key)) return std::move(*value);
    } catch (const StoreError& error) {
        ReportReadFailure(key, error);
    }
    return std::string(defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Accept([&](IKeyValueStore& store) { store.SetInt(key, value); }, &MakeInt, key, &value);
    if (!State().inPurchase)
        if (auto& observer = State().observer) observer(key, &value, nullptr);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Accept([&](IKeyValueStore& store) { store.SetString(key, value); }, &MakeString, key, &value);
    if (!State().inPurchase)
        if (auto& observer = State().observer) {
            const std::string copy(value);
            observer(key, nullptr, &copy);
        }
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    Accept([&](IKeyValueStore& store) { store.DeleteKey(key); }, &MakeDelete, key, nullptr);
}

void PlayerPrefs::DeleteAll() {
    Accept([](IKeyValueStore& store) { store.DeleteAll(); }, &MakeDeleteAll, {}, nullptr);
}

bool PlayerPrefs::RetryPendingWrites() { return FlushPending(); }

std::size_t PlayerPrefs::PendingWriteCount() { return State().pending.size(); }

std::optional<StoreFailure> PlayerPrefs::SaveProblem() { return State().problem; }

std::span<const StoreWrite> PlayerPrefs::PendingWrites() { return State().pending; }

bool PlayerPrefs::SaveBeforeExit(std::chrono::milliseconds wait, const std::function<void()>& waiting) {
    // Between tries the lock's holder gets the file; a try that does not wait costs nothing.
    constexpr std::chrono::milliseconds kBetweenTries{50};
    PrefsState& state = State();
    if (!state.store) return state.pending.empty();
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (bool told = false;; told = true) {
        if (FlushPending()) return true;
        if (state.problem != StoreFailure::Locked || std::chrono::steady_clock::now() >= deadline) return false;
        if (!told && waiting) waiting();
        std::this_thread::sleep_for(kBetweenTries);
    }
}

void PlayerPrefs::BeginPurchase() {
    PrefsState& state = State();
    if (state.inPurchase) throw std::logic_error("PlayerPrefs: a purchase is already open");
    state.purchase.clear();
    state.inPurchase = true;
}

bool PlayerPrefs::CommitPurchase() {
    PrefsState& state = State();
    if (!state.inPurchase) throw std::logic_error("PlayerPrefs: no purchase is open");
    state.inPurchase = false;
    std::vector<StoreWrite> before = state.pending;
    for (const StoreWrite& write : state.purchase) Coalesce(state.pending, write);
    if (FlushPending()) {
        for (const StoreWrite& write : state.purchase) Notify(write);
        state.purchase.clear();
        return true;
    }
    // Refused: the purchase is undone. Its keys are kept rewritten with the values they had, so the
    // retries still probe the store and the on-screen notice clears only once a write lands.
    state.pending = std::move(before);
    for (const StoreWrite& write : state.purchase) {
        if (write.kind == Kind::DeleteAll || Latest(state.pending, write.key)) continue;
        try {
            Coalesce(state.pending, CurrentValueOf(write.key));
        } catch (const StoreError& error) {
            ReportReadFailure(write.key, error);
        }
    }
    state.purchase.clear();
    return false;
}

void PlayerPrefs::AbandonPurchase() {
    PrefsState& state = State();
    state.purchase.clear();
    state.inPurchase = false;
}

void PlayerPrefs::SetWriteObserver(WriteObserver observer) { State().observer = std::move(observer); }

} // namespace engine
