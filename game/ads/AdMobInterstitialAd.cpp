/*
 * Takes one interstitial from its request to its replacement. Start creates the ad, hooks its
 * events and loads it; a show request raises the blocker, and closing leads to StartGame when
 * online or straight to ReloadAdvertisment when not. A failed load and both ways of closing end in
 * ReloadAdvertisment, which asks the controller for a successor through the event bus and destroys
 * this object.
 */
#include "ads/AdMobInterstitialAd.h"

#include "engine/ads/AdNetwork.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "ads/AdUnits.h"
#include "ads/AdsFadeScreen.h"
#include "game/ads/InternetGameConection.h"
#include "game/core/EventBusHelpers.h"
#include "core/events/CreateNewAdPlacementEventData.h"
#include "core/events/InterstitialAdLoadActivityEventData.h"
#include "game/core/events/StartGameFadeScreenEventData.h"
#include "game/core/events/StartScreenEventData.h"
#include "profile/GameAnalytics.h"
#include "game/profile/Profile.h"

namespace Quorvane::GameCore {

using namespace EventBusSystem;

void AdMobInterstitialAd::Start() { RequestAndLoadInterstitialAd(); }

void AdMobInterstitialAd::OnDestroy() {
    // Nothing may reach a placement that is gone.
    interstitialAd.reset();
}

void AdMobInterstitialAd::RequestAndLoadInterstitialAd() {
    // Matters only for a repeated call; from Start there is no ad yet.
    if (interstitialAd) {
        interstitialAd->Destroy();
        interstitialAd.reset();
    }
    interstitialAd = engine::AdNetwork::Get().CreateInterstitial(AdUnits::Interstitial);
    // The handlers are added before LoadAd, so that no result can arrive unheard.
    interstitialAd->LoadedEvent.Add([this] { InterstetialOnLoad(); });
    interstitialAd->FailedToLoadEvent.Add([this](const engine::AdError&) { StartCoroutine(ReloadAdvertisment()); });
    interstitialAd->OpeningEvent.Add([this] { InterstetialOnOpen(); });
    interstitialAd->ClosedEvent.Add([this] { InterstetialOnClose(); });
    interstitialAd->LoadAd(engine::AdRequest::Default());
}

bool AdMobInterstitialAd::GetLoadedStatus() const { return interstitialAd && interstitialAd->IsLoaded(); }

void AdMobInterstitialAd::ShowInterstetialAd() {
    if (!GetLoadedStatus()) return;
    // Raised before Show, so that no press reaches the game while the ad opens.
    AdsFadeScreen::SetBlocker(scene(), true);
    interstitialAd->Show();
}

void AdMobInterstitialAd::InterstetialOnLoad() { Post(InterstitialAdLoadActivityEventData(AdLoadStatus::Load)); }

void AdMobInterstitialAd::InterstetialOnClose() {
    AdsFadeScreen::SetBlocker(scene(), false);
    // StartGame starts the reload itself when it is done, so each close leads to one reload.
    if (InternetGameConection::IsOnline()) StartCoroutine(StartGame());
    else StartCoroutine(ReloadAdvertisment());
}

engine::Coroutine AdMobInterstitialAd::StartGame() {
    AdsFadeScreen::SetBlocker(scene(), false);
    const int32_t shown = PlayerProfile::Profile::Instance().GetShowedTryAdsCount();
    Analytics::GameAnalytics::Instance().PlayerInterstitalAds(shown);
    co_await engine::WaitForSeconds(StartGameDelay);
    Post(StartScreenEventData(ObjectStatus::Disable));
    Post(StartGameFadeScreenEventData{});
    // An ad closed online at 0 s is replaced at about 21 s, one closed offline at about 20 s.
    StartCoroutine(ReloadAdvertisment());
}

engine::Coroutine AdMobInterstitialAd::ReloadAdvertisment() {
    // Posted before the wait, so that the controller stops reporting a loaded ad for those 20 s.
    Post(InterstitialAdLoadActivityEventData(AdLoadStatus::Unload));
    co_await engine::WaitForSeconds(ReloadDelay);
    // Two reloads due in the same frame would ask for two placements, and the one the controller
    // forgets would live on, reporting its loads as if it were the current one.
    if (_replacementRequested) co_return;
    _replacementRequested = true;
    Post(CreateNewAdPlacementEventData(ADSType::AdToTry));
    if (interstitialAd) {
        interstitialAd->Destroy();
        interstitialAd.reset();
    }
    scene().Destroy(&gameObject());
}

} // namespace Quorvane::GameCore
