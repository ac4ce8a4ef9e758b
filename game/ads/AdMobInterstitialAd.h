#pragma once
#include <memory>

#include "engine/ads/InterstitialAd.h"
#include "engine/routine/Coroutine.h"
#include "engine/scene/Component.h"

namespace Quorvane::GameCore {

// The interstitial shown before a run, from the fifth run on. Closed while online, it starts the run
// a second later; either way it then asks for its replacement 20 s on and destroys itself, as it
// does after a failed load.
class AdMobInterstitialAd final : public engine::Component {
public:
    static constexpr double StartGameDelay = 1.0;
    static constexpr double ReloadDelay = 20.0;

    void Start() override;
    void OnDestroy() override;

    void RequestAndLoadInterstitialAd();
    // Shows the advertisement, with the blocker on, when it is loaded; otherwise does nothing.
    void ShowInterstetialAd();
    bool GetLoadedStatus() const;

    void InterstetialOnLoad();
    void InterstetialOnOpen() {}
    void InterstetialOnClose();

    const engine::InterstitialAd* Advertisement() const { return interstitialAd.get(); }

private:
    engine::Coroutine StartGame();
    engine::Coroutine ReloadAdvertisment();

    std::unique_ptr<engine::InterstitialAd> interstitialAd;
    // Set by the first reload to finish its wait: the replacement is asked for once.
    bool _replacementRequested = false;
};

} // namespace Quorvane::GameCore
