/*
 * Registers the character records and the two character components, each under its name with the
 * static reader that fills it from authored fields. Checks on the authored values belong to those
 * readers, not to the registration.
 */
#include "game/character/CharacterRegistration.h"

#include "engine/content/ComponentRegistry.h"
#include "game/character/CharacterSettingData.h"
#include "game/character/EnemyCharacter.h"
#include "game/character/PlayerCharacter.h"
#include "character/PlayerSkinItem.h"
#include "game/character/PlayerSkinsData.h"

namespace Quorvane::GameCharacter {

void RegisterCharacterTypes(engine::ComponentRegistry& registry) {
    // This reader also refuses a speed that is not a number, because its range test is negated as
    // a whole.
    registry.RegisterRecord<Data::CharacterSettingData>("CharacterSettingData", &Data::CharacterSettingData::ReadFields);
    registry.RegisterRecord<Data::PlayerSkinItem>("PlayerSkinItem", &Data::PlayerSkinItem::ReadFields);
    registry.RegisterRecord<Data::PlayerSkinsData>("PlayerSkinsData", &Data::PlayerSkinsData::ReadFields);
    registry.RegisterComponent<PlayerCharacter>("PlayerCharacter", &PlayerCharacter::ReadFields);
    registry.RegisterComponent<EnemyCharacter>("EnemyCharacter", &EnemyCharacter::ReadFields);
}

} // namespace Quorvane::GameCharacter
