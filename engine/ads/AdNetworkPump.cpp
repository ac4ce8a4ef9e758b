/*
 * Runs the ad network's pump from a scene component, which EnsureIn reuses when it finds one
 * already there.
 */
#include "engine/ads/AdNetworkPump.h"

#include "engine/ads/AdNetwork.h"
#include "engine/scene/Scene.h"

namespace engine {

AdNetworkPump& AdNetworkPump::EnsureIn(Scene& scene) {
    if (auto* pump = scene.FindObjectOfType<AdNetworkPump>(true)) return *pump;
    return *scene.CreateGameObject("AdNetworkPump")->AddComponent<AdNetworkPump>();
}

void AdNetworkPump::Update() { AdNetwork::Pump(); }

} // namespace engine
