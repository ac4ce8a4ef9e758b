#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/log/Log.h"
#include "engine/render/RenderList.h"
#include "engine/scene/Scene.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {
// The name getters return references, so the empty answer needs a string that outlives the call.
const std::string& EmptyName() {
    static const std::string empty;
    return empty;
}
// A looping state shorter than a frame would otherwise fire its events many times a frame.
constexpr int kMaximumLoopsPerUpdate = 8;
} // namespace

void Animator::AddState(State state) { _states.push_back(std::move(state)); }
void Animator::AddTransition(Transition transition) { _transitions.push_back(std::move(transition)); }

int Animator::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < _states.size(); ++i)
        if (_states[i].name == name) return static_cast<int>(i);
    return -1;
}

const Animator::State* Animator::FindState(std::string_view name) const {
    int i = IndexOf(name);
    return i < 0 ? nullptr : &_states[static_cast<std::size_t>(i)];
}

void Animator::Enter(int index, float fadeSeconds) {
    // A fade needs both a positive length and a state to leave; otherwise the switch is immediate
    // and also ends a fade already running.
    _fadeFrom = fadeSeconds > 0 && _current >= 0 ? _current : -1;
    _fadeSeconds = fadeSeconds;
    _fadeElapsed = 0;
    _current = index;
    _time = 0;
    _fresh = true;
    ++_entries;
}

void Animator::EnsureState() {
    if (_current >= 0 || _states.empty()) return;
    // A default name that matches no state falls back to the first one.
    int index = _defaultState.empty() ? 0 : IndexOf(_defaultState);
    Enter(index < 0 ? 0 : index, 0);
}

void Animator::Awake() {
    EnsureState();
    scene().renderList().Add(*this);
}

void Animator::OnDestroy() { scene().renderList().Remove(*this); }

void Animator::OnDisable() {
    // Switched off (a pooled object put away), the controller starts over from its default state
    // when it comes back; its bool parameters are kept.
    _current = -1;
    _fadeFrom = -1;
    _time = 0;
    // Counted like an entry, so a handler that deactivates this object also ends the FireEvents
    // loop that called it.
    ++_entries;
}

void Animator::OnEnable() { EnsureState(); }

void Animator::Play(std::string_view stateName) {
    int index = IndexOf(stateName);
    if (index < 0) {
        Log::Warning("animator on '" + gameObject().name() + "' has no state \"" + std::string(stateName) + "\"");
        return;
    }
    Enter(index, 0);
}

void Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration) {
    int index = IndexOf(stateName);
    if (index < 0) {
        Log::Warning("animator on '" + gameObject().name() + "' has no state \"" + std::string(stateName) + "\"");
        return;
    }
    // Before the animator has woken there may be no current state; entering the default one gives
    // the fade something to leave.
    EnsureState();
    if (index == _current) return;
    float fromLength = _current >= 0 ? _states[static_cast<std::size_t>(_current)].length : 0.0f;
    // The duration is a share of the old state's length: 0.25 out of a 2 second state fades for
    // 0.5 seconds.
    Enter(index, std::max(0.0f, normalizedTransitionDuration) * fromLength);
}

const std::string& Animator::CurrentStateName() const {
    return _current >= 0 ? _states[static_cast<std::size_t>(_current)].name : EmptyName();
}

float Animator::NormalizedTime() const {
    if (_current < 0) return 0;
    return static_cast<float>(_time / _states[static_cast<std::size_t>(_current)].length);
}

const std::string& Animator::PreviousStateName() const {
    return _fadeFrom >= 0 ? _states[static_cast<std::size_t>(_fadeFrom)].name : EmptyName();
}

float Animator::TransitionProgress() const {
    if (_fadeFrom < 0 || _fadeSeconds <= 0) return 1;
    return static_cast<float>(std::min(1.0, _fadeElapsed / _fadeSeconds));
}

void Animator::SetBool(std::string_view name, bool value) {
    for (auto& [n, v] : _bools)
        if (n == name) {
            v = value;
            return;
        }
    _bools.emplace_back(std::string(name), value);
}

bool Animator::GetBool(std::string_view name) const {
    for (const auto& [n, v] : _bools)
        if (n == name) return v;
    return false;
}

void Animator::ApplyTransitions() {
    for (const Transition& t : _transitions) {
        if (!t.from.empty() && t.from != CurrentStateName()) continue;
        // A parameter that was never set reads as false, so a transition waiting for false can
        // fire without a SetBool. Skipping the current state keeps a condition that stays true
        // from restarting it.
        if (t.to == CurrentStateName() || GetBool(t.parameter) != t.value) continue;
        CrossFade(t.to, t.duration);
        return;  // one transition a frame, as the conditions are checked again next frame
    }
}

bool Animator::FireEvents(double from, double to) {
    const State& state = _states[static_cast<std::size_t>(_current)];
    unsigned entry = _entries;
    for (std::size_t e = 0; e < state.events.size(); ++e) {
        double t = state.events[e].time;
        // Open at `from` and closed at `to`: an event exactly at this frame's end fires now, and
        // not again next frame, when that time is the new `from`.
        if (!(t > from && t <= to)) continue;
        std::string_view name = state.events[e].name;
        // Index loop: a handler may add components.
        GameObject& go = gameObject();
        for (std::size_t i = 0; i < go.components().size(); ++i) {
            go.components()[i]->OnAnimationEvent(name);
            // Any entry counts, even a restart of the same state; the remaining events belong to a
            // run that is over.
            if (_entries != entry) return false;
        }
        if (!IsActiveAndEnabled()) return false;
    }
    return true;
}

void Animator::EngineUpdate(float dt) {
    EnsureState();
    if (_current < 0) return;
    ApplyTransitions();
    if (_fadeFrom >= 0) {
        _fadeElapsed += dt;
        if (_fadeElapsed >= _fadeSeconds) _fadeFrom = -1;
    }
    const State& state = _states[static_cast<std::size_t>(_current)];
    const double length = state.length > 0 ? state.length : std::numeric_limits<float>::min();
    double before = _time;
    double after = _time + dt;
    _time = after;
    // Events at the very start are due on the state's first advance.
    double from = _fresh ? -1.0 : before;
    _fresh = false;
    if (!state.loop) {
        if (from < length) FireEvents(from, std::min(after, length));
        return;
    }
    // A looping state: the same window seen from each cycle it touches. The cycles are counted with
    // an integer: far enough into a very short state, adding 1 to a cycle number held as a double
    // no longer changes it, and a loop on that number would never end.
    const double lastCycle = std::floor(after / length);
    const double firstCycle = std::max({0.0, std::floor(from / length), lastCycle - kMaximumLoopsPerUpdate});
    const double span = lastCycle - firstCycle;
    const int cycles = span >= 0 && span <= kMaximumLoopsPerUpdate ? static_cast<int>(span) + 1 : 1;
    for (int k = 0; k < cycles; ++k) {
        double start = (firstCycle + k) * length;
        if (!FireEvents(from - start, after - start)) return;
    }
}

} // namespace engine
