#pragma once
#include <functional>
#include <memory>
#include <string_view>

#include "engine/ads/AdFormat.h"
#include "engine/ads/AdNotification.h"
#include "engine/ads/IAdNetwork.h"

namespace engine {

class LocalAdNetwork;

// The ad network the game talks to, and the queue that brings everything it reports onto the main
// thread. Services hand their notifications to Deliver (from any thread); the queue is drained once
// a frame by Pump, which the AdNetworkPump component calls. With no service installed, a stand-in
// answers: it never finishes initialising and every load fails.
class AdNetwork {
public:
    using NotificationObserver = std::function<void(std::string_view format, std::string_view event)>;

    // Installs the service; nullptr puts the stand-in back. Whatever the old service still had
    // queued is dropped with it. Answers the service it replaced (for a services scope to put back);
    // dropped, it is destroyed right after the new one is in.
    static std::unique_ptr<IAdNetwork> Install(std::unique_ptr<IAdNetwork> service);
    static bool IsInstalled();
    static IAdNetwork& Get();
    // The installed service when it is the local one (the front end draws it, scripts close its ads).
    static LocalAdNetwork* Local();

    // Queues a notification of an advertisement. When it is delivered, and only if `guard` still
    // exists then, the observer hears of it and `raise` runs. Any thread.
    static void Deliver(AdFormat format, AdNotification notification, std::weak_ptr<const void> guard,
                        std::function<void()> raise);
    // Queues work for the main thread (completion callbacks). Any thread.
    static void RunOnMainThread(std::function<void()> work);

    // Main thread, once a frame: lets the service advance, then delivers everything queued so far,
    // in order. What the deliveries queue waits for the next frame.
    static void Pump();
    // Delivers what is queued without advancing the service.
    static void DispatchPending();
    static bool HasPending();

    // Hears every notification delivered (the trace's "ad" lines). An empty function removes it.
    // Answers the one it replaced.
    static NotificationObserver SetNotificationObserver(NotificationObserver observer);
};

} // namespace engine
