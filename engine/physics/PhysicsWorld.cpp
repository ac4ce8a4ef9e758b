/*
 * Moves rigid bodies, pushes solids apart, tells components about touches, and answers ray and box
 * queries. Step integrates the bodies, takes a snapshot Entry of each collider, separates solids,
 * finds touching pairs, compares them with the pairs remembered from the step before and sends the
 * differences as events. Entry indices follow registration order and hold for one step, while ids
 * and keys link pairs across steps. Queries read the colliders directly instead of the snapshot,
 * so they see moves made since the last step. Both routes go through Refresh, which recomputes a
 * world shape only when something it depends on has changed.
 */
#include "physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// A solid contact survives float rounding: a body pushed onto a floor may come to rest a hair above its
// top, and that must not read as a new landing on the next step. Trigger volumes use no slop.
constexpr float kContactSlop = 1e-4f;
// Ties between axes go to the vertical one first: bodies stand on floors far more often than on walls.
constexpr int kAxisOrder[3] = {1, 0, 2};

float Get(const Vector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
void Set(Vector3& v, int axis, float value) {
    if (axis == 0) v.x = value;
    else if (axis == 1) v.y = value;
    else v.z = value;
}

// Boxes count as near when the gap on each axis is at most slop. With a slop of 0.0001, a body
// resting 0.00005 above a floor still touches it.
bool Near(const Bounds& a, const Bounds& b, float slop) {
    for (int axis = 0; axis < 3; ++axis)
        if (Get(a.min, axis) > Get(b.max, axis) + slop || Get(b.min, axis) > Get(a.max, axis) + slop) return false;
    return true;
}

// Axis of least overlap, pointing from b towards a.
Vector3 ContactNormal(const Bounds& a, const Bounds& b) {
    int best = -1;
    float bestOverlap = 0.0f;
    for (int axis : kAxisOrder) {
        float overlap = std::min(Get(a.max, axis), Get(b.max, axis)) - std::max(Get(a.min, axis), Get(b.min, axis));
        // A box standing on a floor overlaps it by about 0 in y and by far more in x and z, so y
        // is picked. The strict < keeps the earlier axis of kAxisOrder on a tie.
        if (best < 0 || overlap < bestOverlap) {
            best = axis;
            bestOverlap = overlap;
        }
    }
    Vector3 n{};
    Set(n, best, Get(a.center(), best) >= Get(b.center(), best) ? 1.0f : -1.0f);
    return n;
}

// Slab test: each axis limits the ray to the stretch between its two planes, and the box is hit if
// the three stretches share a part. From y = 5 straight down onto a box reaching from 0 to 1, the
// y stretch is 4 to 5, so the distance is 4 and the normal points up. Distances are in lengths of
// dir, which Raycast makes 1.
bool RayBox(Vector3 origin, Vector3 dir, const Bounds& box, float& distance, Vector3& normal) {
    float tmin = -std::numeric_limits<float>::infinity();
    float tmax = std::numeric_limits<float>::infinity();
    int entryAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        float o = Get(origin, axis), d = Get(dir, axis), lo = Get(box.min, axis), hi = Get(box.max, axis);
        // A ray that does not move along this axis misses if it starts outside the slab; inside,
        // the axis sets no limit. Handling it here also keeps a zero out of the divisions.
        if (d == 0.0f) {
            if (o < lo || o > hi) return false;
            continue;
        }
        // Divisions, not a reciprocal: a ray straight down must measure exactly origin.y − top.
        float t1 = (lo - o) / d, t2 = (hi - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) {
            tmin = t1;
            entryAxis = axis;
        }
        if (t2 < tmax) tmax = t2;
        if (tmin > tmax) return false;
    }
    if (tmax < 0.0f) return false;
    // A ray starting inside the box hits at distance 0, with the normal facing back along the ray.
    if (tmin < 0.0f || entryAxis < 0) {
        distance = 0.0f;
        normal = -dir;
        return true;
    }
    distance = tmin;
    normal = Vector3{};
    Set(normal, entryAxis, Get(dir, entryAxis) > 0.0f ? -1.0f : 1.0f);
    return true;
}

