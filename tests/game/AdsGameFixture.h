#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/AdNetworkPump.h"
#include "engine/ads/LocalAdNetwork.h"
#include "engine/ads/ScriptedAdNetwork.h"
#include "engine/analytics/AnalyticsService.h"
#include "engine/analytics/RecordingAnalyticsService.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "engine/ui/Image.h"
#include "game/ads/AdsFadeScreen.h"
#include "game/ads/InternetGameConection.h"
#include "game/core/EventBus.h"
#include "game/core/IEventHolder.h"
#include "game/profile/GameAnalytics.h"
#include "game/profile/Profile.h"
#include "tests/engine/HttpTestServer.h"
#include "tests/support/TestServices.h"

namespace adstest {

// One thing that happened, at the game time it happened: a post ("Type {fields}"), an analytics
// event ("analytics name") or an ad notification ("ad format event").
struct Happening {
    double time;
    std::string what;
};

// The ads and connectivity subsystem on a real scene: a fresh bus, an in-memory store, recorded
// analytics, the blocker, a connectivity checker asking a test server on 127.0.0.1, and an ad network
// of the test's choice. Frames are 0.02 s; after each frame the test waits for any HTTP answer on its
// way, so that answers arrive at a fixed point of game time (set waitForHttp to false to let a
// server take its time).
class AdsGameFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;

    void SetUp() override {
        auto recording = std::make_unique<engine::RecordingAnalyticsService>();
        analytics = recording.get();
        engine::AnalyticsService::Install(std::move(recording));
        engine::AnalyticsService::SetEventObserver([this](std::string_view name) { Note("analytics " + std::string(name)); });
        engine::AdNetwork::SetNotificationObserver([this](std::string_view format, std::string_view event) {
            Note("ad " + std::string(format) + " " + std::string(event));
        });
        Quorvane::EventBusSystem::EventBus::Instance().SetPostObserver(
            [this](const Quorvane::EventBusSystem::IEventHolder& h) {
                auto fields = h.FieldsJson();
                Note(std::string(h.TypeName()) + (fields.empty() ? "" : " " + fields.dump()));
            });
        engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { logs.emplace_back(line); });

        scene = std::make_unique<engine::Scene>();
        engine::GameObject* blockerObject = scene->CreateGameObject("AdsFadeScreen");
        blockerImage = blockerObject->AddComponent<engine::Image>();
        blocker = blockerObject->AddComponent<Quorvane::GameCore::AdsFadeScreen>();
        engine::AdNetworkPump::EnsureIn(*scene);
    }

    void TearDown() override {
        scene.reset();
        testsupport::TestServices::ResetGame();
        engine::HttpClient::Default().WaitUntilIdle(std::chrono::seconds(10));
    }

    engine::ScriptedAdNetwork& InstallScripted() {
        auto owned = std::make_unique<engine::ScriptedAdNetwork>();
        engine::ScriptedAdNetwork& network = *owned;
        engine::AdNetwork::Install(std::move(owned));
        return network;
    }
    engine::LocalAdNetwork& InstallLocal(const std::string& settings) {
        auto options = engine::LocalAdNetworkOptions::Parse(settings);
        options.autoClose = true;
        auto owned = std::make_unique<engine::LocalAdNetwork>(options);
        engine::LocalAdNetwork& network = *owned;
        engine::AdNetwork::Install(std::move(owned));
        return network;
    }

    // The scene's connectivity checker, asking the test server.
    Quorvane::GameCore::InternetGameConection& Checker() {
        if (!checker) {
            engine::GameObject* go = scene->CreateGameObject("InternetGameConection");
            auto owned = std::make_unique<Quorvane::GameCore::InternetGameConection>();
            owned->uris = {server.Url()};
            owned->SetTimeouts(1.0, 1.0);
            checker = static_cast<Quorvane::GameCore::InternetGameConection*>(go->AttachDeferred(std::move(owned)));
            scene->WakeTree(*go);
        }
        return *checker;
    }
    // Runs one check to its end, as a run start does, without the rest of a run start.
    void RunCheck() {
        Quorvane::GameCore::InternetGameConection& c = Checker();
        c.InternetCheckEventCallback({});
        while (c.ChecksRunning() > 0) Frame();
    }
    void GoOnline(const std::string& date = "Wed, 31 Jan 2024 10:00:00 GMT") {
        server.SetDate(date);
        Checker().uris = {server.Url()};
        RunCheck();
        ASSERT_TRUE(checker->IsConnection());
    }
    void GoOffline() {
        Checker().uris = {httptest::HttpTestServer::RefusedUrl()};
        RunCheck();
        ASSERT_FALSE(checker->IsConnection());
    }

    void Frame() {
        scene->Tick(kFrame);
        if (waitForHttp && engine::HttpClient::Default().InFlight() > 0) {
            EXPECT_TRUE(engine::HttpClient::Default().WaitUntilIdle(std::chrono::seconds(10)));
        }
    }
    // Runs frames for `seconds` of game time (of real time while the game is paused).
    void Run(double seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i) Frame();
    }
    template <class F>
    bool RunUntil(F&& done, double limitSeconds = 120) {
        for (int i = 0; i < static_cast<int>(limitSeconds / kFrame); ++i) {
            Frame();
            if (done()) return true;
        }
        return false;
    }

    void Note(std::string what) { happened.push_back({engine::Time::time, std::move(what)}); }
    void Forget() { happened.clear(); }
    int Count(const std::string& what) const {
        int n = 0;
        for (const auto& h : happened) n += h.what == what;
        return n;
    }
    // Game time of the nth (from 0) time `what` happened; -1 when it did not.
    double TimeOf(const std::string& what, int nth = 0) const {
        for (const auto& h : happened)
            if (h.what == what && nth-- == 0) return h.time;
        return -1;
    }
    // What happened, in order, keeping only the lines that start with one of the prefixes.
    std::vector<std::string> Lines(std::initializer_list<std::string> prefixes = {""}) const {
        std::vector<std::string> out;
        for (const auto& h : happened)
            for (const auto& p : prefixes)
                if (h.what.rfind(p, 0) == 0) {
                    out.push_back(h.what);
                    break;
                }
        return out;
    }

    httptest::HttpTestServer server;
    std::unique_ptr<engine::Scene> scene;
    engine::Image* blockerImage = nullptr;
    Quorvane::GameCore::AdsFadeScreen* blocker = nullptr;
    Quorvane::GameCore::InternetGameConection* checker = nullptr;
    engine::RecordingAnalyticsService* analytics = nullptr;
    std::vector<Happening> happened;
    std::vector<std::string> logs;
    bool waitForHttp = true;
    testsupport::TestServices services;
};

using Strings = std::vector<std::string>;

} // namespace adstest
