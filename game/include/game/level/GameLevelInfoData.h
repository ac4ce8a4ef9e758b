#pragma once
#include <vector>

#include "engine/content/AssetRecord.h"

namespace engine {
class FieldReader;
}

namespace Quorvane::Data {

class LevelPatternData;

// The level set of the game, loaded by name ("GameLevelInfoData"): the pattern of every run's first
// storey, the patterns drawn for the others, and the height of one storey.
class GameLevelInfoData final : public engine::AssetRecord {
public:
    static constexpr const char* RecordName = "GameLevelInfoData";

    LevelPatternData* StartLevel() const { return _startLevel; }
    const std::vector<LevelPatternData*>& LevelPatterns() const { return _levelPatterns; }
    float LevelOffset() const { return _levelOffset; }
    // Whether the record writes the storey height: the default fits no storey the content builds.
    bool LevelOffsetWritten() const { return _levelOffsetWritten; }

    // A pattern drawn uniformly from the list (one draw of the global generator); none for an empty list.
    LevelPatternData* GetRandomLevelPattern() const;

    static void ReadFields(GameLevelInfoData& info, engine::FieldReader& reader);

private:
    LevelPatternData* _startLevel = nullptr;
    std::vector<LevelPatternData*> _levelPatterns;
    float _levelOffset = 1.0f;
    bool _levelOffsetWritten = false;
};

} // namespace Quorvane::Data
