/*
 * Supplies the coins field of a ShowCoinsUIEventData record as the number its InfoTextUI base asks
 * for.
 */
#pragma once
#include "game/core/events/ShowCoinsUIEventData.h"
#include "game/ui/InfoTextUI.h"

namespace Quorvane::UI {

// The purse.
class Coins final : public InfoTextUI<EventBusSystem::ShowCoinsUIEventData> {
public:
    int32_t GetValueInData(EventBusSystem::ShowCoinsUIEventData data) override { return data.coins; }
};

} // namespace Quorvane::UI
