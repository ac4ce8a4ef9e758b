/*
 * Fills the level record from content and picks a pattern by a random index, giving null when the
 * list is empty.
 */
#include "game/level/GameLevelInfoData.h"

#include "engine/content/FieldReader.h"
#include "engine/core/Random.h"
#include "game/level/LevelPatternData.h"

namespace Quorvane::Data {

LevelPatternData* GameLevelInfoData::GetRandomLevelPattern() const {
    int k = engine::Random::Range(0, static_cast<int>(_levelPatterns.size()));
    if (_levelPatterns.empty()) return nullptr;
    return _levelPatterns[static_cast<std::size_t>(k)];
}

void GameLevelInfoData::ReadFields(GameLevelInfoData& info, engine::FieldReader& reader) {
    reader.ReadRecord("_startLevel", info._startLevel);
    reader.ReadRecords("_levelPatterns", info._levelPatterns);
    reader.Read("_levelOffset", info._levelOffset);
    // Kept apart from the value, so that a height left out can be told from one that was written.
    info._levelOffsetWritten = reader.Has("_levelOffset");
}

} // namespace Quorvane::Data
