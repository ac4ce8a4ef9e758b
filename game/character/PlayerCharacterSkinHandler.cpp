/*
 * Swaps the model under the player's anchor by removing the old copy, creating the chosen one and
 * passing its animator on to the animation handler.
 */
#include "game/character/PlayerCharacterSkinHandler.h"

#include "engine/content/ContentError.h"
#include "engine/content/ResourcesStore.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/character/IAnimationHandler.h"
#include "game/character/PlayerSkinsData.h"

namespace Quorvane::GameCharacter {

PlayerCharacterSkinHandler::PlayerCharacterSkinHandler(engine::Transform* characterVisual)
    : _characterVisual(characterVisual) {
    try {
        _playerSkinData = engine::ResourcesStore::Load<Data::PlayerSkinsData>(Data::PlayerSkinsData::RecordName);
    } catch (const engine::ContentError& e) {
        engine::Log::Error(std::string("the player has no skins: ") + e.what());
    }
}

void PlayerCharacterSkinHandler::CleanLastSkin() {
    engine::Transform* visual = _characterVisual.Get();
    // An empty anchor is normal before the first model has been made.
    if (!visual || visual->childCount() == 0) return;
    engine::GameObject& oldest = visual->GetChild(0)->gameObject();
    oldest.scene().Destroy(&oldest);
}

void PlayerCharacterSkinHandler::ChangePlayerSkin(int index, IAnimationHandler& animHandler) {
    engine::Transform* visual = _characterVisual.Get();
    if (!_playerSkinData || !visual) return;
    // The animator may be null, for an index out of range, an empty slot or a skin without a
    // model, so the handler's SetAnimator has to accept null.
    animHandler.SetAnimator(_playerSkinData->CreatePlayerSkinEvent(*visual, index));
}

} // namespace Quorvane::GameCharacter
