#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <fmt/format.h>

#include "engine/analytics/AnalyticsService.h"
#include "engine/analytics/RecordingAnalyticsService.h"
#include "engine/content/Instantiate.h"
#include "engine/content/ResourcesStore.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/os/RecordingUrlOpener.h"
#include "engine/os/UrlOpener.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiRegistration.h"
#include "game/profile/IAdController.h"
#include "game/profile/IInternetConnection.h"
#include "game/core/CoreRegistration.h"
#include "game/core/EventBus.h"
#include "game/core/IEventHolder.h"
#include "game/profile/GameAnalytics.h"
#include "game/profile/Profile.h"
#include "game/ui/UiRegistration.h"
#include "tests/engine/ContentFixture.h"
#include "tests/support/TestServices.h"

namespace uimenutest {

// The connectivity checker as the profile sees it: online or not, a free coin due or not.
class FakeConnection final : public engine::Component, public Quorvane::GameCore::IInternetConnection {
public:
    bool IsConnection() const override { return online; }
    // Asking uses up the coin, but only while online. With a coin due and no connection the answer
    // is false and the coin stays due; once online the next call returns true and the one after it
    // false.
    bool CheckNextFreeCoinTime() override {
        if (!freeCoinDue || !online) return false;
        freeCoinDue = false;
        return true;
    }
    bool online = false;
    bool freeCoinDue = false;
};

// Each flag is set by the test on its own, and nothing here changes them: requesting or showing an
// ad does not use one up.
class FakeAdController final : public engine::Component, public Quorvane::GameCore::IAdController {
public:
    bool InterstitialIsLoaded() const override { return interstitial; }
    bool RewardIsLoaded() const override { return reward; }
    bool CoinRewardIsLoaded() const override { return coinReward; }
    bool RewardContinueIsDue() const override { return false; }
    bool interstitial = false;
    bool reward = false;
    bool coinReward = false;
};

// The menus built from content the way the scene file writes them, over a fresh bus, an in-memory
// store, a recording analytics service and link opener, and a connectivity checker and ad
// controller the test steers. Every post is written down as `Type` or `Type {"field":value}`.
class UiMenuFixture : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        engine::RegisterUiComponents(registry);
        Quorvane::GameCore::RegisterCoreComponents(registry);
        Quorvane::UI::RegisterUiTypes(registry);
        engine::Canvas::SetScreenSize(720, 1280);
        Quorvane::EventBusSystem::EventBus::Instance().SetPostObserver(
            [this](const Quorvane::EventBusSystem::IEventHolder& h) {
                auto fields = h.FieldsJson();
                posts.push_back(fields.empty() ? std::string(h.TypeName()) : fmt::format("{} {}", h.TypeName(), fields.dump()));
            });
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            if (level != engine::LogLevel::Info) warnings.emplace_back(line);
        });
        auto recording = std::make_unique<engine::RecordingAnalyticsService>();
        analytics = recording.get();
        engine::AnalyticsService::Install(std::move(recording));
        auto opener = std::make_unique<engine::RecordingUrlOpener>();
        links = opener.get();
        engine::UrlOpener::Install(std::move(opener));

        connection = scene.CreateGameObject("Connection")->AddComponent<FakeConnection>();
        Quorvane::PlayerProfile::Profile::SetAdControllerFactory([this]() -> Quorvane::GameCore::IAdController* {
            adController = scene.CreateGameObject("AdController")->AddComponent<FakeAdController>();
            return adController;
        });
        Quorvane::PlayerProfile::Profile::Instance();
        canvas = scene.CreateGameObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }
    void TearDown() override {
        // The profile holds the ad controller of the scene, which goes after it.
        testsupport::TestServices::ResetGame();
        ContentFixture::TearDown();
    }

    // Copies an object tree written as a template under the canvas; start hooks run on the next Tick.
    engine::GameObject* Build(const std::string& json) {
        // The counter gives every template its own name, Screen1, Screen2 and so on, so a second
        // `Build` in the same test doesn't overwrite the first.
        const std::string name = "Screen" + std::to_string(++_templates);
        WriteTemplate(name, json);
        return engine::Instantiate(*engine::ResourcesStore::LoadTemplate(name), &canvas->transform());
    }

    // One frame of a steady 50 fps: exactly one physics step.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Tick(0.02f);
    }
    // Enough physics steps for any press animation to finish (it acts on the 13th).
    void FinishPress() { Step(14); }

    // Compares whole lines, so a bare type name counts only posts without fields. For a record
    // with fields, pass the full text or use `PostsOfType`.
    int Count(const std::string& post) const {
        int n = 0;
        for (const auto& p : posts) n += p == post;
        return n;
    }
    std::vector<std::string> PostsOfType(const std::string& type) const {
        std::vector<std::string> found;
        // The space after the type stops one name from matching a longer one that begins with it:
        // "CoinEventData" finds `CoinEventData {"value":100}` but nothing whose type merely starts
        // that way.
        for (const auto& p : posts)
            if (p == type || p.rfind(type + " ", 0) == 0) found.push_back(p);
        return found;
    }
    Quorvane::PlayerProfile::Profile& profile() { return Quorvane::PlayerProfile::Profile::Instance(); }
    // Reads the stored balance directly instead of asking the profile, so it shows what was
    // written.
    int Coins() const { return engine::PlayerPrefs::GetInt("Coins", 0); }

    engine::Scene scene;
    engine::UiEventSystem events{scene};
    engine::GameObject* canvas = nullptr;
    FakeConnection* connection = nullptr;
    FakeAdController* adController = nullptr;
    engine::RecordingAnalyticsService* analytics = nullptr;
    engine::RecordingUrlOpener* links = nullptr;
    std::vector<std::string> posts;
    std::vector<std::string> warnings;
    testsupport::TestServices services;

private:
    int _templates = 0;
};

// The exact line the observer writes for a click sound, so it must keep to the format used in
// SetUp.
inline const std::string kClick = R"(PlayerSoundEffectsEventData {"soundEffects":"Click"})";

} // namespace uimenutest
