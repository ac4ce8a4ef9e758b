#pragma once
#include <string>

#include "engine/ads/AdFormat.h"

namespace engine {

// What the local ad network shows, for the front end to draw: a full-screen advertisement over
// everything with its countdown and close control, and the banner strip at the bottom.
struct AdOverlayState {
    bool fullScreenShowing = false;
    AdFormat format = AdFormat::Interstitial;  // of the full-screen advertisement showing
    std::string adUnitId;                      // of the full-screen advertisement showing
    double secondsLeft = 0;                    // of its countdown; 0 once it has run out
    bool closeShown = false;                   // the close control can be pressed (LocalAdNetwork::PressClose)
    bool rewardGranted = false;                // a rewarded advertisement has paid out

    bool bannerShown = false;
    std::string bannerAdUnitId;
    float bannerHeight = 0;  // share of the screen height the strip takes, at the bottom
    std::string bannerLink;  // where the banner's OPEN button leads
};

} // namespace engine
