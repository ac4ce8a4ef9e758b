/*
 * Maps game object ids to characters and turns a character round when a wall record names its id.
 * Both kinds of record arrive over the event bus, so a character has to register before a wall hit
 * can reach it; an unknown id is ignored.
 */
#include "character/CharacterHashRegistor.h"

#include "game/core/ICharacter.h"
#include "game/core/EventBusHelpers.h"
#include "core/events/CharacterRegistorEventData.h"
#include "core/events/WallEventData.h"

namespace Quorvane::GameCharacter {

CharacterHashRegistor::CharacterHashRegistor() {
    _characters.reserve(64);
    EventBusSystem::Subscribe<EventBusSystem::CharacterRegistorEventData>(this,
                                                                          &CharacterHashRegistor::AddCharacterInHashRegistor);
    EventBusSystem::Subscribe<EventBusSystem::WallEventData>(this, &CharacterHashRegistor::CharacterWallCollision);
}

void CharacterHashRegistor::AddCharacterInHashRegistor(const EventBusSystem::CharacterRegistorEventData& data) {
    // A repeated id replaces the earlier entry, and a null character is not stored.
    if (data.characterInterface) _characters[data.hash] = data.characterInterface;
}

void CharacterHashRegistor::CharacterWallCollision(const EventBusSystem::WallEventData& data) {
    if (ICharacter* character = Find(data.objectHash)) character->ChangeDirection();
}

ICharacter* CharacterHashRegistor::Find(int32_t hash) const {
    auto it = _characters.find(hash);
    // The hash is the character's scene object: once that is gone (a scene torn down) nobody answers.
    if (it == _characters.end() || !engine::Object::IsAlive(hash)) return nullptr;
    // The map does not own the character, so this plain pointer is handed out only after the check
    // above.
    return it->second;
}

} // namespace Quorvane::GameCharacter
