#pragma once
#include <memory>

#include "engine/ads/AdEvent.h"
#include "engine/ads/BannerView.h"
#include "engine/scene/Component.h"

namespace Quorvane::GameCore {

// The banner at the bottom of the screen during a run. The ad controller makes a fresh one every
// 15 s of game time and removes it at the start screen, through DestroyBanner.
//
// A banner being replaced stays on screen until its replacement has loaded (the network's latency
// would otherwise show as a gap in the strip): DestroyBanner(KeepUntilReplaced) hands its view over
// to the next placement, which destroys it once its own view has loaded. The placement itself goes
// at once, as always; only the old picture lingers.
class AdMobBannerAD final : public engine::Component {
public:
    void Start() override;
    void OnDestroy() override;

    void RequestBanner();
    void OnAdLoad();
    enum class Handover { Now, KeepUntilReplaced };
    // Logs what it removes, then removes the banner and the placement.
    void DestroyBanner(Handover handover = Handover::Now);
    // The view of a replaced banner still on screen, if any.
    static const engine::BannerView* Outgoing() { return OutgoingView().get(); }

    const engine::BannerView* Banner() const { return bannerView.get(); }

private:
    static std::unique_ptr<engine::BannerView>& OutgoingView();

    std::unique_ptr<engine::BannerView> bannerView;
    engine::AdEvent<>::Token _loadedToken = 0;
};

} // namespace Quorvane::GameCore
