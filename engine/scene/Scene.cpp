#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "physics/PhysicsWorld.h"
#include "engine/render/RenderList.h"

namespace engine {
namespace {
// Live scenes, most recent last: the active one is the last that is still alive.
std::vector<Scene*>& LiveScenes() {
    // Built on the first call, so it exists whatever order static objects elsewhere are
    // initialised in.
    static std::vector<Scene*> scenes;
    return scenes;
}
// A frame longer than this is cut short, so a stall does not turn into a burst of physics steps.
constexpr double kMaximumDeltaTime = 1.0 / 3.0;
// Frame durations arrive as floats; a wait must not slip a frame over their rounding.
constexpr double kWakeTolerance = 1e-5;
// Names whose objects ObjectsNamed keeps at once.
constexpr std::size_t kNamesKept = 256;
} // namespace

Scene::Scene() : _physics(std::make_unique<PhysicsWorld>()), _renderList(std::make_unique<RenderList>()) {
    LiveScenes().push_back(this);
    // Room up front lets frames within these sizes append without allocating; larger counts still
    // work and merely reallocate.
    _routines.reserve(1024);
    _pendingStarts.reserve(1024);
    _startScratch.reserve(1024);
    _destroyQueue.reserve(256);
    _destroyComponents.reserve(64);
    _scratchTree.reserve(256);
    _objects.reserve(2048);
}

Scene::~Scene() {
    _tearingDown = true;
    // Coroutine frames go first, while the objects their locals may refer to still exist.
    for (auto& r : _routines) ReleaseRoutine(r);
    _routines.clear();
    // Roots first would re-parent nothing; just delete everything in reverse creation order.
    for (auto it = _objects.rbegin(); it != _objects.rend(); ++it) {
        // Hooks run for all objects before the first one is deleted, so an OnDestroy can still
        // reach objects other than its own. OnDisable is not called on this path.
        GameObject* go = *it;
        for (auto& c : go->_components)
            if (c->_awoken && !c->_destroyed) {
                c->_destroyed = true;
                c->OnDestroy();
            }
    }
    for (auto it = _objects.rbegin(); it != _objects.rend(); ++it) delete *it;
    _objects.clear();
    // Released after the objects, so component destructors can still reach physics and the render
    // list.
    _physics.reset();
    _renderList.reset();
    auto& live = LiveScenes();
    // Removed by value, since scenes need not be destroyed in the reverse order of their
    // construction.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// Needs a live scene, because back() on an empty vector is undefined; HasActive() tells whether
// there is one.
Scene& Scene::Active() { return *LiveScenes().back(); }
bool Scene::HasActive() { return !LiveScenes().empty(); }

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
    // The scene owns this raw pointer through _objects; DestroyNow or the destructor deletes it.
    auto* go = new GameObject(*this, std::move(name));
    Register(go);
    if (parent) go->transform().SetParent(parent, false);
    return go;
}

void Scene::Register(GameObject* go) {
    _objects.push_back(go);
    StructureChanged();
}

GameObject* Scene::Find(std::string_view name, bool includeInactive) const {
    // A linear search in creation order, so among objects sharing a name the oldest match wins.
    for (GameObject* go : _objects)
        if (!go->_destroyed && go->name() == name && (includeInactive || go->activeInHierarchy())) return go;
    return nullptr;
}

const std::vector<GameObject*>& Scene::ObjectsNamed(std::string_view name) const {
    // The transparent hash and comparison let a string_view be looked up without building a
    // std::string.
    auto it = _byName.find(name);
    if (it == _byName.end()) {
        // A script may ask for any number of names, most of them no object's: the cache stays small.
        if (_byName.size() >= kNamesKept) _byName.clear();
        it = _byName.emplace(std::string(name), NamedObjects{}).first;
    }
    NamedObjects& named = it->second;
    // A new entry has version 0 while the scene counts from 1, so it is filled on first use. A
    // name without objects keeps an empty list, which makes repeated misses cheap too.
    if (named.version != _structureVersion) {
        named.objects.clear();
        for (GameObject* go : _objects)
            if (go->name() == name) named.objects.push_back(go);
        named.version = _structureVersion;
    }
    return named.objects;
}

void Scene::Destroy(GameObject* object) {
    if (!object || object->_destroyed) return;
    // Queued once however often it is asked for. Until ProcessDestructions the object stays live
    // and its hooks go on running.
    if (std::find(_destroyQueue.begin(), _destroyQueue.end(), object) == _destroyQueue.end())
        _destroyQueue.push_back(object);
}

void Scene::Destroy(Component* component) {
    if (!component || component->_destroyed) return;
    // The object keeps a plain pointer to its transform for its whole life, so removing the
    // transform alone would leave that pointer dangling.
    if (dynamic_cast<Transform*>(component)) {
        Log::Warning("a transform cannot be destroyed on its own; destroy its object");
        return;
    }
    _destroyComponents.push_back(component);
}

void Scene::DestroyImmediate(GameObject* object) {
    if (!object || object->_destroyed) return;
    DestroyNow(object);
}

void Scene::CollectTree(GameObject* go, std::vector<GameObject*>& out) {
    // Parents come before their children; DestroyNow relies on this when it deletes in reverse.
    out.push_back(go);
    for (Transform* child : go->transform().children()) CollectTree(&child->gameObject(), out);
}

void Scene::DestroyNow(GameObject* root) {
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    for (GameObject* go : tree) {
        go->_destroyed = true;
        for (auto& c : go->_components) {
            StopRoutinesOf(*c);
            if (c->_destroyed) continue;
            if (c->_enableNotified) {
                c->_enableNotified = false;
                c->OnDisable();
            }
            c->_destroyed = true;
            // A component that never woke gets no OnDestroy, so the two hooks stay paired.
            if (c->_awoken) c->OnDestroy();
        }
    }
    // Takes the root out of a surviving parent's child list, which would otherwise keep a pointer
    // to a freed transform.
    root->transform().SetParent(nullptr, true);
    // Unhook the tree from the object list, then free it.
    _objects.erase(std::remove_if(_objects.begin(), _objects.end(),
                                  [](GameObject* g) { return g->_destroyed; }),
                   _objects.end());
    // Cached name lists may still hold these pointers; the new version makes ObjectsNamed rebuild
    // before handing them out.
    StructureChanged();
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) delete *it;
}

