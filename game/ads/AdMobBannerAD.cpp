#include "ads/AdMobBannerAD.h"

#include <string>

#include <fmt/format.h>

#include "engine/ads/AdNetwork.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "ads/AdUnits.h"

namespace Quorvane::GameCore {
namespace {
std::string Describe(const engine::BannerView* view) {
    return view ? fmt::format("BannerView({})", view->AdUnitId()) : std::string("null");
}
std::string Describe(const engine::GameObject& object) {
    return fmt::format("{} #{}", object.name(), object.GetInstanceID());
}
} // namespace

void AdMobBannerAD::Start() {
    // Each banner starts the service for itself: the banner does not wait for the full-screen formats.
    engine::AdNetwork::Get().Initialize([] {});
    RequestBanner();
}

void AdMobBannerAD::OnDestroy() { bannerView.reset(); }

void AdMobBannerAD::RequestBanner() {
    bannerView = engine::AdNetwork::Get().CreateBanner(AdUnits::Banner, engine::AdSize::FullWidthAdaptive(),
                                                       engine::AdPosition::Bottom);
    _loadedToken = bannerView->LoadedEvent.Add([this] { OnAdLoad(); });
    bannerView->LoadAd(engine::AdRequest::Default());
}

std::unique_ptr<engine::BannerView>& AdMobBannerAD::OutgoingView() {
    static std::unique_ptr<engine::BannerView> outgoing;
    return outgoing;
}

void AdMobBannerAD::OnAdLoad() {
    // Once: the banner shows itself, nothing more to do.
    if (bannerView) bannerView->LoadedEvent.Remove(_loadedToken);
    _loadedToken = 0;
    // Now in its place: the banner it replaces can go.
    if (auto& outgoing = OutgoingView()) {
        outgoing->Destroy();
        outgoing.reset();
    }
}

void AdMobBannerAD::DestroyBanner(Handover handover) {
    engine::Log::Info("@@@ banet - " + Describe(bannerView.get()));
    engine::Log::Info("@@@ go - " + Describe(gameObject()));
    auto& outgoing = OutgoingView();
    // One replaced banner lingers at most, and none once the banners stop.
    if (outgoing) {
        outgoing->Destroy();
        outgoing.reset();
    }
    if (bannerView) {
        bannerView->LoadedEvent.Remove(_loadedToken);
        _loadedToken = 0;
        if (handover == Handover::KeepUntilReplaced && bannerView->IsLoaded()) {
            outgoing = std::move(bannerView);
        } else {
            bannerView->Destroy();
            bannerView.reset();
        }
    }
    engine::Log::Info("@@@ go - " + Describe(gameObject()));
    scene().Destroy(&gameObject());
}

} // namespace Quorvane::GameCore