// Solves the quadratic for the ray meeting the sphere; dir must have length 1, which makes the
// leading factor 1. From 5 units away, aimed at the centre of a sphere of radius 1: b = -5, c =
// 24, disc = 1, and the distance is 5 - 1 = 4.
bool RaySphere(Vector3 origin, Vector3 dir, Vector3 center, float radius, float& distance, Vector3& normal) {
    Vector3 m = origin - center;
    float c = Vector3::Dot(m, m) - radius * radius;
    if (c <= 0.0f) {
        distance = 0.0f;
        normal = -dir;
        return true;
    }
    float b = Vector3::Dot(m, dir);
    // The origin is outside the sphere by now, so a positive b means the ray is heading away from
    // it.
    if (b > 0.0f) return false;
    float disc = b * b - c;
    if (disc < 0.0f) return false;
    distance = std::max(0.0f, -b - std::sqrt(disc));
    normal = (origin + dir * distance - center).Normalized();
    return true;
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Hands a notification to every component of the collider's object, and of its body's object when the
// body sits on a parent. Stops if either side is destroyed on the way.
template <class Fn>
void SendToObjects(Collider& self, int otherId, Fn&& fn) {
    GameObject* objects[2] = {&self.gameObject(), nullptr};
    if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != objects[0]) objects[1] = &rb->gameObject();
    // Ids are read before the first handler runs: afterwards a pointer may lead to a destroyed
    // object, and only its id can still be asked about.
    int ids[2] = {objects[0]->GetInstanceID(), objects[1] ? objects[1]->GetInstanceID() : 0};
    for (int k = 0; k < 2 && objects[k]; ++k) {
        GameObject* go = objects[k];
        // Index loop re-reading the size: a handler may add components.
        for (std::size_t i = 0; Object::IsAlive(ids[k]) && Object::IsAlive(otherId) && i < go->components().size(); ++i)
            fn(*go->components()[i]);
    }
}

} // namespace

// These sizes are starting room, not limits; the vectors grow past them when a scene needs more.
PhysicsWorld::PhysicsWorld() {
    _colliders.reserve(512);
    _bodies.reserve(64);
    _triggerPairs.reserve(256);
    _contacts.reserve(256);
    _entries.reserve(512);
    _bodyStates.reserve(64);
    _bodyEntries.reserve(128);
    _newTriggerPairs.reserve(256);
    _newContacts.reserve(256);
    _previousKeys.reserve(256);
    _currentKeys.reserve(256);
    _events.reserve(256);
}

// A collider may outlive the world. Clearing its back pointer keeps Collider::LeaveWorld from
// calling into a world that is gone.
PhysicsWorld::~PhysicsWorld() {
    for (Collider* c : _colliders) c->_world = nullptr;
    for (Rigidbody* b : _bodies) b->_world = nullptr;
}

// Duplicates are not checked for; Collider::Awake calls this only while _world is null. The place
// in the list matters: it becomes the entry index, which orders pairs and events, and it settles
// ties between ray hits.
void PhysicsWorld::Register(Collider& collider) {
    collider._world = this;
    _colliders.push_back(&collider);
}

void PhysicsWorld::Unregister(Collider& collider) {
    Forget(collider);
    _colliders.erase(std::remove(_colliders.begin(), _colliders.end(), &collider), _colliders.end());
    collider._world = nullptr;
}

