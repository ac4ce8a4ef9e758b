#pragma once
#include <memory>

#include "engine/ads/AdEvent.h"
#include "engine/ads/RewardedAd.h"
#include "engine/routine/Coroutine.h"
#include "engine/scene/Component.h"

namespace Quorvane::GameCore {

// The rewarded advertisement that buys a continue after a defeat. Its reward, earned while online,
// restarts the storey and closes the defeat panel a second later. Closed, failed to load or paid
// out, it greys the panel's advertisement button, asks for its replacement 10 s on and destroys
// itself.
class AdMobRewardAd final : public engine::Component {
public:
    static constexpr double RewardDelay = 1.0;
    static constexpr double ReloadDelay = 10.0;

    void Start() override;
    void OnDestroy() override;

    void RequestAndLoadRewardedAd();
    // Shows the advertisement, with the blocker on, when it is loaded; otherwise does nothing.
    void ShowRewardAd();
    bool GetLoadedStatus() const;

    void OnAdLoad();
    void OnAdFailShow();
    void OnAdClosed();
    void OnAdEarnedReward();

    const engine::RewardedAd* Advertisement() const { return rewardedAd.get(); }
    // From the reward until the restart it pays for is posted.
    bool ContinueIsDue() const { return _continueDue; }

private:
    engine::Coroutine RewardStartGame();
    engine::Coroutine ReloadAdvertismet();
    void Unsubscribe();

    std::unique_ptr<engine::RewardedAd> rewardedAd;
    struct Tokens {
        engine::AdEvent<>::Token loaded = 0, opening = 0, closed = 0;
        engine::AdEvent<const engine::AdError&>::Token failedToLoad = 0, failedToShow = 0;
        engine::AdEvent<const engine::AdReward&>::Token earned = 0;
    } _tokens;
    bool _replacementRequested = false;
    bool _continueDue = false;
};

} // namespace Quorvane::GameCore
