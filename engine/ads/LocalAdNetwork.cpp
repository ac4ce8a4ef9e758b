/*
 * Plays out advertisements on timers instead of calling a remote service. Each advertisement
 * object owns a slot with its state, while the network's core keeps weak references to the slots
 * and to the one that is showing. LoadAd sets a due time and Show starts a countdown; Update then
 * completes due loads, grants the reward and, under autoClose, closes the advertisement. The
 * overlay is derived from the slots, so code that changes what is on screen must refresh it
 * afterwards. Advertisement objects hold the core weakly, and their LoadAd and Show do nothing
 * once the network is gone.
 */
#include "engine/ads/LocalAdNetwork.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/ads/AdNetwork.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace engine {
namespace detail {

// A load goes from Idle through Loading to Loaded, or back to Idle when it fails; a show goes from
// Loaded to Showing to Shown. Only another LoadAd leads out of Shown, which is why each load
// allows one show.
enum class LocalAdStatus { Idle, Loading, Loaded, Showing, Shown };

// One advertisement as the network sees it. Owned by the advertisement object, so it is gone the
// moment that object is: the network and the queue only ever hold weak references to it.
struct LocalAdSlot {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    LocalAdStatus status = LocalAdStatus::Idle;
    double loadDue = 0;
    // Decided when the load starts but reported only once loadDue is reached.
    bool loadFails = false;
    double showStart = 0;
    bool rewardGranted = false;
    // Back pointers to the owner: its constructor sets the one that fits the format and Withdraw
    // clears both, so they must be tested before use.
    FullScreenAd* fullScreen = nullptr;
    BannerView* banner = nullptr;
};

// Owned by the network and held weakly by the advertisement objects, so either side may be
// destroyed first.
struct LocalAdCore {
    LocalAdNetworkOptions options;
    std::vector<int> failuresLeft;  // per rule of options.loadFailures
    std::vector<std::weak_ptr<LocalAdSlot>> slots;
    // Set by ShowSlot and reset on close or withdrawal; ShowSlot refuses a second show while it is
    // alive.
    std::weak_ptr<LocalAdSlot> showing;
    AdOverlayState overlay;
};

} // namespace detail

