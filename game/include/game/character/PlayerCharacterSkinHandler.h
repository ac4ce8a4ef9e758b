#pragma once
#include "engine/core/Object.h"
#include "engine/scene/Transform.h"

namespace Quorvane::Data {
class PlayerSkinsData;
}

namespace Quorvane::GameCharacter {

class IAnimationHandler;

// Dresses the player: the model copy of the chosen character lives as the only child of the player's
// model anchor, and is replaced by a fresh one at the start of every game.
class PlayerCharacterSkinHandler final {
public:
    // Loads the skins by name ("PlayerSkinsData"). Without them (a content folder that has none) the
    // player runs undressed and the reason is logged once, here.
    explicit PlayerCharacterSkinHandler(engine::Transform* characterVisual);
    PlayerCharacterSkinHandler(engine::Transform* characterVisual, Data::PlayerSkinsData* skins)
        : _characterVisual(characterVisual), _playerSkinData(skins) {}

    // Schedules the oldest model under the anchor for destruction at the end of the frame.
    void CleanLastSkin();
    // Copies character `index`'s model under the anchor and hands its controller to `animHandler`.
    void ChangePlayerSkin(int index, IAnimationHandler& animHandler);

    Data::PlayerSkinsData* SkinData() const { return _playerSkinData; }

private:
    engine::ObjectRef<engine::Transform> _characterVisual;
    Data::PlayerSkinsData* _playerSkinData = nullptr;
};

} // namespace Quorvane::GameCharacter
