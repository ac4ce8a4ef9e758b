/*
 * Picks the coin count out of a purse record for the InfoTextUI base it extends.
 */
#pragma once
#include "core/events/ShowCoinsUIEventData.h"
#include "ui/InfoTextUI.h"

namespace Quorvane::UI {

// The purse.
class Coins final : public InfoTextUI<EventBusSystem::ShowCoinsUIEventData> {
public:
    int32_t GetValueInData(EventBusSystem::ShowCoinsUIEventData data) override { return data.coins; }
};

} // namespace Quorvane::UI
