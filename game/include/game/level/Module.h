#pragma once
#include <vector>

#include "engine/content/Template.h"
#include "game/core/Enums.h"

namespace engine {
class FieldReader;
}

namespace Quorvane::Data {

// One slot of a level pattern: what kind of module it is and the templates one of which is placed there.
// A plain value stored inside its pattern.
class Module {
public:
    Module() = default;
    Module(LevelModulType type, std::vector<const engine::Template*> candidates)
        : _levelModulType(type), _moduleObject(std::move(candidates)) {}

    // A candidate drawn uniformly (one draw of the global generator); none when the slot lists no candidate.
    const engine::Template* GetModuleObjectByRandom() const;
    // Identity hash of candidate `index`: the pool key of every copy made from it. 0 for a missing entry.
    int GetModuleHashByIndex(int index) const;
    int GetModuleObjectLenght() const { return static_cast<int>(_moduleObject.size()); }
    LevelModulType GetModuleType() const { return _levelModulType; }

    const std::vector<const engine::Template*>& Candidates() const { return _moduleObject; }

    // The authored fields: {"_levelModulType": "LevelBase", "_moduleObject": ["StoreyFloor"]}.
    static void ReadFields(Module& module, engine::FieldReader& reader);

private:
    LevelModulType _levelModulType = LevelModulType::None;
    std::vector<const engine::Template*> _moduleObject;
};

} // namespace Quorvane::Data