void Scene::ProcessDestructions() {
    for (std::size_t i = 0; i < _destroyComponents.size(); ++i) {
        Component* c = _destroyComponents[i];
        if (c->_destroyed) continue;
        // Fetched now because the erase below frees c, while its object lives on.
        GameObject& go = c->gameObject();
        StopRoutinesOf(*c);
        if (c->_enableNotified) {
            c->_enableNotified = false;
            c->OnDisable();
        }
        c->_destroyed = true;
        if (c->_awoken) c->OnDestroy();
        auto& list = go._components;
        list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
        StructureChanged();
    }
    _destroyComponents.clear();
    // Destroying an object may queue others (OnDestroy hooks), so walk by index.
    for (std::size_t i = 0; i < _destroyQueue.size(); ++i) {
        GameObject* go = _destroyQueue[i];
        // Looks the address up before reading through it: if a parent and its child were both
        // queued, destroying the parent has already freed the child.
        bool alreadyGone = std::find(_objects.begin(), _objects.end(), go) == _objects.end();
        if (!alreadyGone && !go->_destroyed) DestroyNow(go);
    }
    _destroyQueue.clear();
}

void Scene::WakeTree(GameObject& root) {
    // An inactive tree is left alone; PropagateActivation wakes its components when it is switched
    // on.
    if (!root.activeInHierarchy()) return;
    _scratchTree.clear();
    CollectTree(&root, _scratchTree);
    // A hook may call WakeTree again and overwrite _scratchTree, so this walk uses its own copy.
    std::vector<GameObject*> tree(_scratchTree);
    for (GameObject* go : tree) {
        if (go->_destroyed || !go->activeInHierarchy()) continue;
        for (std::size_t i = 0; i < go->_components.size(); ++i) {
            Component* c = go->_components[i].get();
            if (c->_awoken || c->_destroyed) continue;
            c->_awoken = true;
            c->Awake();
        }
    }
    // A second pass, so that OnEnable hooks find the active part of the tree already woken.
    for (GameObject* go : tree) {
        if (go->_destroyed || !go->activeInHierarchy()) continue;
        for (std::size_t i = 0; i < go->_components.size(); ++i) {
            Component* c = go->_components[i].get();
            // The transform needs its own test here: it counts as woken, but its _enableNotified
            // is never set.
            if (c->_destroyed || !c->_enabled || c->_enableNotified || c == &go->transform()) continue;
            c->_enableNotified = true;
            c->OnEnable();
            if (!c->_started) QueueStart(c);
        }
    }
}

