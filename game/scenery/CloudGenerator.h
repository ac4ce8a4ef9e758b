#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"
#include "engine/routine/Coroutine.h"
#include "engine/scene/Component.h"
#include "scenery/CloudGeneratorData.h"
#include "scenery/CloudHashRegistor.h"
#include "scenery/CloudPool.h"

namespace engine {
class FieldReader;
}

namespace Quorvane::GameCore {

// The clouds behind the tower: one more every few seconds, from a random template, drifting sideways at
// a steady speed until they cross the far deadline, where they are parked in the pool to come back later.
class CloudGenerator final : public engine::Component {
public:
    CloudGenerator();

    // Starts the creation and the movement routines, which run as long as the generator lives.
    void Start() override;

    Data::CloudGeneratorData* GetData() const { return _data; }
    void SetData(Data::CloudGeneratorData* data) { _data = data; }
    // Live clouds, in the order they came.
    int CloudsInGame() const { return static_cast<int>(_cloudsInGame.size()); }
    engine::Rigidbody* CloudInGame(int index) const { return _cloudsInGame[static_cast<std::size_t>(index)].Get(); }
    const CloudPool& Pool() const { return _cloudPool; }
    const CloudHashRegistor& Registor() const { return _cloudRegistor; }

    static void ReadFields(CloudGenerator& generator, engine::FieldReader& reader);

private:
    engine::Coroutine CloudCreation();
    engine::Coroutine CloudMovement();
    void CreateCloud();
    void MoveClouds();

    Data::CloudGeneratorData* _data = nullptr;
    std::vector<engine::ObjectRef<engine::Rigidbody>> _cloudsInGame;
    CloudPool _cloudPool;
    CloudHashRegistor _cloudRegistor;
};

} // namespace Quorvane::GameCore
