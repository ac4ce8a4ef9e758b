#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/bot/BotPlayer.h"
#include "app/bot/RunRecorder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ViewEffects.h"
#include "game/core/links/FloorLink.h"
#include "game/fx/FeedbackDirector.h"
#include "tests/scenario/UiScenarioFixture.h"

using namespace Quorvane;

namespace {

bool Overlap(const engine::Bounds& a, const engine::Bounds& b) {
    constexpr float e = 1e-3f;
    return a.min.x < b.max.x - e && b.min.x < a.max.x - e && a.min.y < b.max.y - e && b.min.y < a.max.y - e &&
           a.min.z < b.max.z - e && b.min.z < a.max.z - e;
}

class BotClimbDrawTest : public uiscenario::UiScenarioFixture {};

// Over the bot's runs, every frame of every climb: the climber's box where the picture draws it and
// each floor slab (with its trim) never share a point, though where the body itself hangs the slab
// of the storey above sinks right through it.
TEST_F(BotClimbDrawTest, TheClimberIsNeverDrawnInsideAFloorSlab) {
    Launch();
    auto bot = std::make_unique<App::BotPlayer>(*app, 1);
    auto recorder = std::make_unique<App::RunRecorder>(bot->Observer());
    app->SetAutoPlayer([&] {
        bot->Act();
        return true;
    });
    const engine::ViewEffects& view = engine::ViewEffects::Main();
    int climbFrames = 0, bodyInSlab = 0, drawnInSlab = 0;
    std::string first;
    for (int frame = 0; frame < 60 * 60 * 6 && recorder->CompletedRuns() < 2; ++frame) {
        Frames(1);
        app->feedback()->PrepareView();
        auto* player = Player();
        if (!player->IsMoveOnStair() || player->IsDead()) continue;
        ++climbFrames;
        const engine::Bounds body = player->GetComponent<engine::BoxCollider>()->bounds();
        engine::Bounds drawn = body;
        if (view.shifted.Get() == &player->VisualPosition()->gameObject()) {
            drawn.min = drawn.min + view.shiftedBy;
            drawn.max = drawn.max + view.shiftedBy;
        }
        for (engine::GameObject* go : scene().objects()) {
            if (!go->activeInHierarchy() || !go->GetComponent<Links::FloorLink>()) continue;
            engine::Bounds slab = go->GetComponent<engine::BoxCollider>()->bounds();
            // With the trim along its front edge, a little deeper than the slab and no higher.
            slab.min = slab.min - engine::Vector3{0.02f, 0.02f, 0.1f};
            slab.max = slab.max + engine::Vector3{0.02f, 0.0f, 0.0f};
            bodyInSlab += Overlap(body, slab);
            if (Overlap(drawn, slab)) {
                ++drawnInSlab;
                if (first.empty())
                    first = "frame " + std::to_string(engine::Time::frameCount) + " body y " + std::to_string(drawn.min.y) + ".." +
                            std::to_string(drawn.max.y) + " z " + std::to_string(drawn.min.z) + " slab y " +
                            std::to_string(slab.min.y) + ".." + std::to_string(slab.max.y) + " z " + std::to_string(slab.min.z) + ".." +
                            std::to_string(slab.max.z) + " shift " + std::to_string(view.shiftedBy.z);
            }
        }
    }
    app->SetAutoPlayer(nullptr);
    EXPECT_GT(climbFrames, 100) << "the bot should have climbed";
    EXPECT_GT(bodyInSlab, 0) << "the body itself does meet the slab: the picture has something to avoid";
    EXPECT_EQ(drawnInSlab, 0) << "first at " << first;
}

} // namespace
