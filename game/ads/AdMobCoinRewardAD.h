#pragma once
#include <memory>

#include "engine/ads/AdEvent.h"
#include "engine/ads/RewardedAd.h"
#include "engine/routine/Coroutine.h"
#include "engine/scene/Component.h"

namespace Quorvane::GameCore {

// The rewarded advertisement that gives 100 coins. Its reward, earned while online, adds the coins
// a second later and waits 600 s before the replacement; a close or a failed load waits 30 s. The
// first wait to end asks for the replacement and destroys the placement.
class AdMobCoinRewardAD final : public engine::Component {
public:
    static constexpr int32_t RewardCoins = 100;
    static constexpr double RewardDelay = 1.0;
    static constexpr double ReloadDelay = 30.0;
    static constexpr double RewardedReloadDelay = 600.0;

    void Start() override;
    void OnDestroy() override;

    void RequestAndLoadRewardedAd();
    // Shows the advertisement, with the blocker on, when it is loaded; otherwise does nothing.
    void ShowRewardAd();
    bool GetLoadedStatus() const;

    void OnAdLoad();
    void OnAdOpen() {}
    void OnAdFailShow();
    void OnAdClosed();
    void OnAdEarnedReward();

    const engine::RewardedAd* Advertisement() const { return coinRewardedAd.get(); }

private:
    engine::Coroutine GetRewardCoins();
    engine::Coroutine ReloadAdvertismet(double delay);
    void Unsubscribe();

    std::unique_ptr<engine::RewardedAd> coinRewardedAd;
    struct Tokens {
        engine::AdEvent<>::Token loaded = 0, opening = 0, closed = 0;
        engine::AdEvent<const engine::AdError&>::Token failedToLoad = 0, failedToShow = 0;
        engine::AdEvent<const engine::AdReward&>::Token earned = 0;
    } _tokens;
    bool _replacementRequested = false;
};

} // namespace Quorvane::GameCore