namespace {

using detail::LocalAdCore;
using detail::LocalAdSlot;
using detail::LocalAdStatus;

// A target of the options names every advertisement, a format, or one ad unit.
bool Targets(const std::string& target, const LocalAdSlot& slot) {
    return target == "all" || target == AdFormatName(slot.format) || target == slot.adUnitId;
}

double Now() { return Time::realtimeSinceStartup; }

// Hands the notification over with a weak reference, so a slot freed before delivery raises
// nothing. During delivery the lock keeps the slot alive, even if a handler withdraws the
// advertisement.
template <class F>
void Notify(const std::shared_ptr<LocalAdSlot>& slot, AdNotification notification, F raise) {
    std::weak_ptr<LocalAdSlot> weak = slot;
    AdNetwork::Deliver(slot->format, notification, weak, [weak, raise = std::move(raise)] {
        if (auto s = weak.lock()) raise(*s);
    });
}

// Starts or restarts a load and settles its outcome now, so a repeated LoadAd moves the due time
// and may use up another counted failure. The first matching rule with failures left decides;
// later rules keep their counts. With fail=rewarded:2, the first two rewarded loads take the count
// from 2 to 0, and the third goes on to the fill test.
void LoadSlot(LocalAdCore& core, const std::shared_ptr<LocalAdSlot>& slot) {
    if (slot->status == LocalAdStatus::Showing) return;  // one showing cannot reload under the player
    slot->status = LocalAdStatus::Loading;
    slot->loadDue = Now() + core.options.latency;
    slot->loadFails = false;
    for (std::size_t i = 0; i < core.options.loadFailures.size(); ++i) {
        int& left = core.failuresLeft[i];
        if (left == 0 || !Targets(core.options.loadFailures[i].target, *slot)) continue;
        // A negative count is left as it is, so its rule fails every load that reaches it.
        if (left > 0) --left;
        slot->loadFails = true;
        break;
    }
    // Drawn only for a partial fill, so the default network leaves the game's random sequence alone.
    const double fill = core.options.fill;
    // At fill 0.8 a draw of 0.85 fails and one of 0.3 fills; a fill of zero fails without drawing.
    if (!slot->loadFails && fill < 1.0) slot->loadFails = fill <= 0.0 || Random::Value() >= static_cast<float>(fill);
}

// Walks back from the newest slot, so of several loaded banners the one created last is shown.
// When none is loaded only bannerShown changes, and the other banner fields keep their old values.
void RefreshBanner(LocalAdCore& core) {
    AdOverlayState& o = core.overlay;
    o.bannerShown = false;
    for (auto it = core.slots.rbegin(); it != core.slots.rend(); ++it) {
        auto slot = it->lock();
        if (!slot || slot->format != AdFormat::Banner || slot->status != LocalAdStatus::Loaded) continue;
        o.bannerShown = true;
        if (o.bannerAdUnitId != slot->adUnitId) o.bannerAdUnitId = slot->adUnitId;
        const AdSize size = slot->banner ? slot->banner->Size() : AdSize{};
        o.bannerHeight = size.height > 0 ? size.height : LocalAdNetwork::AdaptiveBannerHeight;
        if (o.bannerLink.empty()) o.bannerLink = LocalAdNetwork::BannerLink;
        return;
    }
}

// Recomputes the full-screen part of the overlay from the clock. With duration 5 and skip 3, an
// interstitial 2 seconds in has 3 seconds left and no close control yet.
void RefreshShowing(LocalAdCore& core) {
    AdOverlayState& o = core.overlay;
    auto slot = core.showing.lock();
    if (!slot || slot->status != LocalAdStatus::Showing) {
        o.fullScreenShowing = false;
        o.secondsLeft = 0;
        o.closeShown = false;
        o.rewardGranted = false;
        return;
    }
    const double elapsed = Now() - slot->showStart;
    o.fullScreenShowing = true;
    o.format = slot->format;
    if (o.adUnitId != slot->adUnitId) o.adUnitId = slot->adUnitId;
    o.secondsLeft = std::max(0.0, core.options.duration - elapsed);
    // A rewarded advertisement can be closed from the start, whatever skip says. The small
    // tolerance keeps rounding in the clock difference from delaying the control by a frame.
    o.closeShown = slot->format == AdFormat::Rewarded || elapsed >= core.options.skip - 1e-9;
    o.rewardGranted = slot->rewardGranted;
}

void CloseSlot(LocalAdCore& core, const std::shared_ptr<LocalAdSlot>& slot) {
    slot->status = LocalAdStatus::Shown;
    core.showing.reset();
    RefreshShowing(core);
    Notify(slot, AdNotification::Closed, [](LocalAdSlot& s) {
        if (s.fullScreen) s.fullScreen->ClosedEvent.Invoke();
    });
}

void ShowSlot(LocalAdCore& core, const std::shared_ptr<LocalAdSlot>& slot) {
    // The first reason found is the one reported. A refused show leaves the status alone, so an
    // advertisement that was loaded stays loaded.
    const char* why = nullptr;
    if (slot->status != LocalAdStatus::Loaded) why = "the advertisement is not loaded";
    else if (!core.showing.expired()) why = "another advertisement is showing";
    for (const std::string& target : core.options.showFailures)
        if (!why && Targets(target, *slot)) why = "the advertisement failed to show";
    if (why) {
        Notify(slot, AdNotification::FailedToShow, [message = std::string(why)](LocalAdSlot& s) {
            if (s.fullScreen) s.fullScreen->FailedToShowEvent.Invoke(AdError{3, message});
        });
        return;
    }
    slot->status = LocalAdStatus::Showing;
    slot->showStart = Now();
    slot->rewardGranted = false;
    core.showing = slot;
    RefreshShowing(core);
    Notify(slot, AdNotification::Opening, [](LocalAdSlot& s) {
        if (s.fullScreen) s.fullScreen->OpeningEvent.Invoke();
    });
}

// Detaches an advertisement from its slot; a second call finds no slot and returns. The back
// pointers are cleared first because a delivery in progress may still hold the slot, and `core` is
// null when the network has gone.
void Withdraw(LocalAdCore* core, std::shared_ptr<LocalAdSlot>& slot) {
    if (!slot) return;
    slot->fullScreen = nullptr;
    slot->banner = nullptr;
    const bool wasShowing = core && core->showing.lock() == slot;
    slot.reset();
    if (!core) return;
    // Reset explicitly, since a slot still held by a delivery would keep this reference from
    // expiring and block the next show.
    if (wasShowing) core->showing.reset();
    RefreshShowing(*core);
    RefreshBanner(*core);
}

template <class Base>
class LocalFullScreenAd final : public Base {
public:
    LocalFullScreenAd(std::string_view adUnitId, const std::shared_ptr<LocalAdCore>& core)
        : Base(std::string(adUnitId)), _core(core), _slot(std::make_shared<LocalAdSlot>()) {
        // Calling a virtual method in the constructor works here because Base already defines
        // Format.
        _slot->format = this->Format();
        _slot->adUnitId = this->AdUnitId();
        _slot->fullScreen = this;
        core->slots.push_back(_slot);
    }
    ~LocalFullScreenAd() override { Destroy(); }

