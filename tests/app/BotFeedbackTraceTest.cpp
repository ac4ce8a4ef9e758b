/*
 * Plays the same seeded bot session twice, first plain and then with the feedback observing and
 * drawing, and compares the posted events line by line. Play gathers the posts, turns them into
 * text lines and reports which hazards killed the bot. The process state, the data folder and the
 * collected posts are cleared between the two plays, so both begin alike.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/bot/BotPlayer.h"
#include "app/bot/RunRecorder.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiEventSystem.h"
#include "game/fx/FeedbackDirector.h"
#include "tests/scenario/UiScenarioFixture.h"
#include "tests/support/NullCanvas.h"

using namespace Quorvane;

namespace {

using testsupport::NullCanvas;

// The bot plays until it has died on every kind of hazard, once with the feedback watching and
// painting every frame and once without: the game's records must not differ by a byte.
class BotFeedbackTraceTest : public uiscenario::UiScenarioFixture {
protected:
    struct Played {
        std::vector<std::string> lines;
        std::set<std::string> kinds;
        std::size_t ghosts = 0;  // hits that left a ghost, when watched
    };

    Played Play(bool watched) {
        // Seed 11: the bot dies on every kind within its first runs.
        Launch({}, "", 11);
        if (watched)
            EventBusSystem::EventBus::Instance().SetPostObserver([this](const EventBusSystem::IEventHolder& h) {
                // The post is recorded before the feedback sees it, so the record holds the fields
                // as they were posted.
                posts.push_back({engine::Time::frameCount, engine::Time::time, std::string(h.TypeName()),
                                 nlohmann::json::parse(h.FieldsJson().dump())});
                app->feedback()->Observe(h);
            });
        auto bot = std::make_unique<App::BotPlayer>(*app, 11);
        auto recorder = std::make_unique<App::RunRecorder>(bot->Observer());
        app->SetAutoPlayer([&] {
            bot->Act();
            return true;
        });
        Played played;
        NullCanvas canvas;
        engine::UiDrawList list;
        double lastHit = -1;
        const std::set<std::string> every = {"HitTrigger", "BombTrigger", "CannonProjectile", "EnemyCharacter"};
        // Stops at 144,000 frames or 40 completed runs if the hazards are not all met sooner.
        for (int frame = 0; frame < 60 * 60 * 40 && recorder->CompletedRuns() < 40; ++frame) {
            Frames(1);
            if (watched) {
                app->feedback()->PrepareView();
                app->session().ui().BuildDrawList(list);
                app->feedback()->Dress(list);
                app->feedback()->Paint(canvas);
                // HitAt is negative before any hit and keeps its value between hits, so comparing
                // it with the last one counts each hit once. The sum grows by one per hit with a
                // ghost, however many meshes it has.
                if (app->feedback()->HitAt() >= 0 && app->feedback()->HitAt() != lastHit) {
                    lastHit = app->feedback()->HitAt();
                    played.ghosts += app->feedback()->GhostMeshes() > 0;
                }
            }
            played.kinds.clear();
            // Keeps the kind up to its first space, or the whole text when it has none.
            for (const auto& d : recorder->Data().deaths) played.kinds.insert(d.kind.substr(0, d.kind.find(' ')));
            // Waits for the current run to end, so the session does not stop in the middle of one.
            if (played.kinds == every && !recorder->InRun()) break;
        }
        // The callback captures the local bot by reference, so it is removed before the bot goes.
        // The recorder, built on the bot's observer, goes before it too.
        app->SetAutoPlayer(nullptr);
        recorder.reset();
        bot.reset();
        // Identity hashes come from one counter for the whole process: written as their order of appearance.
        std::map<long long, int> hashes;
        for (auto p : posts) {
            for (auto& [name, value] : p.fields.items())
                if ((name.find("ash") != std::string::npos || name == "characterInterface") && value.is_number())
                    value = hashes.emplace(value.get<long long>(), static_cast<int>(hashes.size())).first->second;
            played.lines.push_back(std::to_string(p.frame) + " " + p.type + " " + p.fields.dump());
        }
        return played;
    }
};

TEST_F(BotFeedbackTraceTest, WatchingAndPaintingEveryFrameLeavesTheRecordsAsTheyWereOverEveryHazard) {
    const Played plain = Play(false);
    // The app is closed before its data folder is deleted, and the posts are emptied so the second
    // play's lines hold only its own.
    app.reset();
    ResetProcess();
    std::filesystem::remove_all(dataDir);
    posts.clear();
    const Played painted = Play(true);
    EXPECT_EQ(plain.kinds, (std::set<std::string>{"BombTrigger", "CannonProjectile", "EnemyCharacter", "HitTrigger"}))
        << "the bot should have met every kind of hazard";
    // Equal lengths are required first, since the loop indexes both lists by the size of one.
    ASSERT_EQ(plain.lines.size(), painted.lines.size());
    for (std::size_t i = 0; i < plain.lines.size(); ++i) ASSERT_EQ(plain.lines[i], painted.lines[i]) << "line " << i;
    EXPECT_GT(painted.ghosts, 0u) << "hits should leave a ghost of what hit";
}

} // namespace
