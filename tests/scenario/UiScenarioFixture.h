#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameApp.h"
#include "engine/analytics/AnalyticsService.h"
#include "engine/content/ResourcesStore.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/os/RecordingUrlOpener.h"
#include "engine/os/UrlOpener.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/SqliteKeyValueStore.h"
#include "engine/ui/UiLayout.h"
#include "game/core/EventBus.h"
#include "game/core/IEventHolder.h"
#include "game/ads/InternetGameConection.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/ProcessLifetime.h"
#include "game/level/LevelHandler.h"
#include "game/profile/GameAnalytics.h"
#include "game/profile/Profile.h"
#include "tests/support/TestServices.h"

namespace uiscenario {

// One post as the trace writes it: the frame, the game time, the record's type and fields.
struct Post {
    long long frame;
    double time;
    std::string type;
    nlohmann::json fields;
};

// The headless game as the executable runs it (shipped content, a store in a fresh data folder,
// seed 1, 60 frames a second), driven frame by frame with the player's actions. Every post is kept,
// as the trace would write it. Links the game opens are recorded, not opened.
class UiScenarioFixture : public ::testing::Test {
protected:
    static constexpr float Dt = 1.0f / 60.0f;

    void SetUp() override {
        engine::ResourcesStore::Clear();
        static int counter = 0;
        dataDir = std::filesystem::temp_directory_path() /
                  ("quorvane-ui-scenario-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(dataDir);
        auto opener = std::make_unique<engine::RecordingUrlOpener>();
        links = opener.get();
        engine::UrlOpener::Install(std::move(opener));
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            if (level != engine::LogLevel::Info) warnings.emplace_back(line);
        });
    }
    void TearDown() override {
        app.reset();
        ResetProcess();
        std::filesystem::remove_all(dataDir);
    }
    void ResetProcess() { services.Relaunch(); }

    // Values in the store before the game first starts, as a returning player would have them.
    void Seed(const std::function<void(engine::SqliteKeyValueStore&)>& fill) {
        auto store = engine::SqliteKeyValueStore::OpenInDirectory(dataDir);
        fill(*store);
    }

    // Offline unless time servers are given; `ads` is the local ad network's setting (--ads).
    void Launch(std::vector<std::string> timeServers = {}, std::string ads = "", unsigned seed = 1) {
        Quorvane::App::AppOptions options;
        options.headless = true;
        options.seed = seed;
        options.dataDir = dataDir.string();
        options.offline = timeServers.empty();
        options.timeServers = std::move(timeServers);
        options.adsSettings = std::move(ads);
        app = std::make_unique<Quorvane::App::GameApp>(options);
        app->Boot();
        Quorvane::EventBusSystem::EventBus::Instance().SetPostObserver([this](const Quorvane::EventBusSystem::IEventHolder& h) {
            posts.push_back({engine::Time::frameCount, engine::Time::time, std::string(h.TypeName()), nlohmann::json::parse(h.FieldsJson().dump())});
        });
    }

    engine::Scene& scene() { return app->scene(); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) scene().Tick(Dt);
    }
    // Frames until the condition holds; false when it did not within `seconds` of frames.
    bool RunUntil(const std::function<bool()>& done, double seconds = 30) {
        for (int i = 0; i < static_cast<int>(seconds / Dt); ++i) {
            if (done()) return true;
            scene().Tick(Dt);
        }
        return done();
    }
    // Frames until a record of the type is posted (after `from`, an index into posts).
    bool RunUntilPosted(const std::string& type, double seconds = 30, std::size_t from = SIZE_MAX) {
        const std::size_t start = from == SIZE_MAX ? posts.size() : from;
        return RunUntil([&] { return IndexOf(type, start) != SIZE_MAX; }, seconds);
    }
    std::size_t IndexOf(const std::string& type, std::size_t from = 0) const {
        for (std::size_t i = from; i < posts.size(); ++i)
            if (posts[i].type == type) return i;
        return SIZE_MAX;
    }
    int CountOf(const std::string& type, std::size_t from = 0) const {
        int n = 0;
        for (std::size_t i = from; i < posts.size(); ++i) n += posts[i].type == type;
        return n;
    }
    std::vector<std::string> TypesSince(std::size_t from) const {
        std::vector<std::string> types;
        for (std::size_t i = from; i < posts.size(); ++i) types.push_back(posts[i].type);
        return types;
    }

    // The player's actions, as a script gives them.
    bool Click(const std::string& name) { return app->Click(name); }
    // A click on an animated button acts after its press animation (13 physics steps).
    bool Press(const std::string& name) {
        if (!app->Click(name)) return false;
        Frames(20);
        return true;
    }
    bool Tap() { return app->Tap(); }

    bool Shown(const std::string& name) {
        engine::GameObject* go = scene().Find(name, true);
        return go && go->activeInHierarchy();
    }
    int Coins() const { return engine::PlayerPrefs::GetInt("Coins", 0); }
    Quorvane::GameCharacter::PlayerCharacter* Player() { return scene().FindObjectOfType<Quorvane::GameCharacter::PlayerCharacter>(); }
    // The storeys in play.
    std::size_t Storeys() const {
        for (int i = 0; i < Quorvane::GameCore::ProcessLifetime::Count(); ++i)
            if (auto* handler = dynamic_cast<Quorvane::GameCore::LevelHandler*>(Quorvane::GameCore::ProcessLifetime::At(i)))
                return handler->LevelsOnWork().size();
        ADD_FAILURE() << "no level handler";
        return 0;
    }
    // From the load screen to a running player.
    void StartFirstRun() {
        Frames(1);
        ASSERT_TRUE(Click("StartButton"));
        ASSERT_TRUE(RunUntilPosted("StartGameEventData", 3));
    }
    // Runs, without a tap, until the defeat panel opens.
    void RunToDefeat() { ASSERT_TRUE(RunUntilPosted("DefeatPanelEventData", 60)) << "the player never met a hazard"; }

    std::filesystem::path dataDir;
    std::unique_ptr<Quorvane::App::GameApp> app;
    std::vector<Post> posts;
    std::vector<std::string> warnings;
    engine::RecordingUrlOpener* links = nullptr;
    testsupport::TestServices services;
};

} // namespace uiscenario
