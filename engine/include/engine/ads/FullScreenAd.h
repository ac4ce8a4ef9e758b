#pragma once
#include <string>
#include <string_view>

#include "engine/ads/AdError.h"
#include "engine/ads/AdEvent.h"
#include "engine/ads/AdFormat.h"
#include "engine/ads/AdRequest.h"

namespace engine {

// An advertisement that covers the screen while it shows, made by the ad network for one ad unit.
// Every notification is raised on the main thread. Destroying the object (or Destroy) withdraws it:
// it raises nothing afterwards, whatever was still on its way.
class FullScreenAd {
public:
    explicit FullScreenAd(std::string adUnitId) : _adUnitId(std::move(adUnitId)) {}
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;
    virtual ~FullScreenAd() = default;

    AdEvent<> LoadedEvent;
    AdEvent<const AdError&> FailedToLoadEvent;
    AdEvent<> OpeningEvent;
    AdEvent<const AdError&> FailedToShowEvent;
    AdEvent<> ClosedEvent;

    const std::string& AdUnitId() const { return _adUnitId; }
    virtual AdFormat Format() const = 0;

    // Starts loading; LoadedEvent or FailedToLoadEvent follows. Loading again starts afresh.
    virtual void LoadAd(const AdRequest& request) = 0;
    // Loaded and not yet shown: an advertisement shows once.
    virtual bool IsLoaded() const = 0;
    // OpeningEvent, later ClosedEvent; FailedToShowEvent when it cannot show (not loaded).
    virtual void Show() = 0;
    // Withdraws the advertisement (also a showing one, without notifications).
    virtual void Destroy() = 0;

private:
    std::string _adUnitId;
};

} // namespace engine
