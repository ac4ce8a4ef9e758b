#include "ui/PlayButton.h"

#include "game/core/EventBusHelpers.h"
#include "core/events/PLayAdvertismentEventData.h"
#include "game/core/events/StartGameFadeScreenEventData.h"
#include "game/core/events/StartScreenEventData.h"
#include "game/profile/Profile.h"

namespace Quorvane::UI {

using namespace EventBusSystem;

void PlayButton::ButtonAction() {
    if (PlayerProfile::Profile::Instance().InterstitialIsLoad()) {
        Post(PLayAdvertismentEventData(ADSType::AdToTry));
        return;
    }
    // The start screen closes first: it stores the chosen character, which the run's set-up reads.
    Post(StartScreenEventData(ObjectStatus::Disable));
    Post(StartGameFadeScreenEventData{});
}

} // namespace Quorvane::UI