// The pairs go without any exit event, so an overlap found after the collider is switched on again
// counts as new and sends an enter. Queued events are marked rather than erased because Dispatch
// may be walking _events by index at that moment.
void PhysicsWorld::Forget(const Collider& collider) {
    int id = collider.GetInstanceID();
    auto involves = [id](const Pair& p) { return p.idA == id || p.idB == id; };
    _triggerPairs.erase(std::remove_if(_triggerPairs.begin(), _triggerPairs.end(), involves), _triggerPairs.end());
    _contacts.erase(std::remove_if(_contacts.begin(), _contacts.end(), involves), _contacts.end());
    for (Event& e : _events)
        if (involves(e.pair)) e.cancelled = true;
}

void PhysicsWorld::Register(Rigidbody& body) {
    body._world = this;
    _bodies.push_back(&body);
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    _bodies.erase(std::remove(_bodies.begin(), _bodies.end(), &body), _bodies.end());
    body._world = nullptr;
}

// Answers from the pairs remembered by the last step, so a move made since then does not show
// until the next one.
bool PhysicsWorld::IsTouching(const Collider& a, const Collider& b) const {
    std::uint64_t key = Key(a.GetInstanceID(), b.GetInstanceID());
    auto match = [key](const Pair& p) { return p.key == key; };
    return std::any_of(_triggerPairs.begin(), _triggerPairs.end(), match) ||
           std::any_of(_contacts.begin(), _contacts.end(), match);
}

// The order of the arguments does not matter: ids 7 and 3, either way round, give 3 in the upper
// 32 bits and 7 in the lower.
std::uint64_t PhysicsWorld::Key(int idA, int idB) {
    auto lo = static_cast<std::uint32_t>(std::min(idA, idB)), hi = static_cast<std::uint32_t>(std::max(idA, idB));
    return (static_cast<std::uint64_t>(lo) << 32) | hi;
}

// The collider registered earlier becomes a, whichever way round the indices come. The normal
// stays zero for trigger pairs; FindContacts fills it in for solid ones.
PhysicsWorld::Pair PhysicsWorld::MakePair(int i, int j) const {
    int lo = std::min(i, j), hi = std::max(i, j);
    const Entry& a = _entries[static_cast<std::size_t>(lo)];
    const Entry& b = _entries[static_cast<std::size_t>(hi)];
    return {Key(a.id, b.id), a.collider, b.collider, a.id, b.id, lo, hi, Vector3{}};
}

// The order of the tests matters: c may point to a destroyed object, so the id is checked before c
// is read.
bool PhysicsWorld::IsLive(const Collider* c, int id) const {
    return Object::IsAlive(id) && c->_world == this && c->IsActiveAndEnabled();
}

void PhysicsWorld::DropPair(std::vector<Pair>& pairs, std::uint64_t key) {
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [key](const Pair& p) { return p.key == key; }),
                pairs.end());
}

// The boxes are a cheap first test, then spheres are tested by their true shape, in squares to
// spare the roots. Two spheres of radius 1 with centres 1.5 apart in both x and y have overlapping
// boxes, but 4.5 > 4, so they do not overlap.
bool PhysicsWorld::Overlaps(const Entry& a, const Entry& b) {
    if (!a.box.Intersects(b.box)) return false;
    if (!a.sphere && !b.sphere) return true;
    if (a.sphere && b.sphere) {
        Vector3 d = a.sphereCenter - b.sphereCenter;
        float r = a.sphereRadius + b.sphereRadius;
        return Vector3::Dot(d, d) <= r * r;
    }
    const Entry& s = a.sphere ? a : b;
    const Entry& box = a.sphere ? b : a;
    return box.box.SqrDistance(s.sphereCenter) <= s.sphereRadius * s.sphereRadius;
}

