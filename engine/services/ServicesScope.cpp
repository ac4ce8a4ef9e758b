#include "engine/services/ServicesScope.h"

#include <cassert>
#include <utility>

#include "engine/audio/AudioBackend.h"
#include "engine/content/ResourcesStore.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/os/UrlOpener.h"

namespace engine {
namespace {

ServicesScope* g_current = nullptr;

} // namespace

ServicesScope::ServicesScope(Services services) : _outer(g_current) {
    g_current = this;
    Install(std::move(services));
}

void ServicesScope::Install(Services services) {
    Take(services.analytics, &AnalyticsService::Install);
    Take(services.analyticsObserver, &AnalyticsService::SetEventObserver);
    Take(services.ads, &AdNetwork::Install);
    Take(services.adObserver, &AdNetwork::SetNotificationObserver);
    Take(services.urlOpener, &UrlOpener::Install);
    Take(services.audio, &AudioBackend::Install);
    Take(services.logSink, &Log::SetSink);
    if (services.contentRoot) {
        Add([previous = ResourcesStore::ContentRoot()] { ResourcesStore::SetContentRoot(previous); });
        ResourcesStore::SetContentRoot(std::move(*services.contentRoot));
    }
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
