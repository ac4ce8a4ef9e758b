#pragma once
#include <string>

namespace engine {
class Scene;
}

namespace Quorvane::App {

// What a long session must keep flat: the scene's objects, the event bus's subscriptions and the
// objects the pools have made.
struct SessionCounts {
    int sceneObjects = 0;
    long long busSubscriptions = 0;
    int pooledObjects = 0;

    static SessionCounts Take(const engine::Scene& scene);
    // "scene objects 1234, bus subscriptions 321, pooled objects 210"
    std::string ToString() const;
    bool operator==(const SessionCounts&) const = default;
};

} // namespace Quorvane::App
