#pragma once
#include <vector>

#include "engine/content/AssetRecord.h"
#include "engine/content/Template.h"
#include "engine/math/Vector3.h"
#include "engine/scene/GameObject.h"

namespace engine {
class FieldReader;
}

namespace Quorvane::Data {

// How the background clouds are made: their templates (each with a rigid body on its root), where they
// appear, how much they tilt, how often one comes and how fast they drift. Clouds appear on the line
// x = _offsetSpawn.x (negative) and are retired at the mirror line x = -_offsetSpawn.x.
class CloudGeneratorData final : public engine::AssetRecord {
public:
    // One of the templates, uniformly; none when there are none.
    const engine::Template* GetObjectByRandom() const;
    // Puts the cloud on the spawn line at a random height and depth, tilted about the world x axis.
    void SetupCloudRandomValues(engine::GameObject& cloud) const;
    float GetDeadlinePosition() const { return -_offsetSpawn.x; }
    float GetGenerationTime() const { return _timeGeneration; }
    float GetCloudSpeed() const { return _cloudSpeed; }
    // The identity hash of each template, in order, into a fresh list.
    void ReadPrototypeHash(std::vector<int>& hashes) const;

    const std::vector<const engine::Template*>& CloudsPrototype() const { return _cloudsPrototype; }
    engine::Vector3 OffsetSpawn() const { return _offsetSpawn; }
    float Angle() const { return _angle; }

    // For data made in code (tests, tools); authored data comes through ReadFields.
    void SetCloudsPrototype(std::vector<const engine::Template*> prototypes) { _cloudsPrototype = std::move(prototypes); }
    void SetOffsetSpawn(engine::Vector3 offset) { _offsetSpawn = offset; }
    void SetAngle(float degrees) { _angle = degrees; }
    void SetTimeGeneration(float seconds) { _timeGeneration = seconds; }
    void SetCloudSpeed(float speed) { _cloudSpeed = speed; }

    static void ReadFields(CloudGeneratorData& data, engine::FieldReader& reader);

private:
    std::vector<const engine::Template*> _cloudsPrototype;
    engine::Vector3 _offsetSpawn{-20, 5, 20};
    float _angle = 0;
    float _timeGeneration = 5;
    float _cloudSpeed = 1;
};

} // namespace Quorvane::Data
