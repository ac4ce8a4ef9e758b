#pragma once
#include <memory>

#include "engine/ads/AdEvent.h"
#include "engine/ads/BannerView.h"
#include "engine/scene/Component.h"

namespace Quorvane::GameCore {

// The banner at the bottom of the screen during a run. The ad controller makes a fresh one every
// 15 s of game time and removes it at the start screen, through DestroyBanner.
class AdMobBannerAD final : public engine::Component {
public:
    void Start() override;
    void OnDestroy() override;

    void RequestBanner();
    void OnAdLoad();
    // Logs what it removes, then removes the banner and the placement.
    void DestroyBanner();

    const engine::BannerView* Banner() const { return bannerView.get(); }

private:
    std::unique_ptr<engine::BannerView> bannerView;
    engine::AdEvent<>::Token _loadedToken = 0;
};

} // namespace Quorvane::GameCore
