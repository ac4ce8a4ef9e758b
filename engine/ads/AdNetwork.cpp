/*
 * Holds the installed ad service and the queue through which ad events reach game code. Deliver
 * and RunOnMainThread append entries; Pump lets the current service update and then drains the
 * queue, while DispatchPending only drains it. Install swaps the service and discards what was
 * queued. With nothing installed, Get hands out a fallback whose loads fail through that same
 * queue. The mutex covers the queue and the generation, not the service or the observer.
 */
#include "engine/ads/AdNetwork.h"

#include <mutex>
#include <utility>
#include <vector>

#include "engine/ads/LocalAdNetwork.h"

namespace engine {
namespace {

// Notifications and plain work share one queue, so they run in the order they arrived. Plain work
// leaves isNotification false and is not checked against the guard; its empty guard would count as
// expired.
struct QueuedWork {
    bool isNotification = false;
    AdFormat format = AdFormat::Interstitial;
    AdNotification notification = AdNotification::Loaded;
    std::weak_ptr<const void> guard;
    std::function<void()> work;
};

// Advertisements of the stand-in service: each load fails, as no network stands behind them.
template <class Base>
class UnavailableAd final : public Base {
public:
    using Base::Base;
    void LoadAd(const AdRequest&) override {
        // The queued lambda holds a bare this. The guard expires with the token, so dispatch skips
        // the lambda once the advertisement is gone.
        std::weak_ptr<const void> guard = _token;
        AdNetwork::Deliver(this->Format(), AdNotification::FailedToLoad, guard,
                           [this] { this->FailedToLoadEvent.Invoke(AdError{1, "no ad network is installed"}); });
    }
    bool IsLoaded() const override { return false; }
    void Show() override {
        std::weak_ptr<const void> guard = _token;
        AdNetwork::Deliver(this->Format(), AdNotification::FailedToShow, guard,
                           [this] { this->FailedToShowEvent.Invoke(AdError{2, "nothing is loaded"}); });
    }
    // Dropping the token is the whole withdrawal. A later LoadAd takes its guard from the empty
    // pointer, already expired, and so raises nothing.
    void Destroy() override { _token.reset(); }

private:
    std::shared_ptr<const void> _token = std::make_shared<int>(0);
};

class UnavailableBanner final : public BannerView {
public:
    using BannerView::BannerView;
    void LoadAd(const AdRequest&) override {
        std::weak_ptr<const void> guard = _token;
        AdNetwork::Deliver(AdFormat::Banner, AdNotification::FailedToLoad, guard,
                           [this] { FailedToLoadEvent.Invoke(AdError{1, "no ad network is installed"}); });
    }
    bool IsLoaded() const override { return false; }
    void Destroy() override { _token.reset(); }

private:
    std::shared_ptr<const void> _token = std::make_shared<int>(0);
};

class UnavailableAdNetwork final : public IAdNetwork {
public:
    // The callback is dropped uncalled: without a service, initialization does not complete.
    void Initialize(InitializationCallback) override {}
    std::unique_ptr<InterstitialAd> CreateInterstitial(std::string_view adUnitId) override {
        return std::make_unique<UnavailableAd<InterstitialAd>>(std::string(adUnitId));
    }
    std::unique_ptr<RewardedAd> CreateRewarded(std::string_view adUnitId) override {
        return std::make_unique<UnavailableAd<RewardedAd>>(std::string(adUnitId));
    }
    std::unique_ptr<BannerView> CreateBanner(std::string_view adUnitId, AdSize size, AdPosition position) override {
        return std::make_unique<UnavailableBanner>(std::string(adUnitId), size, position);
    }
};

struct AdNetworkState {
    std::unique_ptr<IAdNetwork> service;
    AdNetwork::NotificationObserver observer;
    std::mutex queueMutex;
    std::vector<QueuedWork> queue;
    // Bumped by Install, so that a drain in progress drops what the old service had queued.
    unsigned generation = 0;
};

// Built on first use, so it is ready even for callers that run during static initialization.
AdNetworkState& State() {
    static AdNetworkState state;
    return state;
}

void Enqueue(QueuedWork work) {
    AdNetworkState& state = State();
    std::lock_guard lock(state.queueMutex);
    state.queue.push_back(std::move(work));
}

} // namespace

// The caller receives the previous service and decides when it dies. Installing null uninstalls,
// and Get then returns the fallback.
std::unique_ptr<IAdNetwork> AdNetwork::Install(std::unique_ptr<IAdNetwork> service) {
    AdNetworkState& state = State();
    {
        std::lock_guard lock(state.queueMutex);
        state.queue.clear();
        ++state.generation;
    }
    // Swapped out first, destroyed second: the old service's tear-down sees the new one installed.
    std::unique_ptr<IAdNetwork> old = std::move(state.service);
    state.service = std::move(service);
    return old;
}

bool AdNetwork::IsInstalled() { return State().service != nullptr; }

IAdNetwork& AdNetwork::Get() {
    static UnavailableAdNetwork unavailable;
    if (auto& service = State().service) return *service;
    return unavailable;
}

// Null when nothing is installed and also when the installed service is of another type.
LocalAdNetwork* AdNetwork::Local() { return dynamic_cast<LocalAdNetwork*>(State().service.get()); }

void AdNetwork::Deliver(AdFormat format, AdNotification notification, std::weak_ptr<const void> guard,
                        std::function<void()> raise) {
    Enqueue(QueuedWork{true, format, notification, std::move(guard), std::move(raise)});
}

void AdNetwork::RunOnMainThread(std::function<void()> work) {
    QueuedWork queued;
    queued.work = std::move(work);
    Enqueue(std::move(queued));
}

void AdNetwork::Pump() {
    Get().Update();
    DispatchPending();
}

void AdNetwork::DispatchPending() {
    AdNetworkState& state = State();
    std::vector<QueuedWork> batch;
    unsigned generation = 0;
    {
        std::lock_guard lock(state.queueMutex);
        // The common frame: nothing arrived, nothing allocated.
        if (state.queue.empty()) return;
        // Taking the whole queue lets handlers run without the lock, so they may queue more work
        // themselves. Such work lands in the emptied queue and waits for the next dispatch.
        batch.swap(state.queue);
        generation = state.generation;
    }
    for (QueuedWork& item : batch) {
        {
            // A delivery that installed another service has dropped the rest of this batch with it.
            std::lock_guard lock(state.queueMutex);
            // Example: a batch of A, B and C is taken at generation 3. If A calls Install, the
            // generation becomes 4 and B and C are dropped, although clear() could not reach them
            // here.
            if (state.generation != generation) break;
        }
        if (item.isNotification) {
            // The advertisement was withdrawn while its notification was on the way.
            if (item.guard.expired()) continue;
            // The observer hears of a notification before the advertisement's own handlers do.
            if (state.observer) state.observer(AdFormatName(item.format), AdNotificationName(item.notification));
        }
        if (item.work) item.work();
    }
}

bool AdNetwork::HasPending() {
    AdNetworkState& state = State();
    std::lock_guard lock(state.queueMutex);
    return !state.queue.empty();
}

// Returns the previous observer so that a caller can put it back; an empty one turns observation
// off.
AdNetwork::NotificationObserver AdNetwork::SetNotificationObserver(NotificationObserver observer) {
    return std::exchange(State().observer, std::move(observer));
}

} // namespace engine