void PhysicsWorld::Step(float dt) {
    if (_stepping) return;  // a notification cannot run a step inside a step
    // The destructor runs on every way out, also when a handler throws, so _stepping cannot stay
    // set and block all later steps.
    struct Guard {
        PhysicsWorld& world;
        ~Guard() {
            world._events.clear();
            world._stepping = false;
        }
    } guard{*this};
    _stepping = true;
    _events.clear();

    // The order is needed: Gather reads the positions Integrate wrote, ResolveSolids shifts the
    // gathered boxes, and both searches read the shifted ones.
    Integrate(dt);
    Gather();
    ResolveSolids();
    FindContacts();
    FindTriggerPairs();
    // Both lists are brought up to date before the first handler runs, so IsTouching inside a
    // handler already answers for this step. Trigger events are queued ahead of contact events.
    QueueChanges(_triggerPairs, _newTriggerPairs, EventKind::TriggerEnter, true);
    QueueChanges(_contacts, _newContacts, EventKind::CollisionEnter, false);
    Dispatch();
}

// Each body gets a state, kinematic and disabled ones too, so that FindBody can still tie
// colliders to them. Only dynamic ones are moved.
void PhysicsWorld::Integrate(float dt) {
    _bodyStates.clear();
    for (Rigidbody* rb : _bodies) {
        BodyState s{rb, &rb->transform(), Vector3{}, false};
        if (rb->IsActiveAndEnabled() && !rb->isKinematic) {
            s.dynamic = true;
            // Velocity changes before position does: from rest, with gravity.y = -10 and dt = 0.1,
            // the body reaches a velocity of -1 and falls 0.1 in this same step.
            if (rb->useGravity) rb->velocity += gravity * dt;
            if (rb->angularVelocity.y != 0.0f) {
                // Only spin about y is applied. It is held in radians per second and turned into
                // degrees: pi over half a second gives 90.
                float degrees = static_cast<float>(rb->angularVelocity.y * dt * (180.0 / std::numbers::pi));
                rb->SetRotation(Quaternion::AngleAxis(degrees, Vector3::Up()) * rb->rotation());
            }
            Vector3 d = rb->velocity * dt;
            if (!(d == Vector3{})) {
                Transform& t = rb->transform();
                t.SetPosition(t.position() + d);
                s.moved = d;
            }
        }
        _bodyStates.push_back(s);
    }
}

// Walks up from the collider's own transform, so the nearest body wins. -1 means there is none on
// the way up, which makes the collider static scenery for the step.
int PhysicsWorld::FindBody(const Transform* t) const {
    if (_bodyStates.empty()) return -1;
    for (; t; t = t->parent())
        for (std::size_t k = 0; k < _bodyStates.size(); ++k)
            if (_bodyStates[k].transform == t) return static_cast<int>(k);
    return -1;
}

// Answers whether the collider takes part at all and, if so, brings its cached world shape up to
// date. The cache holds while the newest change stamp on the parent chain, the centre and the size
// are all the same as last time. On false the cached shape may be stale and must not be used.
bool PhysicsWorld::Refresh(Collider& c) const {
    // Registered colliders are never destroyed ones, so switched on and active all the way up is live.
    if (!c.IsEnabled()) return false;
    const Transform& own = c.transform();
    if (!own.gameObject().activeSelf()) return false;
    // One number stands for all ancestors: stamps 4, 9 and 6 give 9. This relies on every change
    // taking a stamp newer than those before it.
    std::uint64_t parentStamp = 0;
    for (const Transform* t = own.parent(); t; t = t->parent()) {
        if (!t->gameObject().activeSelf()) return false;
        parentStamp = std::max(parentStamp, t->changeStamp());
    }
    std::uint64_t stamp = std::max(parentStamp, own.changeStamp());
    Vector3 center, size;
    if (c._sphere) {
        const auto& sphere = static_cast<const SphereCollider&>(c);
        center = sphere.center;
        // The radius travels in the size vector so that spheres and boxes share the one comparison
        // below.
        size = {sphere.radius, 0.0f, 0.0f};
    } else {
        const auto& box = static_cast<const BoxCollider&>(c);
        center = box.center;
        size = box.size;
    }
    if (c._shapeValid && c._shapeStamp == stamp && c._shapeCenter == center && c._shapeSize == size) return true;
    // The same product as Transform::LocalToWorld, with both halves remembered: when a storey sinks, its
    // modules' own matrices stay as they were.
    if (!c._shapeValid || c._localStamp != own.changeStamp()) {
        c._localMatrix = Affine::TRS(own.localPosition(), own.localRotation(), own.localScale());
        c._localStamp = own.changeStamp();
    }
    const Transform* parent = own.parent();
    Affine m = parent ? ParentWorld(*parent, parentStamp) * c._localMatrix : c._localMatrix;
    if (c._sphere) {
        static_cast<const SphereCollider&>(c).WorldSphere(m, c._worldSphereCenter, c._worldSphereRadius);
        float r = c._worldSphereRadius;
        // Spheres get a box as well: Overlaps tests it first, and separating solids works on boxes
        // alone.
        c._worldBox = Bounds::FromCenterExtents(c._worldSphereCenter, {r, r, r});
    } else {
        c._worldBox = c.WorldBounds(m);
    }
    c._shapeValid = true;
    c._shapeStamp = stamp;
    c._shapeCenter = center;
    c._shapeSize = size;
    return true;
}

