#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/render/ICanvas2D.h"
#include "engine/render/ViewEffects.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiEventSystem.h"
#include "game/fx/FeedbackDirector.h"
#include "tests/scenario/UiScenarioFixture.h"

using namespace Quorvane;

namespace {

// Keeps what feedback paints that a player reads: its words and numbers.
class WordsCanvas final : public engine::ICanvas2D {
public:
    std::vector<std::string> words;
    int fills = 0;
    int width() const override { return 720; }
    int height() const override { return 1280; }
    void FillRoundedRect(engine::CanvasRect, float, engine::Color, float) override { ++fills; }
    bool DrawImage(std::string_view, engine::CanvasRect, engine::Color) override { return true; }
    void DrawText(std::string_view text, float, float, float, engine::Color, engine::TextAlignment) override {
        words.emplace_back(text);
    }
    void DrawTextOutlined(std::string_view text, float, float, float, engine::Color, engine::Color, float,
                          engine::TextAlignment) override {
        words.emplace_back(text);
    }
    float MeasureText(std::string_view, float) const override { return 0; }
    bool SpriteSize(std::string_view, int&, int&) const override { return false; }
    bool Said(std::string_view word) const {
        for (const auto& w : words)
            if (w == word) return true;
        return false;
    }
};

class FeedbackScenarioTest : public uiscenario::UiScenarioFixture {
protected:
    // The game as the executable runs it, the feedback watching every post as well as the test.
    void LaunchWatched() {
        Launch();
        EventBusSystem::EventBus::Instance().SetPostObserver([this](const EventBusSystem::IEventHolder& h) {
            posts.push_back({engine::Time::frameCount, engine::Time::time, std::string(h.TypeName()),
                             nlohmann::json::parse(h.FieldsJson().dump())});
            app->feedback()->Observe(h);
        });
    }
    // One frame's interface and feedback, painted the way the front ends paint them.
    WordsCanvas Paint() {
        WordsCanvas canvas;
        engine::UiDrawList list;
        app->session().ui().BuildDrawList(list);
        app->feedback()->PrepareView();
        app->feedback()->Dress(list);
        app->feedback()->Paint(canvas);
        return canvas;
    }
    // A session of about twenty seconds with taps every 0.75 s: coins, jumps, a death, a continue.
    std::vector<std::string> Session(bool painted) {
        Seed([](engine::SqliteKeyValueStore& store) { store.SetInt("Coins", 200); });
        LaunchWatched();
        StartFirstRun();
        for (int frame = 0; frame < 1200; ++frame) {
            if (frame % 45 == 0) Tap();
            if (Shown("PlayForCoinsButton")) Click("PlayForCoinsButton");
            Frames(1);
            if (painted) Paint();
        }
        // Identity hashes come from one counter for the whole process, so a second session's differ:
        // they are written as the order in which they first appear.
        std::map<long long, int> hashes;
        std::vector<std::string> lines;
        for (auto p : posts) {
            for (auto& [name, value] : p.fields.items())
                if ((name == "hash" || name.find("Hash") != std::string::npos || name == "characterInterface") && value.is_number())
                    value = hashes.emplace(value.get<long long>(), static_cast<int>(hashes.size())).first->second;
            lines.push_back(std::to_string(p.frame) + " " + p.type + " " + p.fields.dump());
        }
        lines.push_back("coins " + std::to_string(Coins()));
        return lines;
    }
};

// Watching and painting every frame changes nothing the game does: the same records at the same
// frames, the same purse.
TEST_F(FeedbackScenarioTest, PaintingTheFeedbackLeavesTheRunAsItWas) {
    const std::vector<std::string> plain = Session(false);
    app.reset();
    ResetProcess();
    std::filesystem::remove_all(dataDir);
    posts.clear();
    const std::vector<std::string> painted = Session(true);
    ASSERT_GT(plain.size(), 40u);
    EXPECT_EQ(plain, painted);
    bool hit = false;
    for (const auto& line : plain) hit = hit || line.find("HitEventData") != std::string::npos;
    EXPECT_TRUE(hit) << "the session should have met a hazard";
}

// A hit knocks the character's model down where it stood, shakes the view and flashes; a continue
// brings the character back and the fallen figure goes.
TEST_F(FeedbackScenarioTest, AHitKnocksTheCharacterDownUntilTheContinue) {
    Seed([](engine::SqliteKeyValueStore& store) { store.SetInt("Coins", 200); });
    LaunchWatched();
    StartFirstRun();
    engine::Transform* anchor = Player()->VisualPosition();
    ASSERT_NE(anchor, nullptr);
    ASSERT_GT(anchor->childCount(), 0);
    engine::GameObject* skin = &anchor->GetChild(anchor->childCount() - 1)->gameObject();
    ASSERT_TRUE(RunUntilPosted("HitEventData", 60));
    const engine::ViewEffects& view = engine::ViewEffects::Main();
    EXPECT_EQ(view.knockedOut.Get(), skin);
    EXPECT_NEAR(view.knockedOutSince, engine::Time::time, 1e-3);
    EXPECT_NEAR(view.knockedOutAt.x, Player()->transform().position().x, 0.01f);
    EXPECT_GT(view.shakeSeconds, 0);
    EXPECT_FALSE(skin->activeInHierarchy()) << "the game itself still switches the model off";
    const int flashFills = Paint().fills;
    Frames(40);
    EXPECT_LT(Paint().fills, flashFills) << "the flash is over, the spot stays marked";
    EXPECT_GE(Paint().fills, 1);

    RunToDefeat();
    Frames(30);
    ASSERT_TRUE(Click("PlayForCoinsButton"));
    Frames(2);
    ASSERT_NE(IndexOf("RestartEventData"), SIZE_MAX);
    EXPECT_EQ(view.knockedOut.Get(), nullptr);
    EXPECT_EQ(Paint().fills, 0);
}

// A tap that jumps is heard at once, a soft whoosh under the game's effects and silent with them;
// a tap in the air is not.
TEST_F(FeedbackScenarioTest, ATakeOffWhooshesAndATapInTheAirDoesNot) {
    engine::RecordingAudioBackend audio;
    engine::AudioBackend::Install(&audio);
    LaunchWatched();
    StartFirstRun();
    Frames(20);
    auto whooshes = [&] {
        std::vector<engine::RecordingAudioBackend::PlayRecord> found;
        for (const auto& p : audio.plays())
            if (p.clip == FX::FeedbackDirector::WhooshClip) found.push_back(p);
        return found;
    };
    ASSERT_TRUE(Tap());
    ASSERT_EQ(whooshes().size(), 1u);
    EXPECT_TRUE(whooshes()[0].Audible());
    EXPECT_LT(whooshes()[0].volume, 1.0f) << "under the effects";
    Frames(5);
    ASSERT_TRUE(Tap());
    EXPECT_EQ(whooshes().size(), 1u) << "a tap in the air takes nothing off";

    // With the game's sound switched off, the whoosh is silent too.
    engine::PlayerPrefs::SetInt("GameSound", 0);
    ASSERT_TRUE(RunUntil([&] { return Player()->IsGrounded() && Player()->IsCanMove(); }, 3));
    ASSERT_TRUE(Tap());
    ASSERT_EQ(whooshes().size(), 2u);
    EXPECT_FALSE(whooshes()[1].Audible());
    engine::AudioBackend::Install(nullptr);
}

// A coin collected pops up as "+1" over the runner, and the pop is gone a second later.
TEST_F(FeedbackScenarioTest, ACoinPopsUpOverTheRunner) {
    LaunchWatched();
    StartFirstRun();
    ASSERT_TRUE(RunUntilPosted("CoinEventData", 20));
    Frames(2);
    EXPECT_TRUE(Paint().Said("+1"));
    // A second after the last coin of the row, nothing pops any more.
    long long lastCoin = 0;
    for (int i = 0; i < 600; ++i) {
        for (const auto& p : posts)
            if (p.type == "CoinEventData") lastCoin = p.frame;
        if (engine::Time::frameCount - lastCoin > 60) break;
        Frames(1);
    }
    EXPECT_FALSE(Paint().Said("+1"));
}

} // namespace
