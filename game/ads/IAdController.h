#pragma once

namespace Quorvane::GameCore {

// What the profile asks of the ad controller: whether each full-screen placement has an ad ready.
class IAdController {
public:
    virtual ~IAdController() = default;

    virtual bool InterstitialIsLoaded() const = 0;
    virtual bool RewardIsLoaded() const = 0;
    virtual bool CoinRewardIsLoaded() const = 0;
};

} // namespace Quorvane::GameCore
