#pragma once
#include "game/hazards/TrapDataInfo.h"
#include "game/level/BaseActivebleLevelObjectData.h"

namespace engine {
class FieldReader;
}

namespace Quorvane::Data {

// One authored setting of a trap; each trap draws one of its records when its storey becomes current.
class TrapData final : public BaseActivebleLevelObjectData<TrapDataInfo> {
public:
    TrapDataInfo GetResultParamsInData() override { return _dataInfo; }
    void SetDataInfo(TrapDataInfo info) { _dataInfo = info; }

    static void ReadFields(TrapData& data, engine::FieldReader& reader);

private:
    TrapDataInfo _dataInfo;
};

} // namespace Quorvane::Data
