/*
 * Carries the best score as a full value, which FeedbackDirector remembers and copies at run start
 * as the mark to beat.
 */
#pragma once
#include <cstdint>
#include <string_view>


namespace Quorvane::EventBusSystem {

// The best score to show.
struct ShowBestScoreUIEventData {
    static constexpr std::string_view TypeName = "ShowBestScoreUIEventData";

    int32_t bestScore;

    explicit ShowBestScoreUIEventData(int32_t bestScore) : bestScore(bestScore) {}

    template <class V>
    void VisitFields(V&& visit) const {
        visit("bestScore", bestScore);
    }
};

} // namespace Quorvane::EventBusSystem
