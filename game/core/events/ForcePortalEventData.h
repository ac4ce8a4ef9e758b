#pragma once
#include <cstdint>
#include <string_view>


namespace Quorvane::EventBusSystem {

// A force portal changes the player's speed (0 when it stops blowing).
struct ForcePortalEventData {
    static constexpr std::string_view TypeName = "ForcePortalEventData";

    float speedMod;

    explicit ForcePortalEventData(float speedMod) : speedMod(speedMod) {}

    template <class V>
    void VisitFields(V&& visit) const {
        visit("speedMod", speedMod);
    }
};

} // namespace Quorvane::EventBusSystem
