/*
 * Runs one rewarded advertisement from load to replacement, driven by the ad object's events.
 * Start creates the ad, subscribes and loads it; a load is announced on the event bus, and showing
 * it raises a screen blocker. A failed load, a close and an earned reward all lead into the same
 * reload coroutine, which announces the unload, waits, asks for a new placement and destroys this
 * one. The object therefore never loads a second ad itself.
 */
#include "ads/AdMobCoinRewardAD.h"

#include "engine/ads/AdNetwork.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "ads/AdUnits.h"
#include "ads/AdsFadeScreen.h"
#include "game/ads/InternetGameConection.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/CoinEventData.h"
#include "core/events/CoinRewardAdActivityEventData.h"
#include "core/events/CreateNewAdPlacementEventData.h"
#include "profile/GameAnalytics.h"

namespace Quorvane::GameCore {

using namespace EventBusSystem;

void AdMobCoinRewardAD::Start() { RequestAndLoadRewardedAd(); }

void AdMobCoinRewardAD::OnDestroy() { coinRewardedAd.reset(); }

void AdMobCoinRewardAD::RequestAndLoadRewardedAd() {
    coinRewardedAd = engine::AdNetwork::Get().CreateRewarded(AdUnits::CoinReward);
    _tokens.loaded = coinRewardedAd->LoadedEvent.Add([this] { OnAdLoad(); });
    _tokens.failedToLoad = coinRewardedAd->FailedToLoadEvent.Add(
        [this](const engine::AdError&) { StartCoroutine(ReloadAdvertismet(ReloadDelay)); });
    _tokens.opening = coinRewardedAd->OpeningEvent.Add([this] { OnAdOpen(); });
    _tokens.failedToShow = coinRewardedAd->FailedToShowEvent.Add([this](const engine::AdError&) { OnAdFailShow(); });
    _tokens.closed = coinRewardedAd->ClosedEvent.Add([this] { OnAdClosed(); });
    _tokens.earned = coinRewardedAd->UserEarnedRewardEvent.Add([this](const engine::AdReward&) { OnAdEarnedReward(); });
    // Loading comes after the subscriptions, so a result raised during the call still finds its
    // handlers.
    coinRewardedAd->LoadAd(engine::AdRequest::Default());
}

void AdMobCoinRewardAD::Unsubscribe() {
    if (!coinRewardedAd) return;
    coinRewardedAd->LoadedEvent.Remove(_tokens.loaded);
    coinRewardedAd->FailedToLoadEvent.Remove(_tokens.failedToLoad);
    coinRewardedAd->OpeningEvent.Remove(_tokens.opening);
    coinRewardedAd->FailedToShowEvent.Remove(_tokens.failedToShow);
    coinRewardedAd->ClosedEvent.Remove(_tokens.closed);
    coinRewardedAd->UserEarnedRewardEvent.Remove(_tokens.earned);
    _tokens = {};
}

// Also false before Start and after the ad is released, when the pointer is null.
bool AdMobCoinRewardAD::GetLoadedStatus() const { return coinRewardedAd && coinRewardedAd->IsLoaded(); }

void AdMobCoinRewardAD::ShowRewardAd() {
    if (!GetLoadedStatus()) return;
    AdsFadeScreen::SetBlocker(scene(), true);
    coinRewardedAd->Show();
}

void AdMobCoinRewardAD::OnAdLoad() { Post(CoinRewardAdActivityEventData(AdLoadStatus::Load)); }

void AdMobCoinRewardAD::OnAdFailShow() { Analytics::GameAnalytics::Instance().AdRewardIsErrorAnalyticsEvent(); }

void AdMobCoinRewardAD::OnAdClosed() {
    AdsFadeScreen::SetBlocker(scene(), false);
    Analytics::GameAnalytics::Instance().AdClosedAnalyticsEvent(ADSType::AdCoinReward);
    StartCoroutine(ReloadAdvertismet(ReloadDelay));
}

// Offline, no coins are posted and the ad goes straight to the 30 s wait.
void AdMobCoinRewardAD::OnAdEarnedReward() {
    if (InternetGameConection::IsOnline()) StartCoroutine(GetRewardCoins());
    else StartCoroutine(ReloadAdvertismet(ReloadDelay));
}

engine::Coroutine AdMobCoinRewardAD::GetRewardCoins() {
    Analytics::GameAnalytics::Instance().AdCoinRewardAnalyticsEvent();
    co_await engine::WaitForSeconds(RewardDelay);
    Post(CoinEventData(RewardCoins));
    // The long wait starts only after the coins are posted, so it ends about 601 s after the
    // reward. A close in between starts its own 30 s wait, which can end first.
    StartCoroutine(ReloadAdvertismet(RewardedReloadDelay));
}

engine::Coroutine AdMobCoinRewardAD::ReloadAdvertismet(double delay) {
    AdsFadeScreen::SetBlocker(scene(), false);
    Post(CoinRewardAdActivityEventData(AdLoadStatus::Unload));
    co_await engine::WaitForSeconds(delay);
    // Several waits can be pending at once; the flag lets only the first to finish post the
    // request.
    if (_replacementRequested) co_return;
    _replacementRequested = true;
    Post(CreateNewAdPlacementEventData(ADSType::AdCoinReward));
    // The handlers capture this and their removal needs the ad, so they go before it is reset.
    Unsubscribe();
    coinRewardedAd.reset();
    scene().Destroy(&gameObject());
}

} // namespace Quorvane::GameCore
