#include "engine/services/Services.h"

namespace engine {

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

} // namespace engine
