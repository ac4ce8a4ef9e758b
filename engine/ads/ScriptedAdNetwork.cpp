/*
 * Models each advertisement as a pair: the object handed to the caller, and a shared record that
 * the network keeps. Calls on the object update the record's counters and flags; calls on the
 * record change flags at once and queue an event, which dispatch later raises on the object. A raw
 * back pointer and a weak guard link the two, and Destroy cuts both while leaving the record
 * readable. Initialization callbacks use the same main-thread queue.
 */
#include "ads/ScriptedAdNetwork.h"

#include <utility>

#include "engine/ads/AdNetwork.h"

namespace engine {

template <class Base>
class ScriptedFullScreenAd final : public Base {
public:
    ScriptedFullScreenAd(std::string_view adUnitId, std::shared_ptr<ScriptedAdNetwork::Ad> record)
        : Base(std::string(adUnitId)), _record(std::move(record)) {
        // The record gets only a weak view of the token and a plain pointer, so it does not keep
        // the advertisement alive. Destroy must clear that pointer before the object goes.
        _record->_guard = _token;
        _record->_fullScreen = this;
    }
    // The class is final, so this virtual call runs the Destroy below. It does nothing if the
    // caller has already destroyed the advertisement.
    ~ScriptedFullScreenAd() override { Destroy(); }

    void LoadAd(const AdRequest&) override {
        if (!_token) return;
        ++_record->loads;
        // A new request discards the earlier result; IsLoaded stays false until the record's Load
        // is called.
        _record->loaded = false;
    }
    bool IsLoaded() const override { return _token && _record->loaded; }
    void Show() override {
        if (!_token) return;
        ++_record->shows;
        // Showing spends the loaded advertisement. After one Load, two Show calls give shows 2 and
        // shownWhileLoaded 1. No event is raised here; the test follows with Open or FailToShow.
        if (_record->loaded) {
            ++_record->shownWhileLoaded;
            _record->showing = true;
        }
        _record->loaded = false;
    }
    void Destroy() override {
        // An empty token marks the advertisement as destroyed. From then on calls leave the record
        // alone, so its counters keep their final values.
        if (!_token) return;
        _token.reset();
        _record->destroyed = true;
        _record->loaded = false;
        _record->showing = false;
        _record->_fullScreen = nullptr;
    }

private:
    std::shared_ptr<ScriptedAdNetwork::Ad> _record;
    std::shared_ptr<const void> _token = std::make_shared<int>(0);
};

// Follows the full-screen version but has no Show, so its record never counts as showing.
class ScriptedBanner final : public BannerView {
public:
    ScriptedBanner(std::string_view adUnitId, AdSize size, AdPosition position,
                   std::shared_ptr<ScriptedAdNetwork::Ad> record)
        : BannerView(std::string(adUnitId), size, position), _record(std::move(record)) {
        _record->_guard = _token;
        _record->_banner = this;
    }
    ~ScriptedBanner() override { Destroy(); }

