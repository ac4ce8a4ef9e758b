/*
 * Hands the bestScore of each record to InfoTextUI, which writes it to the label; nothing is
 * compared or stored here.
 */
#pragma once
#include "core/events/ShowBestScoreUIEventData.h"
#include "ui/InfoTextUI.h"

namespace Quorvane::UI {

// The best score ever.
class ScoreBest final : public InfoTextUI<EventBusSystem::ShowBestScoreUIEventData> {
public:
    int32_t GetValueInData(EventBusSystem::ShowBestScoreUIEventData data) override { return data.bestScore; }
};

} // namespace Quorvane::UI
