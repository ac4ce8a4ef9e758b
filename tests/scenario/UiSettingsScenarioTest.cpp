/*
 * Plays the settings panel against a running game: what pausing holds still, what the music and
 * sound switches change, and what leaving through the exit button does. Each test launches, gets a
 * run going with RunAWhile and then opens the panel by key or click, because the checks on time,
 * position and storeys need a run to compare with. Results are read from live objects such as the
 * panel, the audio sources and the player, and from the posts made after a mark taken before the
 * action.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "game/ui/SettingLayerScreen.h"
#include "game/ui/StartScreen.h"
#include "tests/scenario/UiScenarioFixture.h"

using namespace Quorvane;
using Types = std::vector<std::string>;

namespace {

class UiSettingsScenarioTest : public uiscenario::UiScenarioFixture {
protected:
    UI::SettingLayerScreen* Settings() { return scene().FindObjectOfType<UI::SettingLayerScreen>(); }
    // The results of the lookups are used unchecked, so the name must be in the scene and its
    // object must carry an Image.
    std::string Icon(const char* button) { return scene().Find(button, true)->GetComponent<engine::Image>()->spriteName(); }
    bool Muted(const char* handler) { return scene().Find(handler, true)->GetComponent<engine::AudioSource>()->mute(); }
    // Leaves the player in a run that is under way. A failed ASSERT returns only from the function
    // it stands in, so callers wrap this in ASSERT_NO_FATAL_FAILURE to stop as well.
    void RunAWhile() {
        ASSERT_NO_FATAL_FAILURE(StartFirstRun());
        Frames(20);
        ASSERT_TRUE(Player()->IsCanMove());
    }
};

// Paused during a run: time stands still and taps are dropped; the gear lets the run go on from
// where it stood.
TEST_F(UiSettingsScenarioTest, OpeningTheSettingsDuringARunHoldsTheGameStill) {
    Launch();
    ASSERT_NO_FATAL_FAILURE(RunAWhile());

    ASSERT_TRUE(app->Key("escape")) << "escape opens the settings through the gear";
    ASSERT_TRUE(Settings()->IsOpen());
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    // The game clock, the count of fixed steps and the player's place are three separate signs of
    // standing still. They are compared exactly later, so even one step taken during the pause
    // fails the test.
    const double time = engine::Time::time;
    const long long steps = scene().FixedStepCount();
    const engine::Vector3 where = Player()->transform().position();
    const std::size_t paused = posts.size();
    // Both inputs are tried before each of the 90 frames, so one let through late in the pause is
    // caught as surely as one on the first frame.
    for (int i = 0; i < 90; ++i) {
        EXPECT_FALSE(Tap());
        EXPECT_FALSE(app->Key("space"));
        Frames(1);
    }
    EXPECT_EQ(engine::Time::time, time);
    EXPECT_EQ(scene().FixedStepCount(), steps);
    EXPECT_EQ(Player()->transform().position(), where);
    EXPECT_EQ(CountOf("TapEventData", paused), 0);
    EXPECT_TRUE(TypesSince(paused).empty()) << "nothing happens while paused";

    ASSERT_TRUE(Click("SettingButton"));
    EXPECT_FALSE(Settings()->IsOpen());
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    Frames(10);
    EXPECT_GT(engine::Time::time, time);
    EXPECT_NE(Player()->transform().position(), where) << "the run goes on";
    EXPECT_TRUE(Tap());
}

// Each switch flips its stored setting, mutes or unmutes its handlers and shows its icon; the
// settings last to the next launch.
TEST_F(UiSettingsScenarioTest, MusicAndSoundSwitchOffAndOnAgain) {
    Launch();
    ASSERT_NO_FATAL_FAILURE(RunAWhile());
    ASSERT_TRUE(Click("SettingButton"));
    EXPECT_EQ(Icon("MusicButton"), "UI_Icon_MusicOn");
    EXPECT_EQ(Icon("SoundButton"), "UI_Icon_SoundOn");

    ASSERT_TRUE(Click("MusicButton"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GameMusic"), 0);
    EXPECT_EQ(Icon("MusicButton"), "UI_Icon_MusicOff");
    // The two switches work apart: music off leaves the player's effects audible, and sound off
    // further down mutes both effects handlers.
    EXPECT_TRUE(Muted("GameBackgroundMusicHandler"));
    EXPECT_FALSE(Muted("PlayerSoundEffectsHandler"));

    ASSERT_TRUE(Click("SoundButton"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GameSound"), 0);
    EXPECT_EQ(Icon("SoundButton"), "UI_Icon_SoundOff");
    EXPECT_TRUE(Muted("PlayerSoundEffectsHandler"));
    EXPECT_TRUE(Muted("GameSoundEffectsHandler"));

    ASSERT_TRUE(Click("SoundButton"));
    ASSERT_TRUE(Click("MusicButton"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GameSound"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GameMusic"), 1);
    EXPECT_EQ(Icon("MusicButton"), "UI_Icon_MusicOn");
    EXPECT_EQ(Icon("SoundButton"), "UI_Icon_SoundOn");
    for (const char* handler : {"GameBackgroundMusicHandler", "GameSoundEffectsHandler", "PlayerSoundEffectsHandler"})
        EXPECT_FALSE(Muted(handler)) << handler;

    // Off for the next launch.
    ASSERT_TRUE(Click("MusicButton"));
    // The first game is destroyed before the process is reset and the second launched, so the
    // muted handler below belongs to a new game that has had no click on its switches.
    app.reset();
    ResetProcess();
    Launch();
    Frames(1);
    // Looked at before a run starts or the panel opens, so neither of these can be what applies
    // the switch.
    EXPECT_TRUE(Muted("GameBackgroundMusicHandler")) << "the stored switch is applied at boot";
    ASSERT_NO_FATAL_FAILURE(StartFirstRun());
    ASSERT_TRUE(Click("SettingButton"));
    EXPECT_EQ(Icon("MusicButton"), "UI_Icon_MusicOff");
}

// The exit button ends the run: the panel closes with time running again, the start screen opens on
// an empty tower and the player stops.
TEST_F(UiSettingsScenarioTest, ExitLeavesTheRunForTheStartScreen) {
    Launch();
    ASSERT_NO_FATAL_FAILURE(RunAWhile());
    ASSERT_TRUE(Click("SettingButton"));
    const std::size_t mark = posts.size();
    ASSERT_TRUE(Click("ExitButton"));
    const Types exited = TypesSince(mark);
    // The size is checked first because the indexing and back() below do not check it themselves.
    // Five is the least that holds the four leading posts and a separate last one; others may lie
    // between them.
    ASSERT_GE(exited.size(), 5u);
    EXPECT_EQ((Types{exited[0], exited[1], exited[2], exited[3]}),
              (Types{"PlayerSoundEffectsEventData", "SettingEventData", "StartScreenEventData", "RemoveAllLevelEventData"}));
    EXPECT_EQ(exited.back(), "PlayerStopMoveEventData");
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(Settings()->IsOpen());
    EXPECT_TRUE(scene().FindObjectOfType<UI::StartScreen>()->IsOpen());
    EXPECT_EQ(Storeys(), 0u);
    EXPECT_FALSE(Player()->IsCanMove());
    EXPECT_FALSE(Click("SettingButton")) << "the start screen covers the gear";
    EXPECT_FALSE(Tap());

    ASSERT_TRUE(Press("PlayButton")) << "and a new run starts from there";
    ASSERT_TRUE(RunUntilPosted("StartGameEventData", 3, mark));
    // The exit left 0 storeys, so all 8 were built for the new run.
    EXPECT_EQ(Storeys(), 8u);
    EXPECT_TRUE(Player()->IsCanMove());
}

} // namespace
