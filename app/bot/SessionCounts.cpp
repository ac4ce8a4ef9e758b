/*
 * Takes one reading of the counts from the given scene, the pool census and the event bus
 * singleton, and formats it as one line.
 */
#include "bot/SessionCounts.h"

#include <fmt/format.h>

#include "engine/scene/Scene.h"
#include "game/core/EventBus.h"
#include "game/level/PoolCensus.h"

namespace Quorvane::App {

SessionCounts SessionCounts::Take(const engine::Scene& scene) {
    SessionCounts counts;
    counts.sceneObjects = scene.ObjectCount();
    counts.poolSceneObjects = GameCore::PoolCensus::SceneObjects();
    counts.busSubscriptions = static_cast<long long>(EventBusSystem::EventBus::Instance().SubscriptionCount());
    counts.pooledObjects = GameCore::PoolCensus::Objects();
    return counts;
}

std::string SessionCounts::ToString() const {
    // OutsidePools() is worked out from the two scene counts, so 1179 and 980 print as 199.
    return fmt::format("scene objects {} ({} in pools, {} outside), bus subscriptions {}, pooled objects {}",
                       sceneObjects, poolSceneObjects, OutsidePools(), busSubscriptions, pooledObjects);
}

} // namespace Quorvane::App
