/*
 * Checks what an AudioSource asks of the installed audio backend. The fixture installs a recording
 * backend before it makes the source, so the tests can read back every play request, what was
 * audible, and the live settings kept under the source's instance id. The last test calls the
 * silent backend directly, without a scene or a source.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "tests/support/TestServices.h"

using namespace engine;

namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioBackend::Install(&backend);
        source = scene.CreateGameObject("Speaker")->AddComponent<AudioSource>();
        source->SetClip("Click");
    }

    // Declared before the scene, so it is destroyed after it and is still there while the scene's
    // sources go.
    RecordingAudioBackend backend;
    Scene scene;
    AudioSource* source = nullptr;
    testsupport::TestServices services;
};

TEST_F(AudioSourceTest, PlayGoesToTheBackendWithTheSourceSettings) {
    source->SetVolume(0.4f);
    source->SetLoop(true);
    source->Play();
    ASSERT_EQ(backend.plays().size(), 1u);
    const auto& p = backend.plays()[0];
    EXPECT_EQ(p.sourceId, source->GetInstanceID());
    EXPECT_EQ(p.clip, "Click");
    EXPECT_FLOAT_EQ(p.volume, 0.4f);
    EXPECT_TRUE(p.loop);
    EXPECT_TRUE(source->isPlaying());
    // Volume and mute reach a clip already playing.
    source->SetVolume(2);
    // A volume of 2 arrives as 1: the range ends there.
    EXPECT_FLOAT_EQ(backend.Source(source->GetInstanceID())->volume, 1);
    source->SetMute(true);
    EXPECT_TRUE(backend.Source(source->GetInstanceID())->mute);
    EXPECT_TRUE(source->isPlaying());  // muted, not stopped
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, MutedPlaysAreRecordedButNotAudible) {
    source->SetMute(true);
    source->Play();
    source->SetMute(false);
    source->SetClip("Jump");
    source->Play();
    // Both requests reach the backend, but the muted one is left out of the audible clips.
    EXPECT_EQ(backend.plays().size(), 2u);
    EXPECT_EQ(backend.AudibleClips(), (std::vector<std::string>{"Jump"}));
}

TEST_F(AudioSourceTest, SilentWhenSwitchedOffAndStopsWhenItsObjectGoes) {
    // A disabled source makes no request, and enabling it again does not make up for the lost one.
    source->SetEnabled(false);
    source->Play();
    source->SetEnabled(true);
    source->SetClip("");
    source->Play();
    EXPECT_TRUE(backend.plays().empty());

    source->SetClip("Music");
    source->Play();
    source->gameObject().SetActive(false);
    EXPECT_FALSE(backend.IsPlaying(source->GetInstanceID()));
    source->gameObject().SetActive(true);
    // Started again so that the change of clip has something to stop.
    source->Play();
    source->SetClip("Other");  // a new clip stops the old one
    EXPECT_FALSE(backend.IsPlaying(source->GetInstanceID()));
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabled) {
    auto* go = scene.CreateGameObject("Ambient");
    // Inactive while the clip and the flag are set; were it active, the source would be enabled
    // before it had either.
    go->SetActive(false);
    auto* ambient = go->AddComponent<AudioSource>();
    ambient->SetClip("Wind");
    ambient->SetPlayOnAwake(true);
    EXPECT_TRUE(backend.plays().empty());
    go->SetActive(true);
    EXPECT_EQ(backend.AudibleClips(), (std::vector<std::string>{"Wind"}));
}

TEST(NullAudioBackendTest, OneShotsEndAtOnceLoopsRunUntilStopped) {
    NullAudioBackend silent;
    silent.Play(1, "Click", 1, false, false);
    silent.Play(2, "Music", 1, false, true);
    // A one-shot counts as finished right after Play, so waiting for it to end takes no time; a
    // loop has no end of its own and needs Stop.
    EXPECT_FALSE(silent.IsPlaying(1));
    EXPECT_TRUE(silent.IsPlaying(2));
    silent.Stop(2);
    EXPECT_FALSE(silent.IsPlaying(2));
}

} // namespace