void Scene::RunBootEntry(const std::function<void()>& entry) {
    if (_booted) return;
    // Set before the call, so a nested call from the entry does nothing. An empty entry also uses
    // up the one boot.
    _booted = true;
    if (entry) entry();
}

void Scene::QueueStart(Component* c) {
    if (c->_startQueued || c->_started) return;
    c->_startQueued = true;
    // The id is stored rather than the pointer, as the component may be freed before the queue
    // runs.
    _pendingStarts.push_back(c->GetInstanceID());
}

void Scene::RunPendingStarts() {
    // Starts may create objects whose starts join the queue; they run in the same pass.
    while (!_pendingStarts.empty()) {
        // The batch moves to the scratch list, so Start hooks can append to _pendingStarts without
        // disturbing the loop over it.
        _startScratch.swap(_pendingStarts);
        _pendingStarts.clear();
        for (int id : _startScratch) {
            auto* c = dynamic_cast<Component*>(Object::FindByInstanceID(id));
            if (!c) continue;
            // Cleared before the checks below, otherwise a component skipped as inactive could
            // never be queued again.
            c->_startQueued = false;
            if (c->_started || c->_destroyed) continue;
            if (!c->IsActiveAndEnabled()) continue;  // re-queued when it becomes active
            // Set first, so that disabling and enabling inside Start does not queue a second
            // start.
            c->_started = true;
            c->Start();
        }
        _startScratch.clear();
    }
}

RoutineId Scene::StartRoutine(Component& owner, Coroutine routine) {
    Coroutine::Handle h = routine.Release();
    if (!h) return 0;
    RoutineRecord rec;
    rec.id = _nextRoutineId++;
    rec.ownerId = owner.GetInstanceID();
    rec.handle = h;
    _routines.push_back(rec);
    // Runs to the first wait before returning. The routine may even finish here; its id is still
    // returned, and stopping it later finds no live record.
    ResumeRoutine(_routines.size() - 1);
    return rec.id;
}

void Scene::ReleaseRoutine(RoutineRecord& r) {
    // A routine may stop itself, and destroying a coroutine that is not suspended is undefined. A
    // running one is therefore only marked dead, and ResumeRoutine frees it once control is back.
    // The record stays in place, which keeps the indexes of an ongoing ResumePhase valid.
    if (r.handle && !r.running) {
        r.handle.destroy();
        r.handle = {};
    }
    r.dead = true;
}

