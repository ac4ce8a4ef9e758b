// A session recorded while its store refused every write (a full disk): the game holds its writes
// back and refuses what it cannot save (a purchase). Its replay plays on a store that refuses the
// same writes, so it goes the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "engine/store/StoreError.h"
#include "session/GameSession.h"
#include "session/SessionReplay.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

using testsupport::ReadLines;

// The trace without the records' fields: two sessions in one process give their objects other
// identity hashes (the sequence is the process's), and the way a session went is in the rest.
Lines WayOf(const fs::path& trace) {
    Lines way;
    for (std::string line : ReadLines(trace)) {
        if (const std::size_t fields = line.find(",\"fields\":"); fields != std::string::npos) line.erase(fields);
        way.push_back(line);
    }
    return way;
}

// A player's store, rich enough to buy a character, on a disk that has just filled up.
class FullDiskStore final : public engine::IKeyValueStore {
public:
    FullDiskStore() { _values.SetInt("Coins", 100000); }
    bool HasKey(std::string_view key) override { return _values.HasKey(key); }
    std::optional<int> FindInt(std::string_view key) override { return _values.FindInt(key); }
    std::optional<std::string> FindString(std::string_view key) override { return _values.FindString(key); }
    void SetInt(std::string_view, int) override { Refuse(); }
    void SetString(std::string_view, std::string_view) override { Refuse(); }
    void DeleteKey(std::string_view) override { Refuse(); }
    void DeleteAll() override { Refuse(); }
    void WriteBatch(std::span<const engine::StoreWrite>) override { Refuse(); }

private:
    [[noreturn]] static void Refuse() { throw engine::StoreError("profile.sqlite3: database or disk is full", engine::StoreFailure::DiskFull); }
    engine::MemoryKeyValueStore _values;
};

TEST(StoreRefusalReplay, ASessionWhoseStoreRefusedWritesReplaysTheSameWay) {
    testsupport::TempDir dir("quorvane-refusals");
    const auto path = [&](const std::string& name) { return (dir.path() / name).string(); };
    // A run lost, back to the shop, and the next character bought with coins the disk cannot record.
    std::string script = "0.5 click StartButton\n";
    for (int t = 15; t < 30; ++t) script += std::to_string(t) + " click ReturnButton\n";
    script += "31 click RightButton\n32 click BuyCharacterButton\n";
    std::ofstream(path("buy.script")) << script;

    testsupport::FreshProcess();
    {
        Quorvane::Session::SessionOptions options;
        options.seed = 8;
        options.offline = true;
        options.scriptPath = path("buy.script");
        options.tracePath = path("live.jsonl");
        Quorvane::Session::GameSession session(options);
        session.RecordTo(path("full.rec"));
        Quorvane::Session::SessionPlatform platform;
        platform.store = std::make_unique<FullDiskStore>();
        session.Boot(std::move(platform));
        for (int frame = 0; frame < 34 * 60; ++frame) session.Frame(1.0 / 60);
        ASSERT_EQ(session.CloseRecording(), "");
    }
    testsupport::FreshProcess();
    const Lines live = WayOf(path("live.jsonl"));
    const Lines recording = ReadLines(path("full.rec"));
    ASSERT_TRUE(std::any_of(recording.begin(), recording.end(), [](const std::string& l) {
        return l.rfind("store-refused 1 disk-full \"profile.sqlite3: database or disk is full\"", 0) == 0;
    })) << "the recording kept no refusal";

    Quorvane::Session::SessionOptions overrides;
    overrides.tracePath = path("replay.jsonl");
    EXPECT_EQ(Quorvane::Session::SessionReplay::Run(path("full.rec"), overrides), 0);
    testsupport::FreshProcess();
    EXPECT_EQ(WayOf(path("replay.jsonl")), live);

    // On a store that takes every write the purchase goes through: the refusals are what kept the
    // replay on the recorded way.
    {
        std::ofstream out(path("accepting.rec"));
        for (const std::string& line : recording)
            if (line.rfind("store-refused", 0) != 0) out << line << '\n';
    }
    overrides.tracePath = path("accepting.jsonl");
    Quorvane::Session::SessionReplay::Run(path("accepting.rec"), overrides);
    testsupport::FreshProcess();
    EXPECT_NE(WayOf(path("accepting.jsonl")), live);
}

} // namespace
