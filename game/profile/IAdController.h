#pragma once

namespace Quorvane::GameCore {

// What the profile asks of the ad controller: whether each full-screen placement has an ad ready,
// and whether a continue that was paid for with an advertisement has still to come.
class IAdController {
public:
    virtual ~IAdController() = default;

    virtual bool InterstitialIsLoaded() const = 0;
    virtual bool RewardIsLoaded() const = 0;
    virtual bool CoinRewardIsLoaded() const = 0;
    // A rewarded continue has been earned and the storey's restart is on its way.
    virtual bool RewardContinueIsDue() const = 0;
};

} // namespace Quorvane::GameCore
