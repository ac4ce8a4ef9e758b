#pragma once
#include <cstdint>
#include <string_view>


namespace Quorvane::EventBusSystem {

// This storey has sunk to its removal depth.
struct RemoveLevelEventData {
    static constexpr std::string_view TypeName = "RemoveLevelEventData";

    int32_t removeLevelHash;

    explicit RemoveLevelEventData(int32_t removeLevelHash) : removeLevelHash(removeLevelHash) {}

    template <class V>
    void VisitFields(V&& visit) const {
        visit("removeLevelHash", removeLevelHash);
    }
};

} // namespace Quorvane::EventBusSystem
