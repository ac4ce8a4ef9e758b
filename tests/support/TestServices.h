#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/content/ResourcesStore.h"
#include "engine/services/ServicesScope.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "game/ads/InternetGameConection.h"
#include "game/core/EventBus.h"
#include "tests/support/EventBusReset.h"
#include "game/core/ProcessLifetime.h"
#include "game/profile/GameAnalytics.h"
#include "game/profile/Profile.h"

namespace testsupport {

// The process as a test or a benchmark starts from, and leaves it: clocks at zero, the generator
// seeded, no engine service installed (the dropping analytics, the ad stand-in, the system's link
// opener, the silent sound, the log on stderr), an empty in-memory store, and none of the game's
// singletons (bus, profile, analytics wrapper, kept objects, clock check overrides). Whatever the
// test installs meanwhile goes when this ends. Declare it last among a fixture's members: it ends
// right after TearDown, before the members built without it go. Without a seed the clocks and the
// generator go on as they were (a fresh game inside a test that keeps its random draws).
class TestServices {
public:
    explicit TestServices(std::optional<std::uint32_t> seed = 5489u) : _scope(Fresh(seed)) {
        ResetGame();
        engine::PlayerPrefs::Install(std::make_unique<engine::MemoryKeyValueStore>());
        _scope.Add([] {
            engine::PlayerPrefs::SetWriteObserver({});
            engine::PlayerPrefs::Install(nullptr);
        });
        // Added last, run first: the game's objects go while the engine's services still stand.
        _scope.Add(&TestServices::ResetGame);
    }

    engine::ServicesScope& scope() { return _scope; }

    // A new launch of the process inside the test: the clocks from zero, none of the game's
    // singletons, no store, no analytics, no content loaded. What the test installed otherwise stays.
    void Relaunch() {
        _scope.ResetClocks(5489u);
        ResetGame();
        engine::PlayerPrefs::Install(nullptr);
        engine::AnalyticsService::Install(nullptr);
        engine::ResourcesStore::Clear();
    }

    // The game's singletons go now, as at the end: for a fixture whose scene must outlive them.
    // The profile and the kept objects unsubscribe from the bus before it goes.
    static void ResetGame() {
        Quorvane::PlayerProfile::Profile::ResetInstanceForTests();
        Quorvane::PlayerProfile::Profile::SetAdControllerFactory({});
        Quorvane::Analytics::GameAnalytics::ResetInstanceForTests();
        Quorvane::GameCore::ProcessLifetime::ReleaseForTests();
        EventBusReset::ResetForTests();
        Quorvane::GameCore::InternetGameConection::SetAddressOverride(std::nullopt);
        Quorvane::GameCore::InternetGameConection::SetLink(nullptr);
    }

private:
    static engine::Services Fresh(std::optional<std::uint32_t> seed) {
        engine::Services services = engine::Services::Empty();
        services.seed = seed;
        return services;
    }

    engine::ServicesScope _scope;
};

} // namespace testsupport
