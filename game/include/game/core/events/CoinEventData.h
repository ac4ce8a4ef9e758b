#pragma once
#include <cstdint>
#include <string_view>


namespace Quorvane::EventBusSystem {

// Coins gained, or spent when negative: every change of the purse goes through this record.
struct CoinEventData {
    static constexpr std::string_view TypeName = "CoinEventData";

    int32_t value;

    explicit CoinEventData(int32_t value) : value(value) {}

    template <class V>
    void VisitFields(V&& visit) const {
        visit("value", value);
    }
};

} // namespace Quorvane::EventBusSystem
