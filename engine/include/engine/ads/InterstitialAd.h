#pragma once
#include "engine/ads/FullScreenAd.h"

namespace engine {

// A full-screen advertisement the player watches and closes.
class InterstitialAd : public FullScreenAd {
public:
    using FullScreenAd::FullScreenAd;
    AdFormat Format() const final { return AdFormat::Interstitial; }
};

} // namespace engine
