#pragma once
#include "core/events/ShowScoreUIEventData.h"
#include "ui/InfoTextUI.h"

namespace Quorvane::UI {

// The storeys climbed this run.
class Score final : public InfoTextUI<EventBusSystem::ShowScoreUIEventData> {
public:
    int32_t GetValueInData(EventBusSystem::ShowScoreUIEventData data) override { return data.score; }
};

} // namespace Quorvane::UI
