#pragma once
#include <string_view>

#include "engine/core/Object.h"
#include "core/events/RateUsEventData.h"
#include "ui/BaseScreenLayer.h"

#ifndef QUORVANE_PACKAGE_ID
#error "QUORVANE_PACKAGE_ID (the application's package identifier) is a build setting"
#endif

namespace engine {
class Button;
class FieldReader;
} // namespace engine

namespace Quorvane::UI {

// The one-time prompt to rate the game: the rate button opens the game's page in the store, the
// close button dismisses it; either closes the prompt. The profile decides when it shows.
class RateUsScreenLayer final : public BaseScreenLayer<EventBusSystem::RateUsEventData> {
public:
    // The game's own listing: the package identifier is a build setting (QUORVANE_PACKAGE_ID).
    static constexpr std::string_view StorePage = "market://details?id=" QUORVANE_PACKAGE_ID;

    void StartSetupPanel() override;

    void OpenGooglePlayStore();
    void CloseScreen();

    static void ReadFields(RateUsScreenLayer& screen, engine::FieldReader& reader);

private:
    engine::ObjectRef<engine::Button> _rateButton;
    engine::ObjectRef<engine::Button> _closeButton;
};

} // namespace Quorvane::UI
