/*
 * Runs one effect's clock: EngineUpdate advances it while playing, and a stop, a disable or the
 * end of a non-looping cycle puts it back to 0.
 */
#include "engine/anim/ParticleSystem.h"

#include <cmath>

#include "engine/render/RenderList.h"
#include "engine/scene/Scene.h"

namespace engine {

void ParticleSystem::Play() {
    // One already playing carries on; a stopped one starts from the beginning.
    if (_playing) return;
    _playing = true;
    _time = 0;
}

void ParticleSystem::Stop() {
    _playing = false;
    _time = 0;
}

// Zero or negative lengths are ignored, which keeps the fmod divisor positive.
void ParticleSystem::SetDuration(float seconds) { _duration = seconds > 0 ? seconds : _duration; }

void ParticleSystem::Awake() { scene().renderList().Add(*this); }

void ParticleSystem::OnDestroy() { scene().renderList().Remove(*this); }

void ParticleSystem::OnEnable() {
    if (_playOnAwake) Play();
}

void ParticleSystem::OnDisable() { Stop(); }

void ParticleSystem::EngineUpdate(float dt) {
    if (!_playing) return;
    _time += dt;
    if (_time < _duration) return;
    // Keeps the overshoot so cycles do not drift: 5.25 with a duration of 5 becomes 0.25, and 12
    // becomes 2.
    if (_loop) _time = std::fmod(_time, _duration);
    else Stop();
}

} // namespace engine
