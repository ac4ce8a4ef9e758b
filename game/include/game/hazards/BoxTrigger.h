#pragma once
#include <vector>

#include "engine/content/Template.h"
#include "engine/core/Object.h"
#include "engine/scene/GameObject.h"
#include "game/hazards/GameTrigger.h"

namespace engine {
class FieldReader;
}
namespace Quorvane::Data {
class BoxSettingData;
}
namespace Quorvane::FX {
class IGameFX;
}

namespace Quorvane::GameCore {

// A breakable box. Whatever runs into it turns round as at a wall and breaks it; a broken box may give
// a coin or, failing that, leave one of its traps behind, which lasts until the box's visual is next
// switched (its module recycled).
class BoxTrigger final : public GameTrigger {
public:
    static constexpr int CoinValue = 1;

    void Start() override;
    void ActiveTriggerVisual(ObjectStatus status) override;
    void OnTriggerEnable(engine::Collider& other) override;

    engine::GameObject* CurrentTrap() const { return _currentTrap.Get(); }
    Data::BoxSettingData* Settings() const { return _data; }
    void SetSettings(Data::BoxSettingData* data) { _data = data; }
    void SetTraps(std::vector<const engine::Template*> traps) { _traps = std::move(traps); }

    static void ReadFields(BoxTrigger& box, engine::FieldReader& reader);

private:
    void BoxContactResult();

    Data::BoxSettingData* _data = nullptr;
    std::vector<const engine::Template*> _traps;
    engine::ObjectRef<engine::GameObject> _currentTrap;
    FX::IGameFX* _objectFX = nullptr;
};

} // namespace Quorvane::GameCore
