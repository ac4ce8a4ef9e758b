#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/routine/Coroutine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

class PhysicsWorld;
class RenderList;

// The one running scene: owns every scene object, runs the frame loop and the timed routines.
//
// One frame of duration dt (Tick):
//   start hooks due; physics steps for the accumulated game time (FixedUpdate hooks, the simulation
//   with its trigger and collision notifications, routines waiting for the physics step); input;
//   start hooks due; engine state (animators, particles); Update hooks; routines waiting for the next
//   frame or for seconds; drawing; routines waiting for the end of the frame; destructions.
// With the time scale at 0 no physics step runs and game time stands still; real time goes on.
class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene new objects go to. The most recently constructed live Scene.
    static Scene& Active();
    static bool HasActive();

    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    // Takes effect at the end of the frame; children go with their parent.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Destroys at once; only for tear-down paths outside the frame loop.
    void DestroyImmediate(GameObject* object);

    // Wakes (creation hooks) every not-yet-woken component of an object tree that is active;
    // used after a template or the scene file has been built and filled in.
    void WakeTree(GameObject& root);

    // Runs the boot entry once: after the creation hooks that ran so far, before any start hook.
    void RunBootEntry(const std::function<void()>& entry);
    bool HasBooted() const { return _booted; }

    void Tick(float unscaledDeltaTime);
    // A frame of a standing app: only the real clock moves, by `seconds` as long a frame as Tick
    // counts at most; runs nothing of the scene. Answers the seconds counted.
    double PausedTick(double seconds);
    // The app stood still for `seconds` of real time without a frame: waits on the real clock
    // end that much later, so they pick up where they stopped.
    void DelayRealtimeWaits(double seconds);

    // Front-end stages of the frame.
    std::function<void()> inputStage;
    std::function<void()> drawStage;

    PhysicsWorld& physics() { return *_physics; }
    // The drawing components, for the front end's renderer.
    RenderList& renderList() { return *_renderList; }
    const RenderList& renderList() const { return *_renderList; }

    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        for (GameObject* go : _objects) {
            if (go->_destroyed || (!includeInactive && !go->activeInHierarchy())) continue;
            if (auto* t = go->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T> void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        for (GameObject* go : _objects) {
            if (go->_destroyed || (!includeInactive && !go->activeInHierarchy())) continue;
            go->GetComponents<T>(out);
        }
    }
    GameObject* Find(std::string_view name, bool includeInactive = false) const;
    // Every object of that name still in the object list (pending destructions included), in
    // creation order: for lookups repeated many times a frame (scripted clicks). Kept per name and
    // rebuilt after a structural change; the list is good until the next one, or until another
    // name is asked for.
    const std::vector<GameObject*>& ObjectsNamed(std::string_view name) const;
    // Moves whenever an object or a component is added or removed, or an object renamed: a lookup
    // cached over the object list holds while it stays the same. Active and enabled flags and
    // parents are not covered; those are read live.
    std::uint64_t structureVersion() const { return _structureVersion; }
    const std::vector<GameObject*>& objects() const { return _objects; }
    int ObjectCount() const { return static_cast<int>(_objects.size()); }
    int RoutineCount() const;
    long long FixedStepCount() const { return _fixedSteps; }

    // Routine plumbing for Component.
    RoutineId StartRoutine(Component& owner, Coroutine routine);
    void StopRoutine(RoutineId id);
    void StopRoutinesOf(const Component& owner);

private:
    friend class GameObject;
    friend class Component;

    struct RoutineRecord {
        RoutineId id = 0;
        int ownerId = 0;
        Coroutine::Handle handle;
        WaitKind kind = WaitKind::None;
        double wakeTime = 0;
        long long suspendFrame = 0;
        long long suspendStep = 0;
        bool dead = false;
        bool running = false;
    };

    struct NamedObjects {
        std::uint64_t version = 0;
        std::vector<GameObject*> objects;
    };
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };

    void Register(GameObject* go);
    void StructureChanged() { ++_structureVersion; }
    void QueueStart(Component* c);
    void RunPendingStarts();
    void ResumeRoutine(std::size_t index);
    void ResumePhase(WaitKind kind);
    void FixedStep();
    void ProcessDestructions();
    void DestroyNow(GameObject* go);
    void CollectTree(GameObject* go, std::vector<GameObject*>& out);
    void ReleaseRoutine(RoutineRecord& r);

    std::vector<GameObject*> _objects;          // creation order
    std::vector<int> _pendingStarts;             // component ids
    std::vector<int> _startScratch;
    std::vector<GameObject*> _destroyQueue;
    std::vector<Component*> _destroyComponents;
    std::vector<GameObject*> _scratchTree;
    std::vector<RoutineRecord> _routines;
    std::unique_ptr<PhysicsWorld> _physics;
    std::unique_ptr<RenderList> _renderList;
    mutable std::unordered_map<std::string, NamedObjects, NameHash, std::equal_to<>> _byName;
    std::uint64_t _structureVersion = 1;
    RoutineId _nextRoutineId = 1;
    long long _fixedSteps = 0;
    bool _booted = false;
    bool _tearingDown = false;
};

} // namespace engine
