#pragma once
#include "core/events/InfoPanelEventData.h"
#include "ui/BaseScreenLayer.h"

namespace Quorvane::UI {

// The info panel, opened and closed by alternate presses of the start button.
class InfoPanelScreen final : public BaseScreenLayer<EventBusSystem::InfoPanelEventData> {};

} // namespace Quorvane::UI
