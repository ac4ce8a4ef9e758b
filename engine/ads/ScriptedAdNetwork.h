#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/AdNotification.h"
#include "engine/ads/IAdNetwork.h"

namespace engine {

// An ad network for tests, driven step by step. It writes down every advertisement made through it
// and what was asked of it; the test then makes each one load, fail, open, pay or close. Those
// notifications travel like a real service's: queued, and delivered on the main thread by the next
// AdNetwork::Pump (or DispatchPending). An advertisement already withdrawn hears nothing.
class ScriptedAdNetwork final : public IAdNetwork {
public:
    class Ad {
    public:
        AdFormat format = AdFormat::Interstitial;
        std::string adUnitId;
        AdSize size;
        AdPosition position = AdPosition::Bottom;
        int loads = 0;           // LoadAd calls
        int shows = 0;           // Show calls
        int shownWhileLoaded = 0;
        bool loaded = false;     // what IsLoaded answers; Load sets it, a show or a failed load clears it
        bool destroyed = false;  // Destroy called or the object dropped
        bool showing = false;    // shown while loaded, and not yet closed or failed to show

        void Load();
        void FailToLoad(std::string message = "no fill");
        void Open();
        void FailToShow(std::string message = "failed to show");
        void Close();
        void EarnReward();

    private:
        friend class ScriptedAdNetwork;
        template <class Base> friend class ScriptedFullScreenAd;
        friend class ScriptedBanner;
        void Raise(AdNotification notification, std::string message = {});

        std::weak_ptr<const void> _guard;
        FullScreenAd* _fullScreen = nullptr;
        BannerView* _banner = nullptr;
    };

    void Initialize(InitializationCallback done) override;
    std::unique_ptr<InterstitialAd> CreateInterstitial(std::string_view adUnitId) override;
    std::unique_ptr<RewardedAd> CreateRewarded(std::string_view adUnitId) override;
    std::unique_ptr<BannerView> CreateBanner(std::string_view adUnitId, AdSize size, AdPosition position) override;
    bool IsShowingFullScreen() const override;

    // Hands every completion waiting so far to the main-thread queue.
    void CompleteInitialization();
    int InitializeCalls() const { return _initializeCalls; }
    // When set, Initialize completes on its own (queued like any completion).
    bool autoInitialize = false;

    // Every advertisement made, oldest first.
    const std::vector<std::shared_ptr<Ad>>& Ads() const { return _ads; }
    // The newest one made for this ad unit, or null.
    Ad* Latest(std::string_view adUnitId) const;
    // How many were made for this ad unit.
    int Count(std::string_view adUnitId) const;
    // The ones made for this ad unit that are not withdrawn.
    int CountAlive(std::string_view adUnitId) const;

private:
    std::vector<std::shared_ptr<Ad>> _ads;
    std::vector<InitializationCallback> _pendingInitializations;
    int _initializeCalls = 0;
};

} // namespace engine
