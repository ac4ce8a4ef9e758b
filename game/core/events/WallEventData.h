#pragma once
#include <cstdint>
#include <string_view>


namespace Quorvane::EventBusSystem {

// The scene object with this hash ran into a wall or a box and turns round.
struct WallEventData {
    static constexpr std::string_view TypeName = "WallEventData";

    int32_t objectHash;

    explicit WallEventData(int32_t objectHash) : objectHash(objectHash) {}

    template <class V>
    void VisitFields(V&& visit) const {
        visit("objectHash", objectHash);
    }
};

} // namespace Quorvane::EventBusSystem