    void LoadAd(const AdRequest&) override {
        if (!_token) return;
        ++_record->loads;
        _record->loaded = false;
    }
    bool IsLoaded() const override { return _token && _record->loaded; }
    void Destroy() override {
        if (!_token) return;
        _token.reset();
        _record->destroyed = true;
        _record->loaded = false;
        _record->_banner = nullptr;
    }

private:
    std::shared_ptr<ScriptedAdNetwork::Ad> _record;
    std::shared_ptr<const void> _token = std::make_shared<int>(0);
};

// Queues the notification under the record's guard. Which event to raise is decided at dispatch,
// from the pointers as they stand then.
void ScriptedAdNetwork::Ad::Raise(AdNotification notification, std::string message) {
    // The record outlives its advertisement (the network keeps it), so the queue may hold it.
    AdNetwork::Deliver(format, notification, _guard, [this, notification, message = std::move(message)] {
        const AdError error{1, message};
        if (_banner) {
            // A banner raises only these two events. Other notifications still reach the network's
            // observer but invoke nothing here.
            if (notification == AdNotification::Loaded) _banner->LoadedEvent.Invoke();
            else if (notification == AdNotification::FailedToLoad) _banner->FailedToLoadEvent.Invoke(error);
            return;
        }
        if (!_fullScreen) return;
        switch (notification) {
        case AdNotification::Loaded: _fullScreen->LoadedEvent.Invoke(); break;
        case AdNotification::FailedToLoad: _fullScreen->FailedToLoadEvent.Invoke(error); break;
        case AdNotification::Opening: _fullScreen->OpeningEvent.Invoke(); break;
        case AdNotification::FailedToShow: _fullScreen->FailedToShowEvent.Invoke(error); break;
        case AdNotification::Closed: _fullScreen->ClosedEvent.Invoke(); break;
        case AdNotification::UserEarnedReward:
            // The cast gives null for an interstitial, so a reward raised on one invokes no event.
            if (auto* rewarded = dynamic_cast<RewardedAd*>(_fullScreen))
                rewarded->UserEarnedRewardEvent.Invoke(AdReward{"reward", 1});
            break;
        }
    });
}

void ScriptedAdNetwork::Ad::Load() {
    // A withdrawn record must not become loaded again. Otherwise the flag is set at once, so
    // IsLoaded is already true while the event still waits in the queue.
    if (destroyed) return;
    loaded = true;
    Raise(AdNotification::Loaded);
}
void ScriptedAdNetwork::Ad::FailToLoad(std::string message) {
    loaded = false;
    Raise(AdNotification::FailedToLoad, std::move(message));
}
// Changes no flag: showing was already set by Show.
void ScriptedAdNetwork::Ad::Open() { Raise(AdNotification::Opening); }
void ScriptedAdNetwork::Ad::FailToShow(std::string message) {
    showing = false;
    Raise(AdNotification::FailedToShow, std::move(message));
}
void ScriptedAdNetwork::Ad::Close() {
    showing = false;
    Raise(AdNotification::Closed);
}
// Leaves showing set, so the test still has to call Close.
void ScriptedAdNetwork::Ad::EarnReward() { Raise(AdNotification::UserEarnedReward); }

void ScriptedAdNetwork::Initialize(InitializationCallback done) {
    ++_initializeCalls;
    // The call is counted even without a callback, but empty callbacks are not stored, so
    // CompleteInitialization need not check for them.
    if (!done) return;
    _pendingInitializations.push_back(std::move(done));
    if (autoInitialize) CompleteInitialization();
}

void ScriptedAdNetwork::CompleteInitialization() {
    // Each callback is moved out and the list is then cleared, so a second call does not run it
    // again.
    for (auto& done : _pendingInitializations) AdNetwork::RunOnMainThread(std::move(done));
    _pendingInitializations.clear();
}

std::unique_ptr<InterstitialAd> ScriptedAdNetwork::CreateInterstitial(std::string_view adUnitId) {
    auto record = std::make_shared<Ad>();
    record->format = AdFormat::Interstitial;
    record->adUnitId = adUnitId;
    // The network's own reference keeps the record available to the test after the caller drops
    // the advertisement.
    _ads.push_back(record);
    return std::make_unique<ScriptedFullScreenAd<InterstitialAd>>(adUnitId, record);
}

std::unique_ptr<RewardedAd> ScriptedAdNetwork::CreateRewarded(std::string_view adUnitId) {
    auto record = std::make_shared<Ad>();
    record->format = AdFormat::Rewarded;
    record->adUnitId = adUnitId;
    _ads.push_back(record);
    return std::make_unique<ScriptedFullScreenAd<RewardedAd>>(adUnitId, record);
}

std::unique_ptr<BannerView> ScriptedAdNetwork::CreateBanner(std::string_view adUnitId, AdSize size, AdPosition position) {
    auto record = std::make_shared<Ad>();
    record->format = AdFormat::Banner;
    record->adUnitId = adUnitId;
    record->size = size;
    record->position = position;
    _ads.push_back(record);
    return std::make_unique<ScriptedBanner>(adUnitId, size, position, record);
}

bool ScriptedAdNetwork::IsShowingFullScreen() const {
    for (const auto& ad : _ads)
        if (ad->showing && !ad->destroyed) return true;
    return false;
}

ScriptedAdNetwork::Ad* ScriptedAdNetwork::Latest(std::string_view adUnitId) const {
    // Searches backwards: with units A, B, A made in that order, Latest("A") is the third.
    for (auto it = _ads.rbegin(); it != _ads.rend(); ++it)
        if ((*it)->adUnitId == adUnitId) return it->get();
    return nullptr;
}

int ScriptedAdNetwork::Count(std::string_view adUnitId) const {
    int n = 0;
    for (const auto& ad : _ads) n += ad->adUnitId == adUnitId;
    return n;
}

int ScriptedAdNetwork::CountAlive(std::string_view adUnitId) const {
    int n = 0;
    // Each match adds 1. With two records for a unit and one of them destroyed, Count gives 2 and
    // CountAlive gives 1.
    for (const auto& ad : _ads) n += ad->adUnitId == adUnitId && !ad->destroyed;
    return n;
}

} // namespace engine
