#pragma once
#include <string>

namespace engine {
class Scene;
}

namespace Quorvane::App {

// What a long session must keep flat: the scene's objects, the event bus's subscriptions and the
// objects the pools have made. Pools grow while play first needs more of a module at once than they
// hold (at most one per storey on the tower) and then stop, so the part of the scene outside the
// pools is what must not move at all.
struct SessionCounts {
    int sceneObjects = 0;
    int poolSceneObjects = 0;  // scene objects inside the pools' trees
    long long busSubscriptions = 0;
    int pooledObjects = 0;

    static SessionCounts Take(const engine::Scene& scene);
    int OutsidePools() const { return sceneObjects - poolSceneObjects; }
    // "scene objects 1179 (980 in pools, 199 outside), bus subscriptions 64, pooled objects 163"
    std::string ToString() const;
    // Nothing outside the pools changed: the same objects outside them, the same subscriptions.
    bool SteadyAgainst(const SessionCounts& earlier) const {
        return OutsidePools() == earlier.OutsidePools() && busSubscriptions == earlier.busSubscriptions;
    }
    bool operator==(const SessionCounts&) const = default;
};

} // namespace Quorvane::App
