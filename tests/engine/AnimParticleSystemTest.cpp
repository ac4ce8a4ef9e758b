/*
 * Steps a ParticleSystem through scene ticks and checks when it counts as playing. The fixture
 * sets loop, duration and play-on-awake on an inactive object and then activates it, because
 * activation is the moment play-on-awake takes effect. Runs use frames of 0.1 s unless told
 * otherwise.
 */
#include <gtest/gtest.h>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "tests/support/TestServices.h"

using namespace engine;

namespace {

class AnimParticleSystemTest : public ::testing::Test {
protected:
    ParticleSystem* Make(bool loop, float duration, bool playOnAwake) {
        go = scene.CreateGameObject("FX");
        go->SetActive(false);
        auto* p = go->AddComponent<ParticleSystem>();
        p->SetLoop(loop);
        p->SetDuration(duration);
        p->SetPlayOnAwake(playOnAwake);
        go->SetActive(true);
        scene.Tick(0);
        return p;
    }
    void Run(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) scene.Tick(dt);
    }
    Scene scene;
    GameObject* go = nullptr;
    testsupport::TestServices services;
};

TEST_F(AnimParticleSystemTest, AOnceThroughEffectStopsAfterItsDuration) {
    ParticleSystem* p = Make(false, 0.5f, false);
    EXPECT_FALSE(p->isPlaying());
    p->Play();
    EXPECT_TRUE(p->isPlaying());
    // Four frames reach 0.4 of 0.5 s; the fifth reaches the end and stops it.
    Run(4);
    EXPECT_TRUE(p->isPlaying());
    Run(1);
    EXPECT_FALSE(p->isPlaying());
}

TEST_F(AnimParticleSystemTest, ALoopingEffectPlaysUntilLoopingIsSwitchedOffThenRunsOut) {
    ParticleSystem* p = Make(true, 1.0f, true);
    EXPECT_TRUE(p->isPlaying());  // played on activation
    Run(25);
    EXPECT_TRUE(p->isPlaying());
    // After 2.5 s in cycles of 1 s the time has wrapped twice and stands at 0.5.
    EXPECT_NEAR(p->time(), 0.5f, 1e-4);
    p->SetLoop(false);  // neither stopped nor deactivated: the current cycle runs out
    // From 0.5 these frames lead to 0.9, still inside the cycle; the next two pass 1.0, where no
    // new cycle begins.
    Run(4);
    EXPECT_TRUE(p->isPlaying());
    Run(2);
    EXPECT_FALSE(p->isPlaying());
}

TEST_F(AnimParticleSystemTest, StopAndReactivation) {
    ParticleSystem* p = Make(true, 1.0f, true);
    p->Stop();
    EXPECT_FALSE(p->isPlaying());
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_TRUE(p->isPlaying());  // play on awake, each time it comes back
    go->SetActive(false);
    EXPECT_FALSE(p->isPlaying());
}

TEST_F(AnimParticleSystemTest, PlayingAgainWhilePlayingCarriesOn) {
    ParticleSystem* p = Make(false, 1.0f, false);
    p->Play();
    Run(5);
    // A second Play does not rewind: the time stays at 0.5, and five more frames finish the effect
    // instead of ten.
    p->Play();
    EXPECT_NEAR(p->time(), 0.5f, 1e-4);
    Run(5);
    EXPECT_FALSE(p->isPlaying());
}

} // namespace