// A small cache with one slot per hash value, so colliders under the same parent can share its
// matrix. Two parents falling on one slot push each other out, which costs a recomputation but not
// a wrong result, as transform and stamp are both compared. The reference lasts only until the
// next call, which may refill the slot.
const Affine& PhysicsWorld::ParentWorld(const Transform& parent, std::uint64_t chainStamp) const {
    auto address = reinterpret_cast<std::uintptr_t>(&parent);
    ParentMatrix& slot = _parentMatrices[((address >> 4) ^ (address >> 10)) % kParentMatrices];
    // A transform made later at the same address has a newer stamp, so the pair cannot match stale.
    if (slot.transform != &parent || slot.stamp != chainStamp) {
        slot.transform = &parent;
        slot.stamp = chainStamp;
        slot.world = parent.LocalToWorld();
    }
    return slot.world;
}

// Entry i belongs to _colliders[i], so colliders that are off keep their slot and are marked not
// live. Their box and sphere fields may be left over from an earlier step; check live before
// reading them.
void PhysicsWorld::Gather() {
    _entries.resize(_colliders.size());
    _bodyEntries.clear();
    for (std::size_t i = 0; i < _colliders.size(); ++i) {
        Collider* c = _colliders[i];
        Entry& e = _entries[i];
        e.collider = c;
        e.id = c->GetInstanceID();
        e.body = -1;
        e.live = Refresh(*c);
        e.trigger = c->isTrigger;
        e.sphere = c->_sphere;
        if (!e.live) continue;
        e.box = c->_worldBox;
        e.sphereCenter = c->_worldSphereCenter;
        e.sphereRadius = c->_worldSphereRadius;
        e.body = FindBody(&c->transform());
        if (e.body >= 0) _bodyEntries.push_back(static_cast<int>(i));
    }
}

// A single pass in registration order, in which later pushes start from boxes already shifted by
// earlier ones. When two dynamic bodies meet, the one being handled takes the whole push and the
// other stays put.
void PhysicsWorld::ResolveSolids() {
    for (int i : _bodyEntries) {
        const Entry& e = _entries[static_cast<std::size_t>(i)];
        if (e.trigger || !_bodyStates[static_cast<std::size_t>(e.body)].dynamic) continue;
        for (const Entry& o : _entries) {
            if (!o.live || o.trigger || o.body == e.body) continue;
            Separate(e.body, i, o);
        }
    }
}

