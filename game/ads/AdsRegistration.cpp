/*
 * Registers the two ad-related scene components under their text names; InternetGameConection also
 * passes a reader that fills its authored fields.
 */
#include "game/ads/AdsRegistration.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/FieldReader.h"
#include "ads/AdsFadeScreen.h"
#include "game/ads/InternetGameConection.h"

namespace Quorvane::GameCore {

void RegisterAdsComponents(engine::ComponentRegistry& registry) {
    registry.RegisterComponent<AdsFadeScreen>("AdsFadeScreen");
    registry.RegisterComponent<InternetGameConection>("InternetGameConection", &InternetGameConection::ReadFields);
}

} // namespace Quorvane::GameCore
