#pragma once
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "game/level/ActivebleLevelObject.h"
#include "level/LevelCartoonData.h"

namespace engine {
class FieldReader;
}

namespace Quorvane::GameCore {

// A flat picture on a storey that shows on some storeys only: each time its storey is built it decides
// by chance whether to show, takes a picture different from the last one, sits at a random sideways
// offset and is sometimes slightly tilted.
class LevelCartoon final : public ActivebleLevelObject<Data::LevelCartoonData> {
public:
    void ObjectCreate() override;
    void Activation() override {}
    void Deactivation() override;
    void SetupObject() override;

    void SetRandomPosition();
    void SetRandomRotation();

    float SelfChance() const { return _selfChance; }
    void SetSelfChance(float chance) { _selfChance = chance; }

    static void ReadFields(LevelCartoon& cartoon, engine::FieldReader& reader);

private:
    void SetChildrenActive(bool active);

    engine::SpriteRenderer* _cartoonSpriteRender = nullptr;
    engine::Transform* _self = nullptr;
    float _selfChance = 0.1f;
};

} // namespace Quorvane::GameCore
