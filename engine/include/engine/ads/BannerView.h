#pragma once
#include <string>

#include "engine/ads/AdError.h"
#include "engine/ads/AdEvent.h"
#include "engine/ads/AdRequest.h"
#include "engine/ads/AdSize.h"

namespace engine {

// A strip advertisement that shows itself once loaded, where it was placed, until destroyed.
// Notifications are raised on the main thread; a destroyed banner raises nothing.
class BannerView {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position)
        : _adUnitId(std::move(adUnitId)), _size(size), _position(position) {}
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;
    virtual ~BannerView() = default;

    AdEvent<> LoadedEvent;
    AdEvent<const AdError&> FailedToLoadEvent;

    const std::string& AdUnitId() const { return _adUnitId; }
    AdSize Size() const { return _size; }
    AdPosition Position() const { return _position; }

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Takes the banner off the screen for good.
    virtual void Destroy() = 0;

private:
    std::string _adUnitId;
    AdSize _size;
    AdPosition _position;
};

} // namespace engine