// Moves the whole body along one axis until this box no longer overlaps the other, and stops its
// motion into it. The reference a sees the entry change, so the push has to be worked out before
// the loop at the end shifts the boxes.
void PhysicsWorld::Separate(int body, int entry, const Entry& other) {
    const Bounds& a = _entries[static_cast<std::size_t>(entry)].box;
    const Bounds& b = other.box;
    float penetration[3];
    for (int axis = 0; axis < 3; ++axis) {
        penetration[axis] =
            std::min(Get(a.max, axis), Get(b.max, axis)) - std::max(Get(a.min, axis), Get(b.min, axis));
        if (!(penetration[axis] > 0.0f)) return;  // apart, or faces touching
    }
    BodyState& state = _bodyStates[static_cast<std::size_t>(body)];
    // Where the box was before this step's motion tells the side it came in from: a body falling fast
    // onto a thin floor lands on it instead of being pushed through because the bottom is nearer.
    bool entered[3], fromBelow[3];
    for (int axis = 0; axis < 3; ++axis) {
        // Take a floor from 0 to 0.1 and a box that fell by 1 and now spans -0.8 to 0.2. Before
        // the step it spanned 0.2 to 1.2, above the floor's top, so it came from above and is
        // pushed up by 0.1 + 0.8 = 0.9, although 0.2 downwards would have been shorter.
        float lo = Get(a.min, axis) - Get(state.moved, axis), hi = Get(a.max, axis) - Get(state.moved, axis);
        fromBelow[axis] = hi <= Get(b.min, axis);
        entered[axis] = fromBelow[axis] || lo >= Get(b.max, axis);
    }
    int chosen = -1;
    for (int axis : kAxisOrder)
        if (entered[axis] && (chosen < 0 || penetration[axis] < penetration[chosen])) chosen = axis;
    bool cameIn = chosen >= 0;
    // The boxes overlapped before the step too, so no side of entry is known. The shallowest axis
    // is taken, and the centres decide the direction.
    if (!cameIn)
        for (int axis : kAxisOrder)
            if (chosen < 0 || penetration[axis] < penetration[chosen]) chosen = axis;
    float sign = cameIn ? (fromBelow[chosen] ? -1.0f : 1.0f)
                        : (Get(a.center(), chosen) < Get(b.center(), chosen) ? -1.0f : 1.0f);
    float push = sign > 0.0f ? Get(b.max, chosen) - Get(a.min, chosen) : Get(b.min, chosen) - Get(a.max, chosen);
    Vector3 delta{};
    Set(delta, chosen, push);

    Rigidbody* rb = state.body;
    Transform& t = rb->transform();
    t.SetPosition(t.position() + delta);
    // The box and moved shift by the same delta, so box minus moved is still the position before
    // the step when the next obstacle is tested.
    state.moved += delta;
    // All colliders of the body move along, triggers included, since Gather does not run again in
    // this step.
    for (int k : _bodyEntries) {
        Entry& mine = _entries[static_cast<std::size_t>(k)];
        if (mine.body != body) continue;
        mine.box.Translate(delta);
        mine.sphereCenter += delta;
    }
    // Only speed against the push is cleared: a landing body loses its fall but keeps sliding, and
    // one already moving away keeps its speed.
    if (Get(rb->velocity, chosen) * sign < 0.0f) Set(rb->velocity, chosen, 0.0f);
}

void PhysicsWorld::FindContacts() {
    _newContacts.clear();
    for (int i : _bodyEntries) {
        const Entry& e = _entries[static_cast<std::size_t>(i)];
        if (e.trigger) continue;
        bool dynamic = _bodyStates[static_cast<std::size_t>(e.body)].dynamic;
        for (std::size_t j = 0; j < _entries.size(); ++j) {
            const Entry& o = _entries[j];
            if (!o.live || o.trigger || o.body == e.body) continue;
            if (o.body >= 0 && static_cast<int>(j) < i) continue;  // found from the other body's side
            // At least one side must be dynamic: a kinematic body resting on static scenery makes
            // no contact.
            if (!dynamic && (o.body < 0 || !_bodyStates[static_cast<std::size_t>(o.body)].dynamic)) continue;
            if (!Near(e.box, o.box, kContactSlop)) continue;
            Pair p = MakePair(i, static_cast<int>(j));
            // Worked out from the pair's own order rather than from e and o, which may be the
            // other way round. The normal must point from b to a, as Deliver relies on that.
            p.normal = ContactNormal(_entries[static_cast<std::size_t>(p.indexA)].box,
                                     _entries[static_cast<std::size_t>(p.indexB)].box);
            _newContacts.push_back(p);
        }
    }
    // Sorting by index makes the event order follow registration, whichever side found the pair.
    std::sort(_newContacts.begin(), _newContacts.end(), [](const Pair& x, const Pair& y) {
        return x.indexA != y.indexA ? x.indexA < y.indexA : x.indexB < y.indexB;
    });
}

