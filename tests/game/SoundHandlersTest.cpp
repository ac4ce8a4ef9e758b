/*
 * Follows sound from a posted record to what an audio device is asked to play. Three handlers,
 * each with its own audio source, sit in a scene whose frames the tests advance by hand, and a
 * recording backend keeps the clip, volume, loop and mute state of each source. Effect handlers
 * need one frame before they hear records, and the profile, created on demand, mutes or unmutes
 * the sources from the stored switches. Further tests load the handlers from scene files and check
 * that each default clip exists as an Ogg Vorbis file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/analytics/AnalyticsService.h"
#include "engine/analytics/RecordingAnalyticsService.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentError.h"
#include "engine/content/ResourcesStore.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "engine/ui/UiRegistration.h"
#include "game/audio/AudioRegistration.h"
#include "game/audio/GameBackgroundMusicHandler.h"
#include "game/audio/GameSoundEffectsHandler.h"
#include "game/audio/PlayerSoundEffectsHandler.h"
#include "game/audio/SoundClipNames.h"
#include "game/core/EventBus.h"
#include "game/core/EventBusHelpers.h"
#include "game/profile/GameAnalytics.h"
#include "game/profile/Profile.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/TestServices.h"

using namespace Quorvane;
using namespace Quorvane::GameCore;
using Quorvane::EventBusSystem::EventBus;
using Quorvane::EventBusSystem::GameSoundEffectsEventData;
using Quorvane::EventBusSystem::Post;
using Quorvane::EventBusSystem::PlayerSoundEffectsEventData;
using Quorvane::PlayerProfile::Profile;
using engine::PlayerPrefs;

namespace {

// The three handlers on their own objects, as the game scene has them, and a device that remembers
// what it was asked to play. The profile is made on demand, after the handlers exist, as at boot.
class SoundHandlersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The backend is lent by address and stays owned by the fixture. It is installed before
        // any source exists, so no source is created without it.
        engine::AudioBackend::Install(&backend);
        engine::AnalyticsService::Install(std::make_unique<engine::RecordingAnalyticsService>());

        music = AddHandler<GameBackgroundMusicHandler>("Music");
        // Set here because the handlers are built in code; in a scene file the source's own fields
        // carry the loop flag.
        music->Source()->SetLoop(true);
        gameEffects = AddHandler<GameSoundEffectsHandler>("GameEffects");
        playerEffects = AddHandler<PlayerSoundEffectsHandler>("PlayerEffects");
    }


    // The source is added before the handler, so it is already on the object when the handler
    // looks for it.
    template <class T>
    T* AddHandler(const char* name) {
        engine::GameObject* go = scene.CreateGameObject(name);
        go->AddComponent<engine::AudioSource>();
        return go->AddComponent<T>();
    }

    static int SourceId(const BaseSoundHandler* handler) { return handler->Source()->GetInstanceID(); }
    // The failure is recorded with EXPECT because ASSERT needs a function that returns void. The
    // static empty state then gives the caller a valid reference instead of a null dereference.
    const engine::RecordingAudioBackend::SourceState& State(const BaseSoundHandler* handler) const {
        const auto* state = backend.Source(SourceId(handler));
        EXPECT_NE(state, nullptr);
        static const engine::RecordingAudioBackend::SourceState none;
        return state ? *state : none;
    }

    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i) scene.Tick(dt);
    }

    // Declared before the scene and so destroyed after it: the sources in the scene never outlast
    // the device they report to.
    engine::RecordingAudioBackend backend;
    engine::Scene scene;
    GameBackgroundMusicHandler* music = nullptr;
    GameSoundEffectsHandler* gameEffects = nullptr;
    PlayerSoundEffectsHandler* playerEffects = nullptr;
    // Declared last, so it is torn down first, while the scene and the backend still exist.
    testsupport::TestServices services;
};

// One effect as its raw enum number with the clip it must play. Using numbers ties the order of
// the enum values to the order of the clip list, so reordering either one breaks the test.
struct ClipCase {
    bool player;
    int value;
    const char* clip;
};

TEST_F(SoundHandlersTest, EveryEffectValuePlaysItsOwnClipOnItsHandlersSource) {
    const ClipCase cases[] = {
        {false, 0, "CannonShoot"}, {false, 1, "Explosion_1"}, {false, 2, "Explosion_2"}, {false, 3, "PortalWind"},
        {true, 0, "Click"},        {true, 1, "CollectStar"},  {true, 2, "Kick"},        {true, 3, "Jump"},
        {true, 4, "Unlock"},       {true, 5, "DeadPlayer"},   {true, 6, "ResetPlayer"},
    };
    Frames(1, 1.0f / 60);  // the effect handlers subscribe before their first frame
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.clip);
        // Forgets the previous case's play, so the count of one below belongs to this record
        // alone.
        backend.Clear();
        if (c.player) Post(PlayerSoundEffectsEventData(static_cast<PlayerSoundEffects>(c.value)));
        else Post(GameSoundEffectsEventData(static_cast<GameSoundEffects>(c.value)));
        ASSERT_EQ(backend.plays().size(), 1u);
        EXPECT_EQ(backend.plays()[0].clip, c.clip);
        // The cast gives both branches of the conditional a common base type; two different
        // handler pointers would not compile.
        EXPECT_EQ(backend.plays()[0].sourceId, SourceId(c.player ? static_cast<BaseSoundHandler*>(playerEffects) : gameEffects));
    }
    // A new effect replaces the one still playing on the same source.
    EXPECT_EQ(State(playerEffects).clip, "ResetPlayer");
    EXPECT_TRUE(State(playerEffects).playing);
}

TEST_F(SoundHandlersTest, ValuesOutsideTheClipListAndSwitchedOffSourcesPlayNothing) {
    Frames(1, 1.0f / 60);
    // The default player list has seven clips, 0 to 6, and the game list four, 0 to 3. So 7 and 4
    // are the first values past the end, and -1 would become a huge index if it were converted to
    // unsigned.
    Post(PlayerSoundEffectsEventData(static_cast<PlayerSoundEffects>(7)));
    Post(PlayerSoundEffectsEventData(static_cast<PlayerSoundEffects>(-1)));
    Post(GameSoundEffectsEventData(static_cast<GameSoundEffects>(4)));
    EXPECT_TRUE(backend.plays().empty());

    // A shorter authored list ends sooner.
    playerEffects->SetClips({"Click", "CollectStar"});
    // Kick has the value 2 and the list now ends at 1, so the bound has to come from the current
    // list and not from the enum.
    Post(PlayerSoundEffectsEventData(PlayerSoundEffects::Kick));
    EXPECT_TRUE(backend.plays().empty());

    gameEffects->Source()->SetEnabled(false);
    Post(GameSoundEffectsEventData(GameSoundEffects::CannonShoot));
    EXPECT_TRUE(backend.plays().empty());

    // The other source is still enabled and CollectStar is inside the shortened list. This shows
    // the silence above came from those cases and not from a handler that had stopped listening.
    Post(PlayerSoundEffectsEventData(PlayerSoundEffects::CollectStar));
    EXPECT_EQ(backend.AudibleClips(), (std::vector<std::string>{"CollectStar"}));
}

TEST_F(SoundHandlersTest, WithTheSoundSwitchedOffEffectsPlaySilentlyUntilItIsSwitchedOn) {
    // Stored before the profile exists, because creation reads the switch and mutes the sources.
    PlayerPrefs::SetInt("GameSound", 0);
    Profile& profile = Profile::Instance();
    EXPECT_TRUE(gameEffects->Source()->mute());
    EXPECT_TRUE(playerEffects->Source()->mute());
    EXPECT_FALSE(music->Source()->mute());

    Frames(1, 1.0f / 60);
    Post(PlayerSoundEffectsEventData(PlayerSoundEffects::CollectStar));  // a coin is picked up
    Post(GameSoundEffectsEventData(GameSoundEffects::Explosion_1));
    // A muted source still gets its play call. Muting changes what is heard, not whether the
    // handler reacts.
    ASSERT_EQ(backend.plays().size(), 2u);
    EXPECT_TRUE(backend.AudibleClips().empty());

    profile.SetGameSettings(GameSettings::Sound);
    EXPECT_EQ(PlayerPrefs::GetInt("GameSound"), 1);
    Post(PlayerSoundEffectsEventData(PlayerSoundEffects::CollectStar));
    Post(GameSoundEffectsEventData(GameSoundEffects::CannonShoot));
    // Only the pair posted after the switch is heard; the two effects that were started muted do
    // not turn up later.
    EXPECT_EQ(backend.AudibleClips(), (std::vector<std::string>{"CollectStar", "CannonShoot"}));
}

// Frames of one rate: when the music starts, how loud it starts, when it settles and at what volume.
class MusicFadeTest : public SoundHandlersTest, public ::testing::WithParamInterface<float> {};

TEST_P(MusicFadeTest, MusicStartsHalfASecondInFromSilenceAndSettlesAtOneTenthInAboutOneAndAHalfSeconds) {
    // The parameter is the frame rate, so dt is the length of one frame in seconds.
    const float dt = 1.0f / GetParam();
    // Full volume at first, so the zero volume checked at the start of the music must have been
    // set by the handler.
    music->Source()->SetVolume(1.0f);  // whatever the source was authored with

    Frames(1, dt);
    const double firstFrame = engine::Time::time;
    // Up to the frame before the one half a second after the first.
    while (engine::Time::time + dt < firstFrame + GameBackgroundMusicHandler::StartDelay - dt / 2) {
        Frames(1, dt);
        ASSERT_TRUE(backend.plays().empty()) << "at " << engine::Time::time;
    }
    Frames(1, dt);
    ASSERT_EQ(backend.plays().size(), 1u);
    const double started = engine::Time::time;
    EXPECT_NEAR(started - firstFrame, 0.5, 1e-4);
    EXPECT_EQ(backend.plays()[0].clip, "Music");
    // The recorded volume is the one at the moment of the play call, so the handler has to silence
    // the source before it starts the clip, not after.
    EXPECT_EQ(backend.plays()[0].volume, 0.0f);
    EXPECT_TRUE(backend.plays()[0].loop);

    float last = 0;
    // The five-second cap ends the loop if the fade is far too slow, so the checks below fail
    // instead of the test hanging.
    while (music->Source()->volume() < GameBackgroundMusicHandler::MusicVolume && engine::Time::time < 5) {
        Frames(1, dt);
        ASSERT_GT(music->Source()->volume(), last);  // rises every frame
        last = music->Source()->volume();
    }
    const double settled = engine::Time::time - started;
    // Time is seen only at whole frames, so the fade may appear to settle up to one frame early.
    EXPECT_GE(settled, 1.5 - dt);
    EXPECT_LE(settled, 1.6);
    // Exact equality is meant: the last step of the fade has to land on the target and not just
    // come near it or overshoot.
    EXPECT_EQ(music->Source()->volume(), GameBackgroundMusicHandler::MusicVolume);

    // Extra frames show that the volume holds once it is reached and that the clip is not started
    // a second time.
    Frames(60, dt);
    EXPECT_EQ(State(music).volume, GameBackgroundMusicHandler::MusicVolume);
    EXPECT_TRUE(State(music).playing);
    EXPECT_EQ(backend.plays().size(), 1u);
}

// Half a second is a whole number of frames at each of these rates: 15, 30 and 72. That lets one
// narrow tolerance on the start time serve them all; at 25 frames a second it would fall between
// two frames.
INSTANTIATE_TEST_SUITE_P(FrameRates, MusicFadeTest, ::testing::Values(30.0f, 60.0f, 144.0f));

TEST_F(SoundHandlersTest, SwitchingMusicOffDuringTheFadeMutesItButTheFadeCompletesAndTheMusicPlaysOn) {
    Profile& profile = Profile::Instance();
    EXPECT_FALSE(music->Source()->mute());
    // The music starts 30 frames after the first, so 60 frames leave it about 29 frames into a
    // fade of roughly 90, playing but below its final volume.
    Frames(60, 1.0f / 60);  // the music has started and is fading in
    ASSERT_TRUE(State(music).playing);
    ASSERT_LT(music->Source()->volume(), GameBackgroundMusicHandler::MusicVolume);

    profile.SetGameSettings(GameSettings::Music);
    EXPECT_EQ(PlayerPrefs::GetInt("GameMusic"), 0);
    EXPECT_TRUE(State(music).mute);
    EXPECT_FALSE(playerEffects->Source()->mute());

    // Two more seconds are enough to finish the fade. The volume must keep rising while the source
    // is muted, or unmuting would bring the music back too quiet.
    Frames(120, 1.0f / 60);
    EXPECT_EQ(music->Source()->volume(), GameBackgroundMusicHandler::MusicVolume);
    EXPECT_TRUE(State(music).playing);
    EXPECT_TRUE(State(music).mute);

    profile.SetGameSettings(GameSettings::Music);
    EXPECT_FALSE(State(music).mute);
    EXPECT_TRUE(State(music).playing);
    EXPECT_EQ(backend.plays().size(), 1u);  // it kept its place: never started again
}

TEST_F(SoundHandlersTest, AHandlerThatIsDestroyedHearsNoMoreRecords) {
    // The handler has to be subscribed first; otherwise the silence at the end would prove
    // nothing.
    Frames(1, 1.0f / 60);
    scene.Destroy(&playerEffects->gameObject());
    // Gives the scene a frame to carry out the removal before the record is posted. A subscription
    // left behind would then call into a destroyed handler.
    Frames(1, 1.0f / 60);
    Post(PlayerSoundEffectsEventData(PlayerSoundEffects::Click));
    EXPECT_TRUE(backend.plays().empty());
}

// The handler objects as the scene file authors them.
class SoundHandlersContentTest : public ::testing::Test, protected testsupport::ContentFolder {
protected:
    // Component types are registered before a scene is loaded, because the loader has to turn the
    // type names in the file into components.
    void SetUp() override {
        engine::RegisterUiComponents(registry);
        RegisterAudioTypes(registry);
        OpenContentFolder(registry, "quorvane-sound");
    }
    void TearDown() override { CloseContentFolder(); }

    engine::ComponentRegistry registry;
    engine::Scene scene;
    testsupport::TestServices services;
};

TEST_F(SoundHandlersContentTest, AuthoredHandlersTakeTheirSourcesAndClipLists) {
    // The first two handlers name their clips and the third leaves the field out, so one load
    // covers both authored and default lists.
    engine::SceneLoader::Load(scene, WriteScene(R"({"objects": [
      {"name": "GameBackgroundMusicHandler", "components": [
        {"type": "AudioSource", "fields": {"clip": "Music", "loop": true, "volume": 0}},
        {"type": "GameBackgroundMusicHandler", "fields": {"_clips": ["Music"]}}]},
      {"name": "GameSoundEffectsHandler", "components": [
        {"type": "AudioSource"},
        {"type": "GameSoundEffectsHandler", "fields": {"_clips": ["CannonShoot", "Explosion_1", "Explosion_2", "PortalWind"]}}]},
      {"name": "PlayerSoundEffectsHandler", "components": [
        {"type": "AudioSource"},
        {"type": "PlayerSoundEffectsHandler"}]}]})"));

    auto* music = scene.FindObjectOfType<GameBackgroundMusicHandler>();
    auto* game = scene.FindObjectOfType<GameSoundEffectsHandler>();
    auto* player = scene.FindObjectOfType<PlayerSoundEffectsHandler>();
    ASSERT_TRUE(music && game && player);
    // Each handler must take the source on its own object. With three sources in the scene, a
    // lookup across the whole scene could hand it another one's.
    for (const BaseSoundHandler* handler : {static_cast<const BaseSoundHandler*>(music), static_cast<const BaseSoundHandler*>(game),
                                            static_cast<const BaseSoundHandler*>(player)})
        EXPECT_EQ(handler->Source(), handler->gameObject().GetComponent<engine::AudioSource>());
    EXPECT_EQ(music->Clips(), (std::vector<std::string>{"Music"}));
    EXPECT_EQ(game->Clips(), (std::vector<std::string>{"CannonShoot", "Explosion_1", "Explosion_2", "PortalWind"}));
    // Left out, the list is the one the front end makes sounds for.
    EXPECT_EQ(player->Clips(),
              (std::vector<std::string>{"Click", "CollectStar", "Kick", "Jump", "Unlock", "DeadPlayer", "ResetPlayer"}));
}

TEST_F(SoundHandlersContentTest, AClipWithoutANameIsAContentError) {
    const auto file = WriteScene(R"({"objects": [{"name": "Sounds", "components": [
        {"type": "AudioSource"}, {"type": "PlayerSoundEffectsHandler", "fields": {"_clips": ["Click", ""]}}]}]})");
    try {
        engine::SceneLoader::Load(scene, file);
        // Reached only if the load did not throw; it records the failure and leaves the test.
        FAIL() << "loaded";
    } catch (const engine::ContentError& e) {
        // The message has to name the field, so whoever edits the scene file can find the bad
        // entry.
        EXPECT_NE(std::string(e.what()).find("_clips"), std::string::npos) << e.what();
    }
    // A failed load must not leave a half-built object behind, even though the AudioSource ahead
    // of the bad component is valid.
    EXPECT_EQ(scene.ObjectCount(), 0);
}

// The front ends make no sound of their own: every clip a handler plays by default must ship as a
// file in content/audio (tools/bake_sounds made them; designers replace them), in the one format
// both front ends read and the web page can afford: Ogg Vorbis, one file a clip.
TEST(ShippedSoundFilesTest, EveryDefaultClipIsAnOggVorbisFileInTheContent) {
    std::vector<std::string> clips = SoundClipNames::Music();
    for (const auto& list : {SoundClipNames::GameEffects(), SoundClipNames::PlayerEffects()})
        clips.insert(clips.end(), list.begin(), list.end());
    // The files are read from the source tree, so the test sees what is in the content folder and
    // not a copy made by a build.
    const std::filesystem::path folder = std::filesystem::path(QUORVANE_SOURCE_DIR) / "content" / "audio";
    for (const std::string& clip : clips) {
        SCOPED_TRACE(clip);
        std::ifstream in(folder / (clip + ".ogg"), std::ios::binary);
        ASSERT_TRUE(in) << "no " << (folder / (clip + ".ogg"));
        // The first page of the stream carries the Vorbis identification header.
        std::vector<unsigned char> head(58);
        in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
        ASSERT_EQ(in.gcount(), static_cast<std::streamsize>(head.size()));
        EXPECT_EQ(std::string(head.begin(), head.begin() + 4), "OggS");
        // The packet starts at 27 + 1 = 28. Its first byte is the header type, where 1 means
        // identification, and the six letters of the codec name follow.
        EXPECT_EQ(head[28], 1) << "identification header";
        EXPECT_EQ(std::string(head.begin() + 29, head.begin() + 35), "vorbis");
        // After the type byte, the six letters and a four-byte version comes the channel count, at
        // 28 + 1 + 6 + 4 = 39.
        const int channels = head[39];
        // The sample rate is stored with its low byte first. For 44100 the bytes are 68, 172, 0
        // and 0: 68 + 172 * 256 = 44100.
        const auto rate = static_cast<std::uint32_t>(head[40] | head[41] << 8 | head[42] << 16 | head[43] << 24);
        EXPECT_TRUE(channels == 1 || channels == 2) << channels << " channels";
        EXPECT_GE(rate, 22050u);
        in.seekg(0, std::ios::end);
        // The headers alone would pass the checks above; the size limit also catches a file that
        // was cut off right after them.
        EXPECT_GT(static_cast<long long>(in.tellg()), 1000);
        // A WAV of the same name would play instead of it on one front end and not the other.
        EXPECT_FALSE(std::filesystem::exists(folder / (clip + ".wav")));
    }
}

} // namespace
