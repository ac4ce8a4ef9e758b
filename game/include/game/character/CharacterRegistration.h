#pragma once

namespace engine {
class ComponentRegistry;
}

namespace Quorvane::GameCharacter {

// Makes the characters nameable in content files: the records "CharacterSettingData",
// "PlayerSkinsData" and "PlayerSkinItem", and the components "PlayerCharacter" and "EnemyCharacter".
void RegisterCharacterTypes(engine::ComponentRegistry& registry);

} // namespace Quorvane::GameCharacter
