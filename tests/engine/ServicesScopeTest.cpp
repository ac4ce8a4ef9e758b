/*
 * Checks that a ServicesScope puts its services in place of the installed ones and undoes this
 * when it ends. The tests fill a Services value, move it into a scope, use the static entry points
 * such as AnalyticsService and Log, and compare what was reached. Most of the evidence is one
 * journal of strings, so the order of calls and of destructions can be read from it. All of this
 * is state of the whole process, so the fixture keeps an outermost scope around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/ScriptedAdNetwork.h"
#include "engine/analytics/AnalyticsService.h"
#include "engine/analytics/RecordingAnalyticsService.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/content/ResourcesStore.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/os/RecordingUrlOpener.h"
#include "engine/os/UrlOpener.h"
#include "engine/services/ServicesScope.h"

using namespace engine;

namespace {

// An analytics service that says when it goes, so a test sees who destroyed it and when.
class NotedAnalytics final : public IAnalyticsService {
public:
    // Keeps a reference to the journal and writes to it from the destructor too, so the journal
    // must outlive the service.
    NotedAnalytics(std::string name, std::vector<std::string>& journal) : _name(std::move(name)), _journal(journal) {}
    ~NotedAnalytics() override { _journal.push_back(_name + " gone"); }
    void LogEvent(std::string_view event) override { _journal.push_back(_name + " " + std::string(event)); }
    void CheckDependencies(DependencyCheckCallback done) override {
        if (done) done(AnalyticsDependencyStatus::Available);
    }
    void StartDefaultApp() override {}

private:
    std::string _name;
    std::vector<std::string>& _journal;
};

class ServicesScopeTest : public ::testing::Test {
protected:
    // Declared before the outermost scope, so it is destroyed after it: a service that goes when
    // that scope ends can still write its last line.
    std::vector<std::string> journal;
    // Every case starts and ends on an empty process, whatever it leaves installed.
    ServicesScope outermost{Services::Empty()};
};

TEST_F(ServicesScopeTest, AnInnerScopeReplacesWhatItHoldsAndPutsThePreviousBackWhenItEnds) {
    // The audio backends are handed over as plain pointers, so they are declared ahead of the
    // scopes that use them.
    RecordingAudioBackend outerAudio, innerAudio;
    auto outerOpener = std::make_unique<RecordingUrlOpener>();
    // Taken before ownership moves into the scope; good for as long as the outer scope keeps the
    // opener.
    RecordingUrlOpener* outerLinks = outerOpener.get();
    Services outerServices;
    outerServices.analytics = std::make_unique<NotedAnalytics>("outer", journal);
    outerServices.urlOpener = std::move(outerOpener);
    outerServices.audio = &outerAudio;
    outerServices.logSink = [this](LogLevel, std::string_view line) { journal.push_back("outer log " + std::string(line)); };
    ServicesScope outer(std::move(outerServices));
    const std::filesystem::path contentBefore = ResourcesStore::ContentRoot();
    {
        Services innerServices;
        innerServices.analytics = std::make_unique<NotedAnalytics>("inner", journal);
        innerServices.analyticsObserver = [this](std::string_view name) { journal.push_back("seen " + std::string(name)); };
        innerServices.ads = std::make_unique<ScriptedAdNetwork>();
        innerServices.audio = &innerAudio;
        innerServices.logSink = [this](LogLevel, std::string_view line) { journal.push_back("inner log " + std::string(line)); };
        innerServices.contentRoot = contentBefore / "elsewhere";
        ServicesScope inner(std::move(innerServices));
        EXPECT_EQ(ResourcesStore::ContentRoot(), contentBefore / "elsewhere");
        EXPECT_EQ(ServicesScope::Current(), &inner);
        AnalyticsService::LogEvent("a");
        Log::Warning("b");
        EXPECT_EQ(&AudioBackend::Current(), &innerAudio);
        EXPECT_TRUE(AdNetwork::IsInstalled());
        // Left to the outer scope: the link opener.
        UrlOpener::Open("https://example.org/inner");
    }
    EXPECT_EQ(ServicesScope::Current(), &outer);
    EXPECT_EQ(ResourcesStore::ContentRoot(), contentBefore);
    AnalyticsService::LogEvent("c");
    Log::Warning("d");
    EXPECT_EQ(&AudioBackend::Current(), &outerAudio);
    EXPECT_FALSE(AdNetwork::IsInstalled());
    EXPECT_EQ(outerLinks->Opened(), (std::vector<std::string>{"https://example.org/inner"}));
    // The observer is told before the service, hence seen a, then inner a. The outer scope has no
    // observer, so c gives one line. The inner service goes between the two halves, when its scope
    // ends, while the outer one has not been destroyed yet.
    EXPECT_EQ(journal, (std::vector<std::string>{"seen a", "inner a", "inner log b", "inner gone", "outer c", "outer log d"}));
}

TEST_F(ServicesScopeTest, WhatWasInstalledByHandInsideTheScopeGoesWithItAndWhatItDoesNotHoldStays) {
    AnalyticsService::Install(std::make_unique<NotedAnalytics>("before", journal));
    {
        Services taken;
        // Null is a value the scope holds: it takes the installed service away. A member left
        // unset, like the link opener here, is not touched.
        taken.analytics = nullptr;
        ServicesScope scope(std::move(taken));
        EXPECT_FALSE(AnalyticsService::IsInstalled());
        AnalyticsService::Install(std::make_unique<NotedAnalytics>("by hand", journal));
        // Not the scope's: stays when it ends.
        UrlOpener::Install(std::make_unique<RecordingUrlOpener>());
    }
    EXPECT_TRUE(UrlOpener::IsInstalled());
    AnalyticsService::LogEvent("after");
    // The service installed by hand is destroyed with the scope, and the one from before it
    // answers again.
    EXPECT_EQ(journal, (std::vector<std::string>{"by hand gone", "before after"}));
}

TEST_F(ServicesScopeTest, StepsAddedRunNewestFirstWhileTheScopesOwnServicesStillStand) {
    {
        Services services;
        services.analytics = std::make_unique<RecordingAnalyticsService>();
        ServicesScope scope(std::move(services));
        // The name is captured by value because the steps run when the scope ends, after the loop
        // variable has gone.
        for (const char* name : {"first", "second", "third"})
            scope.Add([this, name] { journal.push_back(std::string(name) + (AnalyticsService::IsInstalled() ? " with" : " without")); });
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"third with", "second with", "first with"}));
    EXPECT_FALSE(AnalyticsService::IsInstalled());
}

// What an outer run sees of the clocks and of the generator: a scope inside it that resets them
// leaves no trace once it ends.
TEST_F(ServicesScopeTest, ClocksAndTheGeneratorComeBackAsTheyWereAfterAScopeThatResetItsOwn) {
    // Returns what an outer scope sees, with or without a nested one: two draws from seed 42, the
    // time, the time scale, the frame count and the number of draws.
    const auto run = [](bool inner) {
        Services seeded;
        seeded.seed = 42;
        ServicesScope scope(std::move(seeded));
        std::vector<float> seen{Random::Value()};
        Time::time = 3.5;
        Time::timeScale = 0.5f;
        Time::frameCount = 9;
        if (inner) {
            Services again;
            again.seed = 7;
            ServicesScope nested(std::move(again));
            EXPECT_EQ(Time::time, 0.0);
            EXPECT_EQ(Time::timeScale, 1.0f);
            EXPECT_EQ(Random::DrawCount(), 0u);
            // A draw from the nested generator; it must neither shift the outer sequence nor add
            // to its count.
            Random::Value();
            nested.ResetClocks(8);  // a second reset keeps the first one's saved clocks
            Time::time = 100;
        }
        // Has to be the second number of seed 42, whatever the nested scope drew from seed 7.
        seen.push_back(Random::Value());
        seen.push_back(static_cast<float>(Time::time));
        seen.push_back(Time::timeScale);
        seen.push_back(static_cast<float>(Time::frameCount));
        seen.push_back(static_cast<float>(Random::DrawCount()));
        return seen;
    };
    // The expected side is the same run without the nested scope, so the test needs no fixed
    // numbers from the generator.
    EXPECT_EQ(run(true), run(false));
}

} // namespace