void Scene::ResumeRoutine(std::size_t index) {
    // Index, not reference: the routine may start others and grow the vector.
    _routines[index].running = true;
    Coroutine::Handle h = _routines[index].handle;
    try {
        h.resume();
    } catch (...) {
        // A coroutine left by an exception counts as suspended at its end, so its frame can be
        // destroyed before the exception goes on to the caller.
        _routines[index].running = false;
        _routines[index].dead = true;
        h.destroy();
        _routines[index].handle = {};
        throw;
    }
    // Looked up only now, as the vector may have moved during the resume.
    RoutineRecord& r = _routines[index];
    r.running = false;
    // Dead at this point means the routine was stopped during its own run.
    if (r.dead || h.done()) {
        h.destroy();
        r.handle = {};
        r.dead = true;
        return;
    }
    const WaitRequest& w = h.promise().wait;
    r.kind = w.kind;
    r.suspendFrame = Time::frameCount;
    r.suspendStep = _fixedSteps;
    // A wait of 0.5 seconds begun at game time 2.0 gives a wake time of 2.5.
    if (w.kind == WaitKind::Seconds) r.wakeTime = Time::time + w.seconds;
    else if (w.kind == WaitKind::SecondsRealtime) r.wakeTime = Time::realtimeSinceStartup + w.seconds;
}

void Scene::StopRoutine(RoutineId id) {
    // Real ids start at 1; 0 is what a refused start returns.
    if (id <= 0) return;
    for (auto& r : _routines)
        if (r.id == id && !r.dead) {
            ReleaseRoutine(r);
            return;
        }
}

void Scene::StopRoutinesOf(const Component& owner) {
    int ownerId = owner.GetInstanceID();
    for (auto& r : _routines)
        if (r.ownerId == ownerId && !r.dead) ReleaseRoutine(r);
}

int Scene::RoutineCount() const {
    int n = 0;
    for (const auto& r : _routines)
        if (!r.dead) ++n;
    return n;
}

void Scene::ResumePhase(WaitKind kind) {
    // Fixed beforehand, so routines started during this phase are not resumed in it.
    std::size_t count = _routines.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Not to be used after ResumeRoutine below, which may grow the vector and leave this
        // reference dangling.
        const RoutineRecord& r = _routines[i];
        if (r.dead || r.running) continue;
        bool due = false;
        switch (r.kind) {
        case WaitKind::NextFrame:
            // A routine suspended in frame 10 is due from frame 11. Without the frame test, one
            // started in Update would resume later in the same frame.
            due = kind == WaitKind::NextFrame && r.suspendFrame < Time::frameCount;
            break;
        case WaitKind::Seconds:
            // With a wake time of 2.5 it is due from 2.49999. Even a wait of zero seconds lasts
            // until the next frame.
            due = kind == WaitKind::NextFrame && r.suspendFrame < Time::frameCount && Time::time >= r.wakeTime - kWakeTolerance;
            break;
        case WaitKind::SecondsRealtime:
            due = kind == WaitKind::NextFrame && r.suspendFrame < Time::frameCount &&
                  Time::realtimeSinceStartup >= r.wakeTime - kWakeTolerance;
            break;
        case WaitKind::EndOfFrame:
            // No frame test: a routine that begins this wait during Update resumes in the same
            // frame.
            due = kind == WaitKind::EndOfFrame;
            break;
        case WaitKind::FixedUpdate:
            // The counter rises at the start of a step, so a wait begun in a FixedUpdate hook of
            // step 5 ends in step 6.
            due = kind == WaitKind::FixedUpdate && r.suspendStep < _fixedSteps;
            break;
        case WaitKind::None:
            // A bare co_await of nothing resumes like a frame wait.
            due = kind == WaitKind::NextFrame && r.suspendFrame < Time::frameCount;
            break;
        }
        if (due) ResumeRoutine(i);
    }
}

void Scene::DelayRealtimeWaits(double seconds) {
    // Waits on game time need no shift, because that clock only moves in Tick.
    for (auto& r : _routines)
        if (!r.dead && r.kind == WaitKind::SecondsRealtime) r.wakeTime += seconds;
}

