/*
 * Reads a trap's number and refuses infinity and NaN, since DrawTrapValue hands it on unchecked;
 * zero and negative values pass.
 */
#include "game/hazards/TrapData.h"

#include <cmath>

#include "engine/content/FieldReader.h"

namespace Quorvane::Data {

void TrapData::ReadFields(TrapData& data, engine::FieldReader& reader) {
    reader.ReadStruct("_dataInfo", data._dataInfo, [](TrapDataInfo& info, engine::FieldReader& r) {
        r.Read("trapValue", info.trapValue);
        if (!std::isfinite(info.trapValue)) r.Fail("trapValue", "expected a finite number");
    });
}

} // namespace Quorvane::Data
