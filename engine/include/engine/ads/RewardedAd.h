#pragma once
#include "engine/ads/AdReward.h"
#include "engine/ads/FullScreenAd.h"

namespace engine {

// A full-screen advertisement that pays a reward when watched to its end (UserEarnedRewardEvent,
// before ClosedEvent). Closed earlier, it pays nothing.
class RewardedAd : public FullScreenAd {
public:
    using FullScreenAd::FullScreenAd;
    AdFormat Format() const final { return AdFormat::Rewarded; }

    AdEvent<const AdReward&> UserEarnedRewardEvent;
};

} // namespace engine
