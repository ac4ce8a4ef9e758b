#pragma once
#include "game/hazards/TrapData.h"
#include "game/level/ActivebleLevelObject.h"

namespace engine {
class FieldReader;
}

namespace Quorvane::GameCore {

// Base of the traps that act on their own while their storey is the player's (cannon, bomb shadow,
// force portal): each holds its authored TrapData records and draws one when it starts.
class LevelTrap : public ActivebleLevelObject<Data::TrapData> {
public:
    // The value of one record drawn uniformly; `fallback` when none is authored.
    float DrawTrapValue(float fallback) const {
        Data::TrapData* data = GetDataByRandom();
        return data ? data->GetResultParamsInData().trapValue : fallback;
    }

    static void ReadTrapFields(LevelTrap& trap, engine::FieldReader& reader);

protected:
    LevelTrap() = default;
};

} // namespace Quorvane::GameCore
