/*
 * Holds the settings for background clouds and makes the random choices for each new one. The
 * generator first asks for a template, then hands the pooled or new cloud back to be placed on the
 * spawn line. ReadFields fills the settings and then checks them, which keeps the height and tilt
 * ranges in order and the drift towards the deadline.
 */
#include "scenery/CloudGeneratorData.h"

#include <typeindex>

#include "engine/content/FieldReader.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"

namespace Quorvane::Data {

const engine::Template* CloudGeneratorData::GetObjectByRandom() const {
    if (_cloudsPrototype.empty()) return nullptr;
    // The upper end must be exclusive: three templates give index 0, 1 or 2.
    const int index = engine::Random::Range(0, static_cast<int>(_cloudsPrototype.size()));
    return _cloudsPrototype[static_cast<std::size_t>(index)];
}

// Sets the whole pose, so a cloud coming back from the pool keeps nothing of its last crossing. An
// offset of (-20, 4, 5) gives x -20, y from -4 to 4 and z from 5 to 10.
void CloudGeneratorData::SetupCloudRandomValues(engine::GameObject& cloud) const {
    const float y = engine::Random::Range(-_offsetSpawn.y, _offsetSpawn.y);
    const float z = engine::Random::Range(_offsetSpawn.z, 2 * _offsetSpawn.z);
    cloud.transform().SetPosition({_offsetSpawn.x, y, z});
    const float tilt = engine::Random::Range(-_angle, _angle);
    cloud.transform().SetRotation(engine::Quaternion::AngleAxis(tilt, engine::Vector3::Right()));
}

// A null entry becomes 0 instead of being skipped, so each hash keeps its template's position.
void CloudGeneratorData::ReadPrototypeHash(std::vector<int>& hashes) const {
    hashes.clear();
    hashes.reserve(_cloudsPrototype.size());
    for (const engine::Template* prototype : _cloudsPrototype) hashes.push_back(prototype ? prototype->GetInstanceID() : 0);
}

void CloudGeneratorData::ReadFields(CloudGeneratorData& data, engine::FieldReader& reader) {
    reader.ReadTemplates("_cloudsPrototype", data._cloudsPrototype);
    reader.Read("_offsetSpawn", data._offsetSpawn);
    reader.Read("_angle", data._angle);
    reader.Read("_timeGeneration", data._timeGeneration);
    reader.Read("_cloudSpeed", data._cloudSpeed);

    if (data._cloudsPrototype.empty()) reader.Fail("_cloudsPrototype", "at least one cloud template");
    for (const engine::Template* prototype : data._cloudsPrototype) {
        if (prototype == nullptr) reader.Fail("_cloudsPrototype", "every entry names a cloud template");
        bool hasBody = false;
        for (const auto& component : prototype->root().components)
            hasBody = hasBody || component.type->type == std::type_index(typeid(engine::Rigidbody));
        // The generator drifts clouds by their bodies; one without would stay at the spawn line for ever.
        if (!hasBody)
            reader.Fail("_cloudsPrototype", "the template \"" + prototype->name() + "\" has no Rigidbody on its root");
    }
    // Clouds cross from the negative side to the deadline on the positive side.
    if (!(data._offsetSpawn.x < 0)) reader.Fail("_offsetSpawn", "the spawn line x is negative");
    if (data._offsetSpawn.y < 0) reader.Fail("_offsetSpawn", "the half-height y is 0 or more");
    if (data._angle < 0) reader.Fail("_angle", "a tilt of 0 degrees or more");
    // The negated comparison also rejects NaN, which a plain test for 0 or less would let through.
    if (!(data._timeGeneration > 0)) reader.Fail("_timeGeneration", "more than 0 seconds between two clouds");
    if (!(data._cloudSpeed > 0)) reader.Fail("_cloudSpeed", "a speed above 0, or no cloud ever reaches its deadline");
}

} // namespace Quorvane::Data
