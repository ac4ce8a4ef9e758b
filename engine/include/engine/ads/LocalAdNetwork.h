#pragma once
#include <memory>

#include "engine/ads/AdOverlayState.h"
#include "engine/ads/IAdNetwork.h"
#include "engine/ads/LocalAdNetworkOptions.h"

namespace engine {

namespace detail {
struct LocalAdCore;
}

// An ad network that runs on this machine, for play and for the headless game. Loads finish after
// the set latency, filling at the set rate (a partial fill draws from engine::Random, so a seed
// replays it) or failing as the options say. A full-screen advertisement runs a countdown of the
// set duration; a rewarded one pays when the countdown ends, and closing it before pays nothing.
// Headless (autoClose) an advertisement closes itself when its countdown ends. The front end draws
// Overlay() and forwards presses on the close control to PressClose. Time is the unscaled clock,
// so a paused game does not stop a load or an advertisement.
//
// Everything runs on the main thread: Update is called once a frame (AdNetwork::Pump) and every
// notification goes out through AdNetwork's queue.
class LocalAdNetwork final : public IAdNetwork {
public:
    explicit LocalAdNetwork(LocalAdNetworkOptions options = {});
    ~LocalAdNetwork() override;

    void Initialize(InitializationCallback done) override;
    std::unique_ptr<InterstitialAd> CreateInterstitial(std::string_view adUnitId) override;
    std::unique_ptr<RewardedAd> CreateRewarded(std::string_view adUnitId) override;
    std::unique_ptr<BannerView> CreateBanner(std::string_view adUnitId, AdSize size, AdPosition position) override;
    void Update() override;
    bool IsShowingFullScreen() const override;

    const AdOverlayState& Overlay() const;
    // The player pressed the close control (or a script's ad-close). False, and nothing happens,
    // when no full-screen advertisement shows or its close control is not shown yet.
    bool PressClose();

    const LocalAdNetworkOptions& Options() const;
    // The banner's share of the screen height, which the service picks for a full-width banner.
    static constexpr float AdaptiveBannerHeight = 0.07f;
    // Where the local network's banner leads: a page of its own test advertiser.
    static constexpr const char* BannerLink = "https://example.com/quorvane-test-advertisement";

private:
    std::shared_ptr<detail::LocalAdCore> _core;
};

} // namespace engine
