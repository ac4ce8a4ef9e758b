/*
 * Carries the running score as a total; FeedbackDirector checks it against the best score held
 * when the run began.
 */
#pragma once
#include <cstdint>
#include <string_view>


namespace Quorvane::EventBusSystem {

// The score to show.
struct ShowScoreUIEventData {
    static constexpr std::string_view TypeName = "ShowScoreUIEventData";

    int32_t score;

    explicit ShowScoreUIEventData(int32_t score) : score(score) {}

    template <class V>
    void VisitFields(V&& visit) const {
        visit("score", score);
    }
};

} // namespace Quorvane::EventBusSystem