// Unlike contacts, no side has to be dynamic, so a kinematic body sets off triggers as well. One
// side must still belong to a body, and two colliders of the same body are not paired.
void PhysicsWorld::FindTriggerPairs() {
    _newTriggerPairs.clear();
    for (int i : _bodyEntries) {
        const Entry& e = _entries[static_cast<std::size_t>(i)];
        for (std::size_t j = 0; j < _entries.size(); ++j) {
            const Entry& o = _entries[j];
            if (!o.live || (!e.trigger && !o.trigger) || o.body == e.body) continue;
            if (o.body >= 0 && static_cast<int>(j) < i) continue;
            if (Overlaps(e, o)) _newTriggerPairs.push_back(MakePair(i, static_cast<int>(j)));
        }
    }
    std::sort(_newTriggerPairs.begin(), _newTriggerPairs.end(), [](const Pair& x, const Pair& y) {
        return x.indexA != y.indexA ? x.indexA < y.indexA : x.indexB < y.indexB;
    });
}

// Looks pairs up by sorted copies of their keys, so the lists themselves and the events keep
// registration order. With A and B before and B and C now, A gets an exit, C an enter and B
// nothing. An exit needs both colliders live, so switching one off sends none. The swap leaves
// this step's pairs in previous for the next comparison.
void PhysicsWorld::QueueChanges(std::vector<Pair>& previous, std::vector<Pair>& current, EventKind enter,
                                bool reportExits) {
    _previousKeys.clear();
    for (const Pair& p : previous) _previousKeys.push_back(p.key);
    std::sort(_previousKeys.begin(), _previousKeys.end());
    _currentKeys.clear();
    for (const Pair& p : current) _currentKeys.push_back(p.key);
    std::sort(_currentKeys.begin(), _currentKeys.end());

    if (reportExits)
        for (const Pair& p : previous)
            if (!std::binary_search(_currentKeys.begin(), _currentKeys.end(), p.key) && IsLive(p.a, p.idA) &&
                IsLive(p.b, p.idB))
                _events.push_back({EventKind::TriggerExit, false, p});
    for (const Pair& p : current)
        if (!std::binary_search(_previousKeys.begin(), _previousKeys.end(), p.key))
            _events.push_back({enter, false, p});
    previous.swap(current);
}

void PhysicsWorld::Dispatch() {
    // Index loop: handlers may switch colliders off, which cancels their later events.
    for (std::size_t n = 0; n < _events.size(); ++n) {
        // A copy, so the event in hand stays the same whatever the handlers do to the queue.
        const Event event = _events[n];
        const Pair& p = event.pair;
        if (event.cancelled || !IsLive(p.a, p.idA) || !IsLive(p.b, p.idB)) {
            // An enter that could not be delivered must not be remembered as a touch. With the
            // pair dropped, the same overlap counts as new if a later step finds it again.
            if (event.kind == EventKind::TriggerEnter) DropPair(_triggerPairs, p.key);
            if (event.kind == EventKind::CollisionEnter) DropPair(_contacts, p.key);
            continue;
        }
        Deliver(event);
    }
}

