#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Coroutine.h"
#include "engine/scene/Component.h"
#include "game/ads/IClockCheckLink.h"
#include "game/profile/IInternetConnection.h"
#include "game/core/events/StartGameFadeScreenEventData.h"

namespace engine {
class FieldReader;
}

namespace Quorvane::GameCore {

// The connectivity checker. At the start of every run it asks the authored addresses in turn until
// one answers, records whether the game is online, and takes the time from that server's "date"
// header. The free-coin gift measures its five minutes in that server time, kept in the store.
// One is placed in the scene.
//
// The HTTP requests run on the client's worker thread; the check routine looks at its request once
// a frame, so a slow or silent server never holds the frame, and the time-outs end it.
class InternetGameConection final : public engine::Component, public IInternetConnection {
public:
    using Clock = std::function<std::chrono::sys_seconds()>;

    static constexpr std::string_view NextTimeRewardKey = "NextTimeReward";
    static constexpr std::chrono::minutes FreeCoinInterval{5};
    // Until the first check reaches a server.
    static constexpr std::chrono::sys_seconds MinimumServerTime{};
    // A stored next time further ahead of the server than this was written by a clock that lied
    // (no run of gifts ever arms the timer more than one interval on); it counts as due.
    static constexpr std::chrono::hours ImplausibleLead{24};

    // Whether a date from a server or the device can be a real "now": from 2000 to the end of
    // 2200. Anything else (a server saying 9999-12-31, a device reset to 1970) is no usable date.
    static bool IsUsableTime(std::chrono::sys_seconds moment);

    // The addresses to try, in order. Authored.
    std::vector<std::string> uris;

    // The one connectivity checker, or null before it is created.
    static InternetGameConection* Instance();
    // What the ad placements ask at each notification: a checker exists and its last check reached a server.
    static bool IsOnline() {
        const InternetGameConection* checker = Instance();
        return checker != nullptr && checker->IsConnection();
    }
    // Replaces the authored addresses of every checker created from now on (--time-server gives a
    // list, --offline an empty one); nothing puts the authored ones back.
    static void SetAddressOverride(std::optional<std::vector<std::string>> addresses);
    // Where every check asks its servers, the device's clock and its time zone: a recording or a
    // replay puts its own link here (not owned; null puts the live one back).
    static void SetLink(IClockCheckLink* link);
    // The network and the system, as they are.
    static IClockCheckLink& LiveLink();

    void Awake() override;
    void Start() override;

    bool IsConnection() const override { return _isConection; }
    bool CheckNextFreeCoinTime() override;
    void InternetCheckEventCallback(EventBusSystem::StartGameFadeScreenEventData data);

    // The last server time read, or the minimum before the first answer.
    std::chrono::sys_seconds ServerTime() const { return _serverTime; }
    // Checks started and not yet ended.
    int ChecksRunning() const { return _checksRunning; }
    // The device's clock, which stands in when a server sends no usable date (tests set their own;
    // otherwise the link's).
    void SetDeviceClock(Clock clock) { _deviceClock = std::move(clock); }
    void SetTimeouts(double connectTimeout, double requestTimeout);

    static void ReadFields(InternetGameConection& checker, engine::FieldReader& reader);

private:
    engine::Coroutine CheckInternetConection();
    std::chrono::sys_seconds DeviceNow() const;
    // In the device's time zone, as the link tells it.
    static std::string FormatLocal(std::chrono::sys_seconds moment);

    std::chrono::sys_seconds _serverTime = MinimumServerTime;
    bool _isConection = false;
    double _connectTimeout = 3.0;  // seconds; authored "_connectTimeout"
    double _requestTimeout = 5.0;  // seconds; authored "_requestTimeout"
    int _checksRunning = 0;
    Clock _deviceClock;
    static engine::ObjectRef<InternetGameConection> _instance;
};

} // namespace Quorvane::GameCore
