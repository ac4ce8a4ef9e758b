/*
 * Wires the two buttons of the rating prompt to their handlers. Each handler reports its own
 * analytics event and then posts the same Disable record; neither touches the panel directly.
 */
#include "ui/RateUsScreenLayer.h"

#include "engine/content/FieldReader.h"
#include "engine/os/UrlOpener.h"
#include "engine/ui/Button.h"
#include "game/core/EventBusHelpers.h"
#include "profile/GameAnalytics.h"

namespace Quorvane::UI {

using namespace EventBusSystem;

// Adds listeners on each call, so it must run once, and after ReadFields: a button still unset
// here gets no listener later.
void RateUsScreenLayer::StartSetupPanel() {
    BaseScreenLayer::StartSetupPanel();
    if (engine::Button* rate = _rateButton.Get()) rate->onClick.AddListener([this] { OpenGooglePlayStore(); });
    if (engine::Button* close = _closeButton.Get()) close->onClick.AddListener([this] { CloseScreen(); });
}

void RateUsScreenLayer::OpenGooglePlayStore() {
    // A link that cannot be opened is logged by the opener; the prompt closes all the same.
    engine::UrlOpener::Open(StorePage);
    Analytics::GameAnalytics::Instance().RateUsClick();
    Post(RateUsEventData(ObjectStatus::Disable));
}

void RateUsScreenLayer::CloseScreen() {
    Analytics::GameAnalytics::Instance().RateUsClose();
    Post(RateUsEventData(ObjectStatus::Disable));
}

void RateUsScreenLayer::ReadFields(RateUsScreenLayer& screen, engine::FieldReader& reader) {
    reader.ReadRef("_rateButton", screen._rateButton);
    reader.ReadRef("_closeButton", screen._closeButton);
}

} // namespace Quorvane::UI
