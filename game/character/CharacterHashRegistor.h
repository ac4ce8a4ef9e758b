#pragma once
#include <cstdint>
#include <unordered_map>

#include "engine/core/Object.h"

namespace Quorvane::EventBusSystem {
struct CharacterRegistorEventData;
struct WallEventData;
} // namespace Quorvane::EventBusSystem

namespace Quorvane::GameCharacter {

class ICharacter;

// The process-wide map from a character's scene-object hash to the character: walls and boxes report
// the hash of whatever ran into them, and the character under that hash turns round. One is made at
// boot and lives for the process; entries are never removed, since a pooled enemy keeps its entry.
class CharacterHashRegistor final : public engine::Object {
public:
    CharacterHashRegistor();

    void AddCharacterInHashRegistor(const EventBusSystem::CharacterRegistorEventData& data);
    void CharacterWallCollision(const EventBusSystem::WallEventData& data);

    ICharacter* Find(int32_t hash) const;
    int Count() const { return static_cast<int>(_characters.size()); }

private:
    std::unordered_map<int32_t, ICharacter*> _characters;
};

} // namespace Quorvane::GameCharacter
