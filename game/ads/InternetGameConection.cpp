#include "game/ads/InternetGameConection.h"

#include <map>
#include <memory>

#include "engine/content/FieldReader.h"
#include "engine/log/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpDate.h"
#include "engine/store/KeyValueStore.h"
#include "ads/LocalTimeText.h"
#include "game/core/EventBusHelpers.h"

namespace Quorvane::GameCore {

using namespace std::chrono;

engine::ObjectRef<InternetGameConection> InternetGameConection::_instance;

namespace {
std::optional<std::vector<std::string>>& AddressOverride() {
    static std::optional<std::vector<std::string>> addresses;
    return addresses;
}

// The engine's HTTP client, the system clock and the C library's time zone.
class LiveClockCheckLink final : public IClockCheckLink {
public:
    int Ask(const std::string& url, double connectTimeout, double requestTimeout) override {
        _requests.emplace(++_lastTicket, engine::HttpClient::Default().Get(url, engine::HttpGetOptions{connectTimeout, requestTimeout}));
        return _lastTicket;
    }
    std::optional<Answer> Poll(int ticket) override {
        const auto found = _requests.find(ticket);
        if (found == _requests.end() || !found->second->IsDone()) return std::nullopt;
        const engine::HttpResponse& response = found->second->Response();
        Answer answer;
        answer.reached = !response.networkError;
        answer.status = response.status;
        if (const std::string* date = response.FindHeader("date"); date && answer.reached) answer.date = *date;
        _requests.erase(found);
        return answer;
    }
    void Abandon(int ticket) override { _requests.erase(ticket); }
    sys_seconds DeviceNow() override { return floor<seconds>(system_clock::now()); }
    std::optional<long> UtcOffset(sys_seconds moment) override { return LocalTimeText::DeviceUtcOffset(moment); }

private:
    std::map<int, std::shared_ptr<engine::HttpRequest>> _requests;
    int _lastTicket = 0;
};

IClockCheckLink*& InstalledLink() {
    static IClockCheckLink* link = nullptr;
    return link;
}

IClockCheckLink& Link() {
    IClockCheckLink* link = InstalledLink();
    return link ? *link : InternetGameConection::LiveLink();
}
} // namespace

void InternetGameConection::SetLink(IClockCheckLink* link) { InstalledLink() = link; }

IClockCheckLink& InternetGameConection::LiveLink() {
    static LiveClockCheckLink link;
    return link;
}

InternetGameConection* InternetGameConection::Instance() { return _instance.Get(); }

bool InternetGameConection::IsUsableTime(sys_seconds moment) {
    constexpr sys_seconds first{sys_days{year{2000} / January / 1}};
    constexpr sys_seconds last{sys_days{year{2201} / January / 1}};
    return moment >= first && moment < last;
}

void InternetGameConection::SetAddressOverride(std::optional<std::vector<std::string>> addresses) {
    AddressOverride() = std::move(addresses);
}

void InternetGameConection::ReadFields(InternetGameConection& checker, engine::FieldReader& reader) {
    reader.Read("uris", checker.uris);
    reader.Read("_connectTimeout", checker._connectTimeout);
    reader.Read("_requestTimeout", checker._requestTimeout);
}

void InternetGameConection::SetTimeouts(double connectTimeout, double requestTimeout) {
    _connectTimeout = connectTimeout;
    _requestTimeout = requestTimeout;
}

void InternetGameConection::Awake() {
    _instance = this;
    // The authored fields are in by now; the command line has the last word.
    if (const auto& addresses = AddressOverride()) uris = *addresses;
}

void InternetGameConection::Start() {
    // The one scene is never unloaded, so the checker lives as long as the game without more ado.
    EventBusSystem::Subscribe<EventBusSystem::StartGameFadeScreenEventData>(
        this, &InternetGameConection::InternetCheckEventCallback);
}

void InternetGameConection::InternetCheckEventCallback(EventBusSystem::StartGameFadeScreenEventData) {
    StartCoroutine(CheckInternetConection());
}

sys_seconds InternetGameConection::DeviceNow() const {
    if (_deviceClock) return _deviceClock();
    return Link().DeviceNow();
}

engine::Coroutine InternetGameConection::CheckInternetConection() {
    ++_checksRunning;
    co_await engine::WaitForSeconds(1);
    // A copy: the list may change while this check waits for its servers.
    const std::vector<std::string> addresses = uris;
    for (const std::string& address : addresses) {
        // The link is asked once a frame (never waited on), so which frame sees the answer is the
        // network's doing; a recording keeps it.
        // A check that ends with its scene lets its request go, as the engine's client lets go of one
        // nobody holds.
        struct Asked {
            IClockCheckLink& link;
            int ticket;
            ~Asked() { link.Abandon(ticket); }
        } asked{Link(), Link().Ask(address, _connectTimeout, _requestTimeout)};
        std::optional<IClockCheckLink::Answer> answer;
        while (!(answer = asked.link.Poll(asked.ticket))) co_await engine::WaitForNextFrame();
        if (answer->reached) {
            _isConection = true;
            std::optional<sys_seconds> serverTime = answer->date ? engine::HttpDate::Parse(*answer->date) : std::nullopt;
            if (!serverTime || !IsUsableTime(*serverTime)) serverTime = DeviceNow();
            // With neither clock usable the last good time stays: a gift is not paid on a wild date.
            if (IsUsableTime(*serverTime)) _serverTime = *serverTime;
            else engine::Log::Warning("neither the server's nor the device's clock gives a usable date; the time stays as it was");
            --_checksRunning;
            co_return;
        }
        _isConection = false;
    }
    --_checksRunning;
}

std::string InternetGameConection::FormatLocal(sys_seconds moment) { return LocalTimeText::Format(moment, Link().UtcOffset(moment)); }

bool InternetGameConection::CheckNextFreeCoinTime() {
    if (engine::PlayerPrefs::HasKey(NextTimeRewardKey)) {
        const std::string text = engine::PlayerPrefs::GetString(NextTimeRewardKey);
        if (std::optional<sys_seconds> next = LocalTimeText::Parse(text)) {
            // A server a little behind the one that armed the timer just waits, as any early call
            // does. A time far further ahead than one interval came from a clock that lied (a
            // server's date, or the device's): honoured, it would hold the gift back until that day.
            const bool fromALyingClock = _serverTime != MinimumServerTime && *next > _serverTime + ImplausibleLead;
            if (fromALyingClock)
                engine::Log::Warning("the next free-coin time '" + text + "' lies beyond any server time; the gift counts as due");
            else if (_serverTime < *next)
                return false;
        } else {
            // Whatever wrote it (another build, a hand-edited store), it is no time: the gift is due.
            engine::Log::Warning("the next free-coin time '" + text + "' is unreadable; the gift counts as due");
        }
    }
    engine::PlayerPrefs::SetString(NextTimeRewardKey, FormatLocal(_serverTime + FreeCoinInterval));
    return _isConection;
}

} // namespace Quorvane::GameCore