void Scene::FixedStep() {
    ++_fixedSteps;
    Time::inFixedTimeStep = true;
    // Hooks in this step see the fixed duration; Tick puts the frame's own value back afterwards.
    Time::deltaTime = Time::fixedDeltaTime;
    Time::fixedTime += Time::fixedDeltaTime;
    // Objects created by these hooks join at the next step.
    std::size_t count = _objects.size();
    for (std::size_t i = 0; i < count; ++i) {
        GameObject* go = _objects[i];
        // An object with nothing but its transform has no hooks; skip it before walking to the root.
        if (go->_components.size() < 2 || go->_destroyed || !go->activeInHierarchy()) continue;
        for (std::size_t k = 0; k < go->_components.size(); ++k) {
            Component* c = go->_components[k].get();
            if (c->_started && c->_enabled && !c->_destroyed) c->FixedUpdate();
        }
    }
    // Comes after the hooks, so the simulation works with what they have just set, and before the
    // waiting routines, which see its result.
    _physics->Step(Time::fixedDeltaTime);
    ResumePhase(WaitKind::FixedUpdate);
    Time::inFixedTimeStep = false;
}

double Scene::PausedTick(double seconds) {
    const double dt = std::clamp(seconds, 0.0, kMaximumDeltaTime);
    Time::unscaledDeltaTime = static_cast<float>(dt);
    Time::realtimeSinceStartup += dt;
    return dt;
}

void Scene::Tick(float unscaledDeltaTime) {
    // A frame reported as 0.5 seconds counts as one third of a second, on the real clock as well.
    double unscaled = std::min<double>(unscaledDeltaTime, kMaximumDeltaTime);
    ++Time::frameCount;
    Time::unscaledDeltaTime = static_cast<float>(unscaled);
    Time::realtimeSinceStartup += unscaled;
    double scaled = unscaled * Time::timeScale;
    // Game time moves first and fixedTime follows in whole steps. With a step of 0.02, fixedTime 0
    // and time 0.05, two steps run and the remaining 0.01 is left for later frames.
    Time::time += scaled;

    RunPendingStarts();
    // Physics catches up with game time in whole steps.
    while (Time::timeScale > 0 && Time::fixedTime + Time::fixedDeltaTime <= Time::time + 1e-7) FixedStep();
    Time::deltaTime = static_cast<float>(scaled);

    if (inputStage) inputStage();
    // Input may have created or enabled components; starting them here lets them take part in this
    // frame's Update.
    RunPendingStarts();

    std::size_t count = _objects.size();
    for (std::size_t i = 0; i < count; ++i) {
        GameObject* go = _objects[i];
        // An object with nothing but its transform has no hooks; skip it before walking to the root.
        if (go->_components.size() < 2 || go->_destroyed || !go->activeInHierarchy()) continue;
        for (std::size_t k = 0; k < go->_components.size(); ++k) {
            Component* c = go->_components[k].get();
            if (c->_started && c->_enabled && !c->_destroyed) c->EngineUpdate(Time::deltaTime);
        }
    }
    // A separate pass, so Update hooks see engine state already advanced on the other objects too.
    // It keeps the earlier count, leaving out objects created since.
    for (std::size_t i = 0; i < count; ++i) {
        GameObject* go = _objects[i];
        // An object with nothing but its transform has no hooks; skip it before walking to the root.
        if (go->_components.size() < 2 || go->_destroyed || !go->activeInHierarchy()) continue;
        for (std::size_t k = 0; k < go->_components.size(); ++k) {
            Component* c = go->_components[k].get();
            if (c->_started && c->_enabled && !c->_destroyed) c->Update();
        }
    }
    ResumePhase(WaitKind::NextFrame);
    if (drawStage) drawStage();
    ResumePhase(WaitKind::EndOfFrame);
    // Left until hooks, drawing and routines are done with the objects. No resume loop holds an
    // index by then either, so records can be erased below.
    ProcessDestructions();
    // Drop finished routine records without giving back the reserved room.
    _routines.erase(std::remove_if(_routines.begin(), _routines.end(), [](const RoutineRecord& r) { return r.dead; }),
                    _routines.end());
}

} // namespace engine
