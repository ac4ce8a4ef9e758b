#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "profile/IAdController.h"
#include "core/events/CoinRewardAdActivityEventData.h"
#include "core/events/CreateNewAdPlacementEventData.h"
#include "core/events/InterstitialAdLoadActivityEventData.h"
#include "core/events/PLayAdvertismentEventData.h"
#include "core/events/RemoveAllLevelEventData.h"
#include "core/events/RewardAdLoadActivityEventData.h"
#include "core/events/StartGameEventData.h"

namespace Quorvane::GameCore {

class AdMobBannerAD;
class AdMobCoinRewardAD;
class AdMobInterstitialAd;
class AdMobRewardAd;

// The single owner of the game's advertising. It starts the ad network and, once that is up, keeps
// one placement per full-screen format, replacing each when it asks; it mirrors their Load/Unload
// records into what the profile may offer, routes show requests, and runs the banner: during a run,
// once the player has made enough tries and the game is online, a fresh banner every 15 s of game
// time, removed at the start screen. Made by the profile (CreateForProfile) and never destroyed.
class AdMobController final : public engine::Component, public IAdController {
public:
    static constexpr double BannerInterval = 15.0;
    using Callback = void (AdMobController::*)();

    // What the profile's factory does: a new empty scene object in the active scene, with a
    // controller on it.
    static AdMobController* CreateForProfile();

    // While it holds BannerCreateCallback, banners are made.
    std::vector<Callback> BannerAction;

    void Awake() override;
    void Start() override;
    void Update() override;

    bool InterstitialIsLoaded() const override;
    bool RewardIsLoaded() const override;
    bool CoinRewardIsLoaded() const override;
    bool RewardContinueIsDue() const override;

    AdMobInterstitialAd* CreateInterstitialAdPlacement();
    AdMobRewardAd* CreateRewardAdPlacement();
    AdMobCoinRewardAD* CreateCoinRewardAdPlacement();
    AdMobBannerAD* CreateBannerPlacelment();

    void PlayAdvertismentCallback(EventBusSystem::PLayAdvertismentEventData data);
    void CreateNewAdPlacement(EventBusSystem::CreateNewAdPlacementEventData data);
    void RewardAdCallback(EventBusSystem::RewardAdLoadActivityEventData data);
    void InterstitialAdCallback(EventBusSystem::InterstitialAdLoadActivityEventData data);
    void CoinRewardAdCallback(EventBusSystem::CoinRewardAdActivityEventData data);
    void StartGame(EventBusSystem::StartGameEventData data);
    void ReturnMainScreen(EventBusSystem::RemoveAllLevelEventData data);
    void BannerCreateCallback();

    AdMobInterstitialAd* InterstitialPlacement() const { return _interstitialGO.Get(); }
    AdMobRewardAd* RewardPlacement() const { return _rewardGO.Get(); }
    AdMobCoinRewardAD* CoinRewardPlacement() const { return _coinRewardGo.Get(); }
    AdMobBannerAD* BannerPlacement() const { return _adMobBannerAD.Get(); }
    double BannerTimer() const { return _bannerTimer; }

private:
    void CreatePlacements();

    engine::ObjectRef<AdMobInterstitialAd> _interstitialGO;
    engine::ObjectRef<AdMobRewardAd> _rewardGO;
    engine::ObjectRef<AdMobCoinRewardAD> _coinRewardGo;
    engine::ObjectRef<AdMobBannerAD> _adMobBannerAD;
    bool _interstitalAdIsLoad = false;
    bool _rewardAdIsLoad = false;
    bool _coinAdIsLoad = false;
    // Seconds of game time; kept between runs.
    double _bannerTimer = 0;
};

} // namespace Quorvane::GameCore
