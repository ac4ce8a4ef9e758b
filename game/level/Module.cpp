/*
 * Draws a template for one pattern slot, gives the pool key of a candidate and reads the slot from
 * content.
 */
#include "game/level/Module.h"

#include "engine/content/FieldReader.h"
#include "engine/core/Random.h"

namespace Quorvane::Data {

const engine::Template* Module::GetModuleObjectByRandom() const {
    // The result serves as an index only after the empty test below; with three candidates it is
    // 0, 1 or 2.
    int k = engine::Random::Range(0, GetModuleObjectLenght());
    if (_moduleObject.empty()) return nullptr;
    return _moduleObject[static_cast<std::size_t>(k)];
}

int Module::GetModuleHashByIndex(int index) const {
    if (index < 0 || index >= GetModuleObjectLenght()) return 0;
    const engine::Template* t = _moduleObject[static_cast<std::size_t>(index)];
    return t ? t->GetInstanceID() : 0;
}

void Module::ReadFields(Module& module, engine::FieldReader& reader) {
    reader.Read("_levelModulType", module._levelModulType);
    reader.ReadTemplates("_moduleObject", module._moduleObject);
}

} // namespace Quorvane::Data