    void LoadAd(const AdRequest&) override {
        if (auto core = _core.lock(); core && _slot) LoadSlot(*core, _slot);
    }
    bool IsLoaded() const override { return _slot && _slot->status == LocalAdStatus::Loaded; }
    void Show() override {
        if (auto core = _core.lock(); core && _slot) ShowSlot(*core, _slot);
    }
    void Destroy() override {
        auto core = _core.lock();
        Withdraw(core.get(), _slot);
    }

private:
    std::weak_ptr<LocalAdCore> _core;
    std::shared_ptr<LocalAdSlot> _slot;
};

class LocalBanner final : public BannerView {
public:
    LocalBanner(std::string_view adUnitId, AdSize size, AdPosition position, const std::shared_ptr<LocalAdCore>& core)
        : BannerView(std::string(adUnitId), size, position), _core(core), _slot(std::make_shared<LocalAdSlot>()) {
        _slot->format = AdFormat::Banner;
        _slot->adUnitId = AdUnitId();
        _slot->banner = this;
        core->slots.push_back(_slot);
    }
    ~LocalBanner() override { Destroy(); }

    void LoadAd(const AdRequest&) override {
        auto core = _core.lock();
        if (!core || !_slot) return;
        LoadSlot(*core, _slot);
        // The slot has gone back to Loading, so a banner that was up leaves the overlay until the
        // new load completes.
        RefreshBanner(*core);
    }
    bool IsLoaded() const override { return _slot && _slot->status == LocalAdStatus::Loaded; }
    void Destroy() override {
        auto core = _core.lock();
        Withdraw(core.get(), _slot);
    }

private:
    std::weak_ptr<LocalAdCore> _core;
    std::shared_ptr<LocalAdSlot> _slot;
};

} // namespace

LocalAdNetwork::LocalAdNetwork(LocalAdNetworkOptions options) : _core(std::make_shared<LocalAdCore>()) {
    _core->options = std::move(options);
    // Counts are copied out in rule order, so LoadSlot can use one index for both lists and
    // Options() still reports the original settings.
    for (const auto& rule : _core->options.loadFailures) _core->failuresLeft.push_back(rule.count);
    _core->slots.reserve(16);
}

LocalAdNetwork::~LocalAdNetwork() = default;

void LocalAdNetwork::Initialize(InitializationCallback done) {
    if (!_core->options.initializes || !done) return;
    // Goes through the queue even though nothing has to start, so the caller gets its completion
    // the way a real service would give it.
    AdNetwork::RunOnMainThread(std::move(done));
}

