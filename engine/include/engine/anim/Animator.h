#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

// An animation controller as the game sees it: authored states switched by name, named bool
// parameters, and named events at authored moments of a state. How a state looks is the front
// end's business; it reads the current state, its time and the cross-fade progress from here.
//
// Each frame (EngineUpdate, game time) the bool transitions are checked, then the state's time
// advances; every authored event whose time is crossed calls OnAnimationEvent(name) on every
// component of this object, once per crossing (a looping state fires again each loop).
// Switched off (its object deactivated, as a pooled object is), it returns to its default state.
class Animator final : public Component {
public:
    struct Event {
        float time = 0;  // seconds into the state, within [0, length]
        std::string name;
    };
    struct State {
        std::string name;
        float length = 1;  // seconds, at least MinimumStateLength
        bool loop = false;
        std::vector<Event> events;
    };
    // Switches to `to` when the bool `parameter` equals `value`, from `from` (empty: from any other state).
    struct Transition {
        std::string from;
        std::string to;
        std::string parameter;
        bool value = true;
        float duration = 0;  // normalised, as for CrossFade
    };

    // The shortest state content may author. A shorter one runs through many cycles inside a single
    // frame: it cannot be seen, its looping events are cut to a few a frame, and far enough into it
    // its cycle number, held in floating point, stops telling one cycle from the next.
    static constexpr float MinimumStateLength = 0.01f;

    void AddState(State state);
    void AddTransition(Transition transition);
    // The state entered when the animator wakes; the first state when none is named.
    void SetDefaultState(std::string name) { _defaultState = std::move(name); }
    const std::vector<State>& states() const { return _states; }
    const std::vector<Transition>& transitions() const { return _transitions; }
    const std::string& defaultState() const { return _defaultState; }
    const State* FindState(std::string_view name) const;

    // Restarts the named state at its beginning. An unknown name is logged and ignored.
    void Play(std::string_view stateName);
    // Moves to the named state: at once when the duration is 0, otherwise the new state runs from
    // its beginning while the old one fades out over `normalizedTransitionDuration` of its length
    // (the front end blends them). Asking for the state already playing changes nothing.
    void CrossFade(std::string_view stateName, float normalizedTransitionDuration);

    // Empty while there are no states.
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view name) const { return CurrentStateName() == name; }
    // Seconds in the current state, and the same in state lengths (grows past 1 as a state loops or ends).
    float StateTime() const { return static_cast<float>(_time); }
    float NormalizedTime() const;
    bool IsInTransition() const { return _fadeFrom >= 0; }
    // The state fading out, empty when no cross-fade runs.
    const std::string& PreviousStateName() const;
    // 0 at the start of a cross-fade, 1 when it is done (1 while none runs).
    float TransitionProgress() const;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    // Awake also joins the scene's render list (the renderer poses the figure); OnDestroy leaves it.
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void EngineUpdate(float dt) override;

private:
    int IndexOf(std::string_view name) const;
    void Enter(int index, float fadeSeconds);
    void EnsureState();
    void ApplyTransitions();
    // Fires the events in (from, to] of the current state; false if a handler switched state.
    bool FireEvents(double from, double to);

    std::vector<State> _states;
    std::vector<Transition> _transitions;
    std::vector<std::pair<std::string, bool>> _bools;
    std::string _defaultState;
    int _current = -1;
    double _time = 0;
    bool _fresh = false;  // entered, not yet advanced: events at time 0 are still due
    int _fadeFrom = -1;
    double _fadeSeconds = 0;
    double _fadeElapsed = 0;
    unsigned _entries = 0;  // counts state entries, so event handlers that switch state are noticed
};

} // namespace engine
