/*
 * Connects the event bus to the full-screen ad placements and renews the banner from the frame
 * update. Start asks the network to initialize and subscribes the handlers; the first placements
 * are made in the initialization callback, and until then show requests find empty references and
 * do nothing. Load records set flags, which the queries combine with a live reference. A finished
 * placement posts a creation request, whose handler points the reference at the successor.
 * StartGame and ReturnMainScreen add and remove the callback that Update runs for banners.
 */
#include "ads/AdMobController.h"

#include <algorithm>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/AdNetworkPump.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "ads/AdMobBannerAD.h"
#include "ads/AdMobCoinRewardAD.h"
#include "ads/AdMobInterstitialAd.h"
#include "ads/AdMobRewardAd.h"
#include "game/ads/InternetGameConection.h"
#include "game/core/EventBusHelpers.h"
#include "game/profile/Profile.h"

namespace Quorvane::GameCore {

using namespace EventBusSystem;

namespace {
// Frame durations arrive as floats; the banner must not slip a frame over their rounding, as the
// engine's own timed waits do not.
constexpr double kTimeTolerance = 1e-5;

// Each placement gets a scene object of its own, so it can destroy itself together with that
// object and leave the controller and the other placements alone.
template <class T>
T* NewPlacement(engine::Scene& scene, const char* name) {
    return scene.CreateGameObject(name)->AddComponent<T>();
}
} // namespace

AdMobController* AdMobController::CreateForProfile() {
    return engine::Scene::Active().CreateGameObject("AdMobController")->AddComponent<AdMobController>();
}

void AdMobController::Awake() {
    // The network's notifications reach the placements through the pump, once a frame.
    engine::AdNetworkPump::EnsureIn(scene());
}

void AdMobController::Start() {
    // The network may answer much later, so the callback holds an ObjectRef and creates nothing if
    // the controller is gone by then.
    engine::ObjectRef<AdMobController> self(this);
    engine::AdNetwork::Get().Initialize([self] {
        if (AdMobController* controller = self.Get()) controller->CreatePlacements();
    });
    Subscribe<PLayAdvertismentEventData>(this, &AdMobController::PlayAdvertismentCallback);
    Subscribe<CreateNewAdPlacementEventData>(this, &AdMobController::CreateNewAdPlacement);
    Subscribe<RewardAdLoadActivityEventData>(this, &AdMobController::RewardAdCallback);
    Subscribe<InterstitialAdLoadActivityEventData>(this, &AdMobController::InterstitialAdCallback);
    Subscribe<CoinRewardAdActivityEventData>(this, &AdMobController::CoinRewardAdCallback);
    Subscribe<StartGameEventData>(this, &AdMobController::StartGame);
    Subscribe<RemoveAllLevelEventData>(this, &AdMobController::ReturnMainScreen);
}

// The interstitial and reward placements request their ads in their own Start, so no load is asked
// for here.
void AdMobController::CreatePlacements() {
    _rewardGO = CreateRewardAdPlacement();
    _interstitialGO = CreateInterstitialAdPlacement();
    _coinRewardGo = CreateCoinRewardAdPlacement();
}

void AdMobController::Update() {
    // With a banner made at 40 s the timer stands at 55 s; a frame at 54.999995 s still counts as
    // due, since adding the tolerance carries it past 55.
    if (_bannerTimer > engine::Time::time + kTimeTolerance || BannerAction.empty()) return;
    // By index: a callback could change the list; none of the game's does.
    for (std::size_t i = 0; i < BannerAction.size(); ++i) (this->*BannerAction[i])();
}

// The flag holds the last reported status and can outlast its placement, so the reference is
// tested as well.
bool AdMobController::InterstitialIsLoaded() const { return _interstitalAdIsLoad && _interstitialGO; }
bool AdMobController::RewardIsLoaded() const { return _rewardAdIsLoad && _rewardGO; }
bool AdMobController::CoinRewardIsLoaded() const { return _coinAdIsLoad && _coinRewardGo; }
bool AdMobController::RewardContinueIsDue() const { return _rewardGO && _rewardGO->ContinueIsDue(); }

AdMobInterstitialAd* AdMobController::CreateInterstitialAdPlacement() {
    return NewPlacement<AdMobInterstitialAd>(scene(), "AdMobInterstitialAd");
}
AdMobRewardAd* AdMobController::CreateRewardAdPlacement() { return NewPlacement<AdMobRewardAd>(scene(), "AdMobRewardAd"); }
AdMobCoinRewardAD* AdMobController::CreateCoinRewardAdPlacement() {
    return NewPlacement<AdMobCoinRewardAD>(scene(), "AdMobCoinRewardAD");
}
AdMobBannerAD* AdMobController::CreateBannerPlacelment() { return NewPlacement<AdMobBannerAD>(scene(), "AdMobBannerAD"); }

void AdMobController::PlayAdvertismentCallback(PLayAdvertismentEventData data) {
    switch (data.adsType) {
    case ADSType::AdToTry:
        if (AdMobInterstitialAd* placement = _interstitialGO.Get()) placement->ShowInterstetialAd();
        return;
    case ADSType::AdToReward:
        if (AdMobRewardAd* placement = _rewardGO.Get()) placement->ShowRewardAd();
        return;
    case ADSType::AdCoinReward:
        if (AdMobCoinRewardAD* placement = _coinRewardGo.Get()) placement->ShowRewardAd();
        return;
    case ADSType::AdBanner:
        return;
    }
}

// Only the reference is overwritten. The outgoing interstitial or reward placement destroys itself
// after posting this request.
void AdMobController::CreateNewAdPlacement(CreateNewAdPlacementEventData data) {
    switch (data.adsType) {
    case ADSType::AdCoinReward: _coinRewardGo = CreateCoinRewardAdPlacement(); return;
    case ADSType::AdToReward: _rewardGO = CreateRewardAdPlacement(); return;
    case ADSType::AdToTry: _interstitialGO = CreateInterstitialAdPlacement(); return;
    case ADSType::AdBanner: return;
    }
}

// Only the status is read, not which placement sent it, so the latest record wins.
void AdMobController::RewardAdCallback(RewardAdLoadActivityEventData data) { _rewardAdIsLoad = data.status == AdLoadStatus::Load; }

void AdMobController::InterstitialAdCallback(InterstitialAdLoadActivityEventData data) {
    _interstitalAdIsLoad = data.status == AdLoadStatus::Load;
}

void AdMobController::CoinRewardAdCallback(CoinRewardAdActivityEventData data) {
    _coinAdIsLoad = data.status == AdLoadStatus::Load;
}

// What counts is that the key exists, not its value. Both conditions are read only here, so a
// change during the run is not noticed.
void AdMobController::StartGame(StartGameEventData) {
    if (engine::PlayerPrefs::HasKey(PlayerProfile::Profile::CanShowTryAdsKey) && InternetGameConection::IsOnline())
        BannerAction.push_back(&AdMobController::BannerCreateCallback);
}

// The timer is left as it is: with a banner made at 100 s, a return at 104 s and a new run at 108
// s, the next banner comes at 115 s.
void AdMobController::ReturnMainScreen(RemoveAllLevelEventData) {
    if (AdMobBannerAD* banner = _adMobBannerAD.Get()) banner->DestroyBanner();
    // A run that began without banners has no callback in the list, and erasing end() is
    // undefined.
    const auto it = std::find(BannerAction.begin(), BannerAction.end(), &AdMobController::BannerCreateCallback);
    if (it != BannerAction.end()) BannerAction.erase(it);
}

void AdMobController::BannerCreateCallback() {
    _bannerTimer = engine::Time::time + BannerInterval;
    // The old banner must be told before the reference is overwritten, as the controller cannot
    // reach it afterwards.
    if (AdMobBannerAD* banner = _adMobBannerAD.Get()) banner->DestroyBanner(AdMobBannerAD::Handover::KeepUntilReplaced);
    _adMobBannerAD = CreateBannerPlacelment();
}

} // namespace Quorvane::GameCore
