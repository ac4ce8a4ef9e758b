/*
 * Checks how analytics events travel from a log call to a JSON Lines file, a recorder for tests,
 * or nowhere when no service is installed. The file service holds early events until a dependency
 * check on a worker thread calls back and the app is started; from then on each event becomes one
 * line. Its destructor waits for a running check and writes what is still held. The static facade
 * shows an event to the observer first and then passes it to the installed service, and because
 * that state is shared by the whole process, its fixture resets it after each test.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/analytics/AnalyticsService.h"
#include "engine/analytics/JsonLinesAnalyticsService.h"
#include "engine/analytics/RecordingAnalyticsService.h"
#include "engine/log/Log.h"
#include "tests/support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using testsupport::TempDir;

// A missing file gives an empty list, since the stream fails to open and the loop never runs. The
// newline that ends the last line adds no empty entry, so the size equals the number of events
// written.
std::vector<std::string> ReadLines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// 2025-03-14T09:26:53.589Z, then one millisecond later at every reading.
JsonLinesAnalyticsService::Clock SteppingClock() {
    // The time point sits behind a shared_ptr so that copies of the lambda advance one common time
    // instead of each starting again at .589.
    auto next = std::make_shared<std::chrono::system_clock::time_point>(std::chrono::sys_days{std::chrono::March / 14 / 2025} +
                                                                       9h + 26min + 53s + 589ms);
    return [next] {
        // The reading is taken before the step, so the first caller gets exactly .589 and the
        // second .590.
        auto now = *next;
        *next += 1ms;
        return now;
    };
}

// Starts the app from the check's callback, then blocks until the check is over, so callers may
// log straight away and expect lines in the file. The wait also keeps the captured reference valid
// for as long as the callback can use it.
void BringUp(JsonLinesAnalyticsService& service) {
    service.CheckDependencies([&service](AnalyticsDependencyStatus) { service.StartDefaultApp(); });
    service.WaitForDependencyCheck();
}

TEST(JsonLinesAnalyticsServiceTest, TimeIsUtcIso8601WithMilliseconds) {
    using namespace std::chrono;
    EXPECT_EQ(JsonLinesAnalyticsService::FormatTime(system_clock::time_point{}), "1970-01-01T00:00:00.000Z");
    // A leap day at its last millisecond: rounding up anywhere would spill into March.
    EXPECT_EQ(JsonLinesAnalyticsService::FormatTime(sys_days{February / 29 / 2024} + 23h + 59min + 59s + 999ms),
              "2024-02-29T23:59:59.999Z");
    // Times before 1970 have negative counts and must be floored: -1 ms belongs to second -1 with
    // 999 ms, not to second 0.
    EXPECT_EQ(JsonLinesAnalyticsService::FormatTime(system_clock::time_point{} - 1ms), "1969-12-31T23:59:59.999Z");
}

TEST(JsonLinesAnalyticsServiceTest, EventsWaitUntilTheServiceIsUpThenGoOutInOrderOneLineEach) {
    TempDir dir;
    const fs::path dataDir = dir.path() / "data";  // made by the service
    JsonLinesAnalyticsService service(dataDir, SteppingClock());
    EXPECT_EQ(service.Path(), dataDir / "analytics.jsonl");

    // Both events are logged before the check has even been asked for, so they have to be held in
    // memory; the file must not exist yet.
    service.LogEvent("player_try_2");
    service.LogEvent("click_rate_us");
    EXPECT_FALSE(service.IsUp());
    EXPECT_FALSE(fs::exists(service.Path()));

    // Atomic because the callback writes them on the worker thread while the test owns them on its
    // own.
    std::atomic<bool> onWorker{false};
    std::atomic<bool> available{false};
    const auto mainThread = std::this_thread::get_id();
    service.CheckDependencies([&](AnalyticsDependencyStatus status) {
        onWorker = std::this_thread::get_id() != mainThread;
        available = status == AnalyticsDependencyStatus::Available;
        service.StartDefaultApp();
    });
    // Without this wait the expectations below could run before the callback has.
    service.WaitForDependencyCheck();
    EXPECT_TRUE(onWorker);
    EXPECT_TRUE(available);
    EXPECT_TRUE(service.IsUp());

    service.LogEvent("ads_closed_AdToReward");
    // The file is read while the service is still alive, so LogEvent must have pushed its line out
    // by itself. The stamps .589, .590 and .591 show one clock reading per event, in logging
    // order.
    EXPECT_EQ(ReadLines(service.Path()),
              (std::vector<std::string>{R"({"time":"2025-03-14T09:26:53.589Z","name":"player_try_2"})",
                                        R"({"time":"2025-03-14T09:26:53.590Z","name":"click_rate_us"})",
                                        R"({"time":"2025-03-14T09:26:53.591Z","name":"ads_closed_AdToReward"})"}));
}

TEST(JsonLinesAnalyticsServiceTest, AppendsToTheFileOfEarlierRunsAndEscapesNames) {
    TempDir dir;
    {
        // The inner scope destroys the first service before the second opens the same path, as two
        // runs of a program would.
        JsonLinesAnalyticsService first(dir.path());
        BringUp(first);
        first.LogEvent("first");
    }
    {
        JsonLinesAnalyticsService second(dir.path());
        BringUp(second);
        // The name holds quotes and a newline. Unescaped, the newline would split the event in two
        // and the count of 3 lines below would fail.
        second.LogEvent("say \"hi\"\n");
        // 0xFF can't occur in UTF-8. The event is kept, with that byte replaced by U+FFFD, which
        // is EF BF BD in the expected name.
        second.LogEvent(std::string("bad \xff byte"));
    }
    const auto lines = ReadLines(dir.path() / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    std::vector<std::string> names;
    for (const std::string& line : lines) {
        const auto parsed = nlohmann::json::parse(line);
        ASSERT_EQ(parsed.size(), 2u);
        names.push_back(parsed.at("name").get<std::string>());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"first", "say \"hi\"\n", "bad \xEF\xBF\xBD byte"}));
}

TEST(JsonLinesAnalyticsServiceTest, EventsLoggedButNeverBroughtUpAreWrittenAtShutdown) {
    TempDir dir;
    {
        // No check is requested, so the destructor is the last chance to write the held event.
        JsonLinesAnalyticsService service(dir.path());
        service.LogEvent("close_rate_us");
    }
    EXPECT_EQ(ReadLines(dir.path() / "analytics.jsonl").size(), 1u);

    TempDir quiet;
    { JsonLinesAnalyticsService service(quiet.path()); }
    EXPECT_FALSE(fs::exists(quiet.path() / "analytics.jsonl"));  // nothing logged, nothing made
}

TEST(JsonLinesAnalyticsServiceTest, UnwritableDataDirCostsTheEventsOnlyAndIsReportedOnce) {
    TempDir dir;
    // An ordinary file stands where the parent folder should be, so "data" can't be created
    // beneath it.
    const fs::path blocker = dir.path() / "not-a-folder";
    std::ofstream(blocker) << "x";
    std::vector<std::string> warnings;
    // The sink refers to the local list, so it is removed below before that list goes out of
    // scope.
    Log::SetSink([&](LogLevel level, std::string_view message) {
        if (level == LogLevel::Warning) warnings.emplace_back(message);
    });
    {
        JsonLinesAnalyticsService service(blocker / "data");
        service.LogEvent("early");
        // Starts as the opposite of the expected answer, so a callback that never ran would show.
        AnalyticsDependencyStatus seen = AnalyticsDependencyStatus::Available;
        service.CheckDependencies([&](AnalyticsDependencyStatus status) {
            seen = status;
            service.StartDefaultApp();
        });
        service.WaitForDependencyCheck();
        EXPECT_EQ(seen, AnalyticsDependencyStatus::Unavailable);
        EXPECT_TRUE(warnings.empty());  // not from the worker thread
        service.LogEvent("late");
        service.LogEvent("later");
    }
    Log::SetSink({});
    // Three events were lost, but the log gets a single warning, and it names the path at fault.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("not-a-folder"), std::string::npos) << warnings[0];
}

TEST(JsonLinesAnalyticsServiceTest, DestroyedWhileTheCheckIsRunningWaitsForIt) {
    TempDir dir;
    // Declared outside the service's scope because the callback writes it while the service is
    // being destroyed.
    std::atomic<bool> finished{false};
    {
        JsonLinesAnalyticsService service(dir.path());
        service.CheckDependencies([&](AnalyticsDependencyStatus) {
            // The pause makes it likely that the scope ends with the callback still under way; the
            // destructor must then block until the last statement has set the flag.
            std::this_thread::sleep_for(20ms);
            service.StartDefaultApp();
            finished = true;
        });
    }
    EXPECT_TRUE(finished);
}

class AnalyticsServiceFacadeTest : public ::testing::Test {
protected:
    // Observers set by the tests capture locals of the test body, which are gone by now, so the
    // observer has to be cleared along with the service.
    void TearDown() override {
        AnalyticsService::SetEventObserver({});
        AnalyticsService::Install(nullptr);
    }
};

TEST_F(AnalyticsServiceFacadeTest, WithoutAServiceEventsAreDroppedButStillObserved) {
    std::vector<std::string> observed;
    AnalyticsService::SetEventObserver([&](std::string_view name) { observed.emplace_back(name); });
    EXPECT_FALSE(AnalyticsService::IsInstalled());
    AnalyticsService::LogEvent("rate");
    bool answered = false;
    // Get() returns a usable service even with none installed, and its check answers before the
    // call returns: the flag is read without any wait.
    AnalyticsService::Get().CheckDependencies([&](AnalyticsDependencyStatus) { answered = true; });
    EXPECT_TRUE(answered);
    EXPECT_EQ(observed, (std::vector<std::string>{"rate"}));
}

TEST_F(AnalyticsServiceFacadeTest, LogEventGoesToTheInstalledServiceAfterTheObserver) {
    auto recording = std::make_unique<RecordingAnalyticsService>();
    // Install takes ownership, so a plain pointer is kept for looking at the events afterwards.
    RecordingAnalyticsService* service = recording.get();
    AnalyticsService::Install(std::move(recording));
    // Holds the number of events already recorded at each observation. 0 then 1 means the observer
    // ran first; the other order would give 1 then 2.
    std::vector<std::size_t> recordedWhenObserved;
    AnalyticsService::SetEventObserver([&](std::string_view) { recordedWhenObserved.push_back(service->Events().size()); });
    AnalyticsService::LogEvent("a");
    AnalyticsService::LogEvent("b");
    EXPECT_EQ(service->Events(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(recordedWhenObserved, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(&AnalyticsService::Get(), service);
}

TEST_F(AnalyticsServiceFacadeTest, ReplacingAServiceWithACheckInFlightIsSafe) {
    TempDir dir;
    auto local = std::make_unique<JsonLinesAnalyticsService>(dir.path());
    // Usable until the second Install below, which destroys this service.
    JsonLinesAnalyticsService& service = *local;
    AnalyticsService::Install(std::move(local));
    AnalyticsService::LogEvent("before");
    service.CheckDependencies([&service](AnalyticsDependencyStatus) {
        std::this_thread::sleep_for(10ms);
        service.StartDefaultApp();
    });
    // Replacing the service runs the old one's destructor, which waits for the sleeping callback
    // and its start. The file can therefore be read at once, and "before" is in it exactly once.
    AnalyticsService::Install(std::make_unique<RecordingAnalyticsService>());
    EXPECT_EQ(ReadLines(dir.path() / "analytics.jsonl").size(), 1u);
}

TEST(RecordingAnalyticsServiceTest, HoldsTheCheckUntilTheTestCompletesIt) {
    RecordingAnalyticsService service;
    // With no check pending there is nothing to complete, which the return value reports.
    EXPECT_FALSE(service.CompleteDependencyCheck());
    AnalyticsDependencyStatus seen = AnalyticsDependencyStatus::Available;
    service.CheckDependencies([&](AnalyticsDependencyStatus status) { seen = status; });
    EXPECT_TRUE(service.HasPendingCheck());
    EXPECT_TRUE(service.CompleteDependencyCheck(AnalyticsDependencyStatus::Unavailable));
    EXPECT_EQ(seen, AnalyticsDependencyStatus::Unavailable);
    EXPECT_FALSE(service.HasPendingCheck());
    // Completing a check uses it up, so a second completion finds none.
    EXPECT_FALSE(service.CompleteDependencyCheck());
}

} // namespace
