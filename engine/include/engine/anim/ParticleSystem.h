#pragma once
#include "engine/scene/Component.h"

namespace engine {

// A particle effect as the game sees it: playing or not, looping or not, for how long. The front
// end draws the particles from the effect's time. A non-looping effect stops by itself after its
// duration; switching looping off while it plays lets the current cycle run out, then it stops.
class ParticleSystem final : public Component {
public:
    void Play();
    void Stop();
    bool isPlaying() const { return _playing; }

    bool loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    // Seconds of one cycle, > 0.
    float duration() const { return _duration; }
    void SetDuration(float seconds);
    // Starts playing each time its object becomes active.
    bool playOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }
    // Seconds into the current cycle.
    float time() const { return _time; }

    // Joins the scene's render list when it wakes, leaves it when destroyed.
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void EngineUpdate(float dt) override;

private:
    bool _playing = false;
    bool _loop = true;
    bool _playOnAwake = true;
    float _duration = 5;
    float _time = 0;
};

} // namespace engine