void PhysicsWorld::Deliver(const Event& event) {
    const Pair& p = event.pair;
    switch (event.kind) {
    case EventKind::TriggerEnter:
        SendToObjects(*p.a, p.idB, [&](Component& c) { c.OnTriggerEnter(*p.b); });
        // Handlers on a's side may have destroyed either collider, so both ids are checked again
        // before b's side is told.
        if (Object::IsAlive(p.idA) && Object::IsAlive(p.idB))
            SendToObjects(*p.b, p.idA, [&](Component& c) { c.OnTriggerEnter(*p.a); });
        break;
    case EventKind::TriggerExit:
        SendToObjects(*p.a, p.idB, [&](Component& c) { c.OnTriggerExit(*p.b); });
        if (Object::IsAlive(p.idA) && Object::IsAlive(p.idB))
            SendToObjects(*p.b, p.idA, [&](Component& c) { c.OnTriggerExit(*p.a); });
        break;
    case EventKind::CollisionEnter: {
        // The normal points from b to a, so a gets it as it is and b gets it negated: a box on a
        // floor sees (0, 1, 0), the floor (0, -1, 0).
        Collision toA{p.b, &p.b->gameObject(), p.b->attachedRigidbody(), p.normal};
        SendToObjects(*p.a, p.idB, [&](Component& c) { c.OnCollisionEnter(toA); });
        if (Object::IsAlive(p.idA) && Object::IsAlive(p.idB)) {
            Collision toB{p.a, &p.a->gameObject(), p.a->attachedRigidbody(), -p.normal};
            SendToObjects(*p.b, p.idA, [&](Component& c) { c.OnCollisionEnter(toB); });
        }
        break;
    }
    }
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance) const {
    float length = direction.Magnitude();
    // The comparisons are negated so that NaN is refused as well; a plain length <= 0 would be
    // false for it and let it through. On a miss, hit is left unchanged.
    if (!(length > 0.0f) || !std::isfinite(length) || !(maxDistance >= 0.0f) || !Finite(origin)) return false;
    // With length 1, distances come out in world units however long direction was: (0, -2, 0)
    // becomes (0, -1, 0).
    Vector3 dir = direction / length;
    bool found = false;
    // Trigger volumes are hit just like solids; a caller who wants only solids has to look at
    // hit.collider.
    for (Collider* c : _colliders) {
        if (!Refresh(*c)) continue;
        float distance;
        Vector3 normal;
        if (c->_sphere) {
            if (!RaySphere(origin, dir, c->_worldSphereCenter, c->_worldSphereRadius, distance, normal)) continue;
        } else if (!RayBox(origin, dir, c->_worldBox, distance, normal)) {
            continue;
        }
        // Nearest wins; of two at the same distance the one registered first.
        if (distance > maxDistance || (found && distance >= hit.distance)) continue;
        found = true;
        hit.collider = c;
        hit.distance = distance;
        hit.normal = normal;
    }
    if (found) hit.point = origin + dir * hit.distance;
    return found;
}

// Negative half extents count as positive. Finds are appended to results without clearing it, and
// the count covers only those added by this call, triggers included.
int PhysicsWorld::OverlapBox(Vector3 center, Vector3 halfExtents, std::vector<Collider*>& results) const {
    Entry query{};
    query.box = Bounds::FromCenterExtents(center, {std::fabs(halfExtents.x), std::fabs(halfExtents.y),
                                                   std::fabs(halfExtents.z)});
    int count = 0;
    for (Collider* c : _colliders) {
        if (!Refresh(*c)) continue;
        Entry e{};
        e.sphere = c->_sphere;
        e.box = c->_worldBox;
        e.sphereCenter = c->_worldSphereCenter;
        e.sphereRadius = c->_worldSphereRadius;
        if (!Overlaps(query, e)) continue;
        results.push_back(c);
        ++count;
    }
    return count;
}

} // namespace engine
