#pragma once
#include "engine/content/AssetRecord.h"

namespace Quorvane::Data {

// A data record a storey object takes a value of type T from (a trap's timing, a decor picture).
template <class T>
class BaseActivebleLevelObjectData : public engine::AssetRecord {
public:
    virtual T GetResultParamsInData() = 0;
};

} // namespace Quorvane::Data
