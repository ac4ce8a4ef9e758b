/*
 * Registers the engine's components by name, each with a reader that fills it from authored
 * fields. The readers work on a component that already exists, so a field left out keeps the value
 * the component had. A value that breaks a rule goes to Fail, which throws, so reading stops at
 * the first mistake.
 */
#include "engine/content/EngineComponents.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/FieldReader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {
namespace {

// Works in a fixed order: states first, then the default state, then transitions, because the
// later two look names up with FindState and would reject every new state if they ran before
// AddState.
void ReadAnimator(Animator& a, FieldReader& r) {
    std::vector<Animator::State> states;
    r.ReadStructs("states", states, [](Animator::State& s, FieldReader& sr) {
        sr.Read("name", s.name);
        sr.Read("length", s.length);
        sr.Read("loop", s.loop);
        if (s.name.empty()) sr.Fail("name", "every state needs a name");
        // Written as a negated comparison so that NaN is refused as well.
        if (!(s.length >= Animator::MinimumStateLength))
            sr.Fail("length", "a state lasts at least 0.01 seconds (a shorter one runs many times inside one frame)");
        // Needs s.length already read, since each event is checked against it: with a length of
        // 0.5, events at 0 and 0.5 pass and one at 0.6 fails.
        sr.ReadStructs("events", s.events, [&s](Animator::Event& e, FieldReader& er) {
            er.Read("time", e.time);
            er.Read("name", e.name);
            if (e.name.empty()) er.Fail("name", "every event needs a name");
            if (e.time < 0 || e.time > s.length) er.Fail("time", "an event's time lies within its state's length");
        });
    });
    // Compares each pair once. It runs before the states are moved into the animator, which leaves
    // this vector's elements without dependable names.
    for (std::size_t i = 0; i < states.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (states[i].name == states[j].name)
                r.Fail("states", "two states are named \"" + states[i].name + "\"");
    for (auto& s : states) a.AddState(std::move(s));

    // Starts from the animator's own default, so that name is checked too when the field is
    // absent. An empty name passes.
    std::string defaultState = a.defaultState();
    r.Read("defaultState", defaultState);
    if (!defaultState.empty() && !a.FindState(defaultState))
        r.Fail("defaultState", "no state named \"" + defaultState + "\"");
    a.SetDefaultState(defaultState);

    std::vector<Animator::Transition> transitions;
    r.ReadStructs("transitions", transitions, [&a](Animator::Transition& t, FieldReader& tr) {
        tr.Read("from", t.from);
        tr.Read("to", t.to);
        tr.Read("bool", t.parameter);
        tr.Read("value", t.value);
        tr.Read("duration", t.duration);
        // An empty "from" is accepted without a lookup, while "to" is looked up whatever it holds.
        if (!t.from.empty() && !a.FindState(t.from)) tr.Fail("from", "no state named \"" + t.from + "\"");
        if (!a.FindState(t.to)) tr.Fail("to", "no state named \"" + t.to + "\"");
        if (t.parameter.empty()) tr.Fail("bool", "a transition names the bool parameter it follows");
    });
    for (auto& t : transitions) a.AddTransition(std::move(t));
}

// Reads into locals seeded from the current settings, and calls the setters only once the duration
// has passed its check.
void ReadParticleSystem(ParticleSystem& p, FieldReader& r) {
    bool loop = p.loop();
    float duration = p.duration();
    bool playOnAwake = p.playOnAwake();
    r.Read("loop", loop);
    r.Read("duration", duration);
    r.Read("playOnAwake", playOnAwake);
    if (!(duration > 0)) r.Fail("duration", "an effect lasts more than 0 seconds");
    p.SetLoop(loop);
    p.SetDuration(duration);
    p.SetPlayOnAwake(playOnAwake);
}

} // namespace

void RegisterEngineComponents(ComponentRegistry& registry) {
    registry.RegisterComponent<BoxCollider>("BoxCollider", [](BoxCollider& c, FieldReader& r) {
        r.Read("isTrigger", c.isTrigger);
        r.Read("center", c.center);
        r.Read("size", c.size);
        if (!(c.size.x > 0 && c.size.y > 0 && c.size.z > 0)) r.Fail("size", "each side of a box is more than 0");
    });
    registry.RegisterComponent<SphereCollider>("SphereCollider", [](SphereCollider& c, FieldReader& r) {
        r.Read("isTrigger", c.isTrigger);
        r.Read("center", c.center);
        r.Read("radius", c.radius);
        // Unlike a box side, a radius of exactly 0 is accepted.
        if (c.radius < 0) r.Fail("radius", "a radius is 0 or more");
    });
    registry.RegisterComponent<Rigidbody>("Rigidbody", [](Rigidbody& b, FieldReader& r) {
        r.Read("velocity", b.velocity);
        r.Read("angularVelocity", b.angularVelocity);
        r.Read("useGravity", b.useGravity);
        r.Read("isKinematic", b.isKinematic);
    });
    registry.RegisterComponent<Animator>("Animator", ReadAnimator);
    registry.RegisterComponent<ParticleSystem>("ParticleSystem", ReadParticleSystem);
}

} // namespace engine
