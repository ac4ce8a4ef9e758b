/*
 * Takes one rewarded ad through loading, showing, paying out and replacement. The reward and the
 * closing arrive as separate events, and each leads to its own ReloadAdvertismet, so two reloads
 * can overlap; _replacementRequested lets only the first to finish act. That one asks for the
 * successor through the event bus, drops the ad and destroys this object.
 */
#include "ads/AdMobRewardAd.h"

#include "engine/ads/AdNetwork.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "ads/AdUnits.h"
#include "ads/AdsFadeScreen.h"
#include "game/ads/InternetGameConection.h"
#include "game/core/EventBusHelpers.h"
#include "core/events/CreateNewAdPlacementEventData.h"
#include "core/events/DefeatPanelEventData.h"
#include "game/core/events/RestartEventData.h"
#include "core/events/RewardAdEventData.h"
#include "core/events/RewardAdLoadActivityEventData.h"
#include "profile/GameAnalytics.h"
#include "game/profile/Profile.h"

namespace Quorvane::GameCore {

using namespace EventBusSystem;

void AdMobRewardAd::Start() { RequestAndLoadRewardedAd(); }

void AdMobRewardAd::OnDestroy() { rewardedAd.reset(); }

void AdMobRewardAd::RequestAndLoadRewardedAd() {
    rewardedAd = engine::AdNetwork::Get().CreateRewarded(AdUnits::Reward);
    // The tokens are kept because Unsubscribe needs them to remove exactly these handlers.
    _tokens.loaded = rewardedAd->LoadedEvent.Add([this] { OnAdLoad(); });
    _tokens.failedToLoad =
        rewardedAd->FailedToLoadEvent.Add([this](const engine::AdError&) { StartCoroutine(ReloadAdvertismet()); });
    _tokens.opening = rewardedAd->OpeningEvent.Add([] {});
    _tokens.failedToShow = rewardedAd->FailedToShowEvent.Add([this](const engine::AdError&) { OnAdFailShow(); });
    _tokens.closed = rewardedAd->ClosedEvent.Add([this] { OnAdClosed(); });
    _tokens.earned = rewardedAd->UserEarnedRewardEvent.Add([this](const engine::AdReward&) { OnAdEarnedReward(); });
    rewardedAd->LoadAd(engine::AdRequest::Default());
}

// Needs the ad to exist still, so it has to run before rewardedAd is reset.
void AdMobRewardAd::Unsubscribe() {
    if (!rewardedAd) return;
    rewardedAd->LoadedEvent.Remove(_tokens.loaded);
    rewardedAd->FailedToLoadEvent.Remove(_tokens.failedToLoad);
    rewardedAd->OpeningEvent.Remove(_tokens.opening);
    rewardedAd->FailedToShowEvent.Remove(_tokens.failedToShow);
    rewardedAd->ClosedEvent.Remove(_tokens.closed);
    rewardedAd->UserEarnedRewardEvent.Remove(_tokens.earned);
    _tokens = {};
}

bool AdMobRewardAd::GetLoadedStatus() const { return rewardedAd && rewardedAd->IsLoaded(); }

void AdMobRewardAd::ShowRewardAd() {
    if (!GetLoadedStatus()) return;
    AdsFadeScreen::SetBlocker(scene(), true);
    rewardedAd->Show();
}

void AdMobRewardAd::OnAdLoad() { Post(RewardAdLoadActivityEventData(AdLoadStatus::Load)); }

// Only reports the failure; the blocker is left to the grace period of AdsFadeScreen.
void AdMobRewardAd::OnAdFailShow() { Analytics::GameAnalytics::Instance().AdRewardIsErrorAnalyticsEvent(); }

// Starts a reload whether or not a reward was earned. With the reward at 0 s and the closing at 3
// s, the reward's reload is due at 11 s and this one at 13 s, so the first replaces the placement.
void AdMobRewardAd::OnAdClosed() {
    AdsFadeScreen::SetBlocker(scene(), false);
    Analytics::GameAnalytics::Instance().AdClosedAnalyticsEvent(ADSType::AdToReward);
    StartCoroutine(ReloadAdvertismet());
}

void AdMobRewardAd::OnAdEarnedReward() {
    // Offline the reward is lost: nothing is granted that the game could not account for.
    if (InternetGameConection::IsOnline()) StartCoroutine(RewardStartGame());
    else StartCoroutine(ReloadAdvertismet());
}

engine::Coroutine AdMobRewardAd::RewardStartGame() {
    AdsFadeScreen::SetBlocker(scene(), false);
    // The defeat panel is still up for this second; its other ways on hold back until the restart.
    _continueDue = true;
    const int32_t watched = PlayerProfile::Profile::Instance().GetShowedRewardAdsCount();
    Analytics::GameAnalytics::Instance().PlayerRewardAds(watched);
    // ReloadDelay must stay longer than RewardDelay: a reload started by the closing may already
    // be running, and it destroys the object this coroutine belongs to.
    co_await engine::WaitForSeconds(RewardDelay);
    // Cleared before the restart is posted, so that its handlers no longer see a continue as due.
    _continueDue = false;
    Post(RestartEventData{});
    Post(DefeatPanelEventData{});
    StartCoroutine(ReloadAdvertismet());
}

engine::Coroutine AdMobRewardAd::ReloadAdvertismet() {
    // Both records go out before the wait, so the ad is not offered during it.
    Post(RewardAdEventData(ObjectStatus::Disable));
    Post(RewardAdLoadActivityEventData(AdLoadStatus::Unload));
    co_await engine::WaitForSeconds(ReloadDelay);
    // The first reload to finish asks for the replacement; a second one due in the same frame must
    // not ask for another.
    if (_replacementRequested) co_return;
    _replacementRequested = true;
    Post(CreateNewAdPlacementEventData(ADSType::AdToReward));
    Unsubscribe();
    rewardedAd.reset();
    scene().Destroy(&gameObject());
}

} // namespace Quorvane::GameCore