std::unique_ptr<InterstitialAd> LocalAdNetwork::CreateInterstitial(std::string_view adUnitId) {
    return std::make_unique<LocalFullScreenAd<InterstitialAd>>(adUnitId, _core);
}

std::unique_ptr<RewardedAd> LocalAdNetwork::CreateRewarded(std::string_view adUnitId) {
    return std::make_unique<LocalFullScreenAd<RewardedAd>>(adUnitId, _core);
}

std::unique_ptr<BannerView> LocalAdNetwork::CreateBanner(std::string_view adUnitId, AdSize size, AdPosition position) {
    return std::make_unique<LocalBanner>(adUnitId, size, position, _core);
}

// Completes loads first, then advances the showing advertisement, and refreshes the overlay last
// so that it reflects both.
void LocalAdNetwork::Update() {
    LocalAdCore& core = *_core;
    const double now = Now();
    bool bannerChanged = false;
    std::erase_if(core.slots, [](const std::weak_ptr<LocalAdSlot>& w) { return w.expired(); });
    for (const auto& weak : core.slots) {
        auto slot = weak.lock();
        if (!slot || slot->status != LocalAdStatus::Loading || now < slot->loadDue - 1e-9) continue;
        if (slot->loadFails) {
            // Back to Idle, so the advertisement does not count as loaded and the same failure is
            // not reported on the next frame.
            slot->status = LocalAdStatus::Idle;
            Notify(slot, AdNotification::FailedToLoad, [](LocalAdSlot& s) {
                const AdError error{4, "no fill"};
                if (s.fullScreen) s.fullScreen->FailedToLoadEvent.Invoke(error);
                else if (s.banner) s.banner->FailedToLoadEvent.Invoke(error);
            });
        } else {
            slot->status = LocalAdStatus::Loaded;
            Notify(slot, AdNotification::Loaded, [](LocalAdSlot& s) {
                if (s.fullScreen) s.fullScreen->LoadedEvent.Invoke();
                else if (s.banner) s.banner->LoadedEvent.Invoke();
            });
        }
        bannerChanged |= slot->format == AdFormat::Banner;
    }
    if (bannerChanged) RefreshBanner(core);

    if (auto slot = core.showing.lock(); slot && slot->status == LocalAdStatus::Showing) {
        const bool countdownOver = now - slot->showStart >= core.options.duration - 1e-9;
        // rewardGranted limits the payout to one per showing; without it, an advertisement left
        // open after its countdown would pay on every frame.
        if (countdownOver && slot->format == AdFormat::Rewarded && !slot->rewardGranted) {
            slot->rewardGranted = true;
            Notify(slot, AdNotification::UserEarnedReward, [](LocalAdSlot& s) {
                if (auto* rewarded = dynamic_cast<RewardedAd*>(s.fullScreen))
                    rewarded->UserEarnedRewardEvent.Invoke(AdReward{"reward", 1});
            });
        }
        // Comes after the reward, so when both fall in one Update the reward is queued before the
        // close. Without autoClose the advertisement stays up until PressClose or its withdrawal.
        if (countdownOver && core.options.autoClose) CloseSlot(core, slot);
    }
    RefreshShowing(core);
}

bool LocalAdNetwork::IsShowingFullScreen() const {
    auto slot = _core->showing.lock();
    return slot && slot->status == LocalAdStatus::Showing;
}

const AdOverlayState& LocalAdNetwork::Overlay() const { return _core->overlay; }

bool LocalAdNetwork::PressClose() {
    auto slot = _core->showing.lock();
    // Brings closeShown up to the current time, as the value from the last Update may be a frame
    // old.
    RefreshShowing(*_core);
    if (!slot || !_core->overlay.closeShown) return false;
    CloseSlot(*_core, slot);
    return true;
}

const LocalAdNetworkOptions& LocalAdNetwork::Options() const { return _core->options; }

} // namespace engine
