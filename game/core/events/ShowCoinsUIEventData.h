/*
 * Carries the purse total, not the change; FeedbackDirector compares it with the previous total to
 * decide whether to count up.
 */
#pragma once
#include <cstdint>
#include <string_view>


namespace Quorvane::EventBusSystem {

// The purse to show.
struct ShowCoinsUIEventData {
    static constexpr std::string_view TypeName = "ShowCoinsUIEventData";

    int32_t coins;

    explicit ShowCoinsUIEventData(int32_t coins) : coins(coins) {}

    template <class V>
    void VisitFields(V&& visit) const {
        visit("coins", coins);
    }
};

} // namespace Quorvane::EventBusSystem
