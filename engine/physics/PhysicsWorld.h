#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Transform.h"

namespace engine {

class Collider;
class Rigidbody;

// The scene's axis-aligned physics world. Colliders and bodies join it when they are created.
//
// One step (Scene::FixedStep runs it after the FixedUpdate hooks):
//   1. every active, enabled, non-kinematic body moves by velocity × dt (plus gravity × dt first, if asked);
//   2. each such body's solid colliders are pushed out of every other solid collider they overlap, along
//      the axis they came in by (the axis of least penetration among those), and the body's velocity along
//      that axis is zeroed if it points into the contact;
//   3. overlaps are compared with the previous step's and reported: trigger exits, then trigger entries,
//      then collision starts, each in registration order of the colliders.
// A trigger pair needs at least one side with a Rigidbody (kinematic or not, moving or not); faces that
// touch count as overlapping. A solid contact needs a non-kinematic body on one side. Colliders that are
// switched off, on inactive objects or destroyed drop their pairs silently. A notification reaches every
// component of each side's object (and of its body's object, when the collider sits on a child), the
// side registered first first. Solid spheres are pushed out as their bounding boxes; trigger overlaps and
// rays use the round shape. World shapes are cached against Transform::changeStamp, so still colliders
// cost no matrix work. Steady-state steps do not allocate.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void Step(float dt);

    // Closest collider along the ray, trigger volumes included, up to and including maxDistance. A ray that
    // starts inside (or on) a collider hits it at distance 0. Switched-off colliders and inactive objects
    // are ignored. Uses the colliders' current transforms, not those of the last step.
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity()) const;
    // Appends every active collider that overlaps (or touches) the box and returns how many it appended.
    int OverlapBox(Vector3 center, Vector3 halfExtents, std::vector<Collider*>& results) const;

    Vector3 gravity{0.0f, -9.81f, 0.0f};

    int ColliderCount() const { return static_cast<int>(_colliders.size()); }
    int BodyCount() const { return static_cast<int>(_bodies.size()); }
    // Whether the two were in a trigger pair or a solid contact after the last step.
    bool IsTouching(const Collider& a, const Collider& b) const;

private:
    friend class Collider;
    friend class Rigidbody;

    struct Entry {
        Collider* collider;
        int id;
        int body;  // index into _bodyStates, -1 for a static collider
        bool live;
        bool trigger;
        bool sphere;
        Bounds box;
        Vector3 sphereCenter;
        float sphereRadius;
    };
    struct BodyState {
        Rigidbody* body;
        const Transform* transform;
        Vector3 moved;  // displacement this step, pushes included
        bool dynamic;
    };
    struct Pair {
        std::uint64_t key;
        Collider* a;  // registered before b
        Collider* b;
        int idA;
        int idB;
        int indexA;  // entry indices, valid during the step that found the pair
        int indexB;
        Vector3 normal;  // contacts: from b towards a
    };
    enum class EventKind : std::uint8_t { TriggerEnter, TriggerExit, CollisionEnter };
    struct Event {
        EventKind kind;
        bool cancelled;  // one of its colliders was switched off by an earlier notification
        Pair pair;
    };

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Forget(const Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);

    void Integrate(float dt);
    void Gather();
    int FindBody(const Transform* t) const;
    void ResolveSolids();
    void Separate(int body, int entry, const Entry& other);
    void FindContacts();
    void FindTriggerPairs();
    void QueueChanges(std::vector<Pair>& previous, std::vector<Pair>& current, EventKind enter, bool reportExits);
    void Dispatch();
    void Deliver(const Event& event);
    bool IsLive(const Collider* c, int id) const;
    // Whether the collider takes part now (switched on, object active); brings its world shape up to date.
    bool Refresh(Collider& c) const;
    // parent.LocalToWorld(), remembered while the parent's chain keeps its stamp: a storey's modules share it.
    const Affine& ParentWorld(const Transform& parent, std::uint64_t chainStamp) const;
    void DropPair(std::vector<Pair>& pairs, std::uint64_t key);
    static bool Overlaps(const Entry& a, const Entry& b);
    static std::uint64_t Key(int idA, int idB);
    Pair MakePair(int i, int j) const;

    std::vector<Collider*> _colliders;  // registration order
    std::vector<Rigidbody*> _bodies;    // registration order
    std::vector<Pair> _triggerPairs;    // as of the last step, registration order
    std::vector<Pair> _contacts;

    // Step scratch, reused.
    std::vector<Entry> _entries;
    std::vector<BodyState> _bodyStates;
    std::vector<int> _bodyEntries;  // entries that belong to a body
    std::vector<Pair> _newTriggerPairs;
    std::vector<Pair> _newContacts;
    std::vector<std::uint64_t> _previousKeys;
    std::vector<std::uint64_t> _currentKeys;
    std::vector<Event> _events;
    bool _stepping = false;

    struct ParentMatrix {
        const Transform* transform = nullptr;
        std::uint64_t stamp = 0;
        Affine world;
    };
    static constexpr std::size_t kParentMatrices = 32;
    mutable ParentMatrix _parentMatrices[kParentMatrices];
};

} // namespace engine
