#include "engine/services/ServicesScope.h"

#include <cassert>
#include <utility>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/os/UrlOpener.h"

namespace engine {
namespace {

ServicesScope* g_current = nullptr;

} // namespace

Services Services::Empty() {
    Services services;
    services.analytics.emplace();
    services.analyticsObserver.emplace();
    services.ads.emplace();
    services.adObserver.emplace();
    services.urlOpener.emplace();
    services.audio.emplace(nullptr);
    services.logSink.emplace();
    return services;
}

ServicesScope::ServicesScope(Services services) : _outer(g_current) {
    g_current = this;
    Install(std::move(services));
}

void ServicesScope::Install(Services services) {
    // Each install keeps what it replaced in its restore step; the steps run newest first.
    if (services.analytics)
        Add([previous = std::make_shared<std::unique_ptr<IAnalyticsService>>(AnalyticsService::Install(std::move(*services.analytics)))] {
            AnalyticsService::Install(std::move(*previous));
        });
    if (services.analyticsObserver)
        Add([previous = AnalyticsService::SetEventObserver(std::move(*services.analyticsObserver))]() mutable {
            AnalyticsService::SetEventObserver(std::move(previous));
        });
    if (services.ads)
        Add([previous = std::make_shared<std::unique_ptr<IAdNetwork>>(AdNetwork::Install(std::move(*services.ads)))] {
            AdNetwork::Install(std::move(*previous));
        });
    if (services.adObserver)
        Add([previous = AdNetwork::SetNotificationObserver(std::move(*services.adObserver))]() mutable {
            AdNetwork::SetNotificationObserver(std::move(previous));
        });
    if (services.urlOpener)
        Add([previous = std::make_shared<std::unique_ptr<IUrlOpener>>(UrlOpener::Install(std::move(*services.urlOpener)))] {
            UrlOpener::Install(std::move(*previous));
        });
    if (services.audio) Add([previous = AudioBackend::Install(*services.audio)] { AudioBackend::Install(previous); });
    if (services.logSink)
        Add([previous = Log::SetSink(std::move(*services.logSink))]() mutable { Log::SetSink(std::move(previous)); });
    if (services.seed) ResetClocks(*services.seed);
}

ServicesScope::~ServicesScope() {
    assert(g_current == this && "services scopes end in the reverse order of their start");
    for (auto it = _restores.rbegin(); it != _restores.rend(); ++it) (*it)();
    if (_clocks) PutBack(*_clocks);
    g_current = _outer;
}

void ServicesScope::Add(std::function<void()> restore) { _restores.push_back(std::move(restore)); }

void ServicesScope::ResetClocks(std::uint32_t seed) {
    if (!_clocks) _clocks = SaveClocks();
    Time::Reset();
    Random::InitState(seed);
}

ServicesScope* ServicesScope::Current() { return g_current; }

ServicesScope::Clocks ServicesScope::SaveClocks() {
    return Clocks{Time::timeScale, Time::deltaTime,  Time::unscaledDeltaTime,    Time::fixedDeltaTime,
                  Time::time,      Time::fixedTime,  Time::realtimeSinceStartup, Time::frameCount,
                  Time::inFixedTimeStep, Random::Engine(), Random::_draws};
}

void ServicesScope::PutBack(const Clocks& clocks) {
    Time::timeScale = clocks.timeScale;
    Time::deltaTime = clocks.deltaTime;
    Time::unscaledDeltaTime = clocks.unscaledDeltaTime;
    Time::fixedDeltaTime = clocks.fixedDeltaTime;
    Time::time = clocks.time;
    Time::fixedTime = clocks.fixedTime;
    Time::realtimeSinceStartup = clocks.realtimeSinceStartup;
    Time::frameCount = clocks.frameCount;
    Time::inFixedTimeStep = clocks.inFixedTimeStep;
    Random::Engine() = clocks.generator;
    Random::_draws = clocks.draws;
}

} // namespace engine
