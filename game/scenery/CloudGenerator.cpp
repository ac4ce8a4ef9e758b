#include "scenery/CloudGenerator.h"

#include "engine/content/FieldReader.h"
#include "engine/scene/GameObject.h"

namespace Quorvane::GameCore {
namespace {
// Room for the clouds of a whole crossing, so steady play does not grow the list.
constexpr std::size_t kReservedClouds = 32;
} // namespace

CloudGenerator::CloudGenerator() { _cloudsInGame.reserve(kReservedClouds); }

void CloudGenerator::Start() {
    if (_data == nullptr) return;
    StartCoroutine(CloudCreation());
    StartCoroutine(CloudMovement());
}

engine::Coroutine CloudGenerator::CloudCreation() {
    for (;;) {
        // Read afresh every pass: the data may be tuned while the game runs.
        co_await engine::WaitForSeconds(_data->GetGenerationTime());
        CreateCloud();
    }
}

engine::Coroutine CloudGenerator::CloudMovement() {
    for (;;) {
        co_await engine::WaitForFixedUpdate();
        MoveClouds();
    }
}

void CloudGenerator::CreateCloud() {
    const engine::Template* prototype = _data->GetObjectByRandom();
    if (prototype == nullptr) return;
    const int prototypeHash = prototype->GetInstanceID();
    engine::GameObject* cloud = _cloudPool.GetObjectInPoolEvent(prototypeHash);
    if (cloud == nullptr) cloud = _cloudPool.CreateNewGameObjectEvent(*prototype);
    if (cloud == nullptr) return;
    _cloudRegistor.AddHashInRegistorEvent(prototypeHash, cloud->GetInstanceID());
    if (engine::Rigidbody* body = cloud->GetComponent<engine::Rigidbody>()) _cloudsInGame.emplace_back(body);
    _data->SetupCloudRandomValues(*cloud);
}

void CloudGenerator::MoveClouds() {
    const float deadline = _data->GetDeadlinePosition();
    const engine::Vector3 velocity{_data->GetCloudSpeed(), 0, 0};
    // Index walk without a step after a removal: the cloud behind a parked one is moved in the same step.
    for (std::size_t i = 0; i < _cloudsInGame.size();) {
        engine::Rigidbody* body = _cloudsInGame[i].Get();
        if (body == nullptr) {
            _cloudsInGame.erase(_cloudsInGame.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        body->velocity = velocity;
        if (body->position().x >= deadline) {
            engine::GameObject& cloud = body->gameObject();
            const int prototypeHash = _cloudRegistor.GetCloudPrototypeHashEvent(cloud.GetInstanceID());
            _cloudPool.ReturnObjectInPoolEvent(prototypeHash, &cloud);
            _cloudsInGame.erase(_cloudsInGame.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

void CloudGenerator::ReadFields(CloudGenerator& generator, engine::FieldReader& reader) {
    reader.ReadRecord("_data", generator._data);
    if (generator._data == nullptr) reader.Fail("_data", "a cloud generator needs its CloudGeneratorData");
}

} // namespace Quorvane::GameCore
