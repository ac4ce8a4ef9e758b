#pragma once
#include <functional>
#include <memory>
#include <string_view>

#include "engine/ads/AdSize.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/ads/RewardedAd.h"

namespace engine {

// The mobile advertising service. Called on the main thread; every callback and notification it
// gives back arrives on the main thread too, through AdNetwork's queue.
class IAdNetwork {
public:
    using InitializationCallback = std::function<void()>;

    virtual ~IAdNetwork() = default;

    // Starts the service (again, harmlessly, when it already runs); `done` is called once when it
    // is up. A service that cannot start never calls it.
    virtual void Initialize(InitializationCallback done) = 0;

    virtual std::unique_ptr<InterstitialAd> CreateInterstitial(std::string_view adUnitId) = 0;
    virtual std::unique_ptr<RewardedAd> CreateRewarded(std::string_view adUnitId) = 0;
    virtual std::unique_ptr<BannerView> CreateBanner(std::string_view adUnitId, AdSize size, AdPosition position) = 0;

    // Whether a full-screen advertisement covers the game now. A service that cannot tell answers
    // false; the game then keeps its own cover up only briefly after a show.
    virtual bool IsShowingFullScreen() const { return false; }

    // Called once a frame on the main thread, before the queue is drained: what a service does over
    // time (latencies, countdowns) it does here, on the unscaled clock (engine::Time).
    virtual void Update() {}
};

} // namespace engine
