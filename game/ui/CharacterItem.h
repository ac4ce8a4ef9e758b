#pragma once
#include <cstdint>
#include <string>

#include "engine/math/Vector3.h"

namespace engine {
class FieldReader;
}

namespace Quorvane::Data {

// One character of the shop: its picture, where and how large the picture sits, and its price.
// Stored inside the shop table, in the order of the characters' indices.
struct CharacterItem {
    engine::Vector3 imageOffset{0, 0, 0};
    engine::Vector3 imageScale{1, 1, 1};
    // The picture's sprite name in the interface's atlas.
    std::string characterImage;
    int32_t unlockCost = 0;
    // The name the shop shows ("Pharaoh"); empty: the character's identifier is shown instead.
    std::string displayName;

    static void ReadFields(CharacterItem& item, engine::FieldReader& reader);
};

} // namespace Quorvane::Data
