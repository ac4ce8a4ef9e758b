#pragma once
#include <string>
#include <vector>

#include "game/level/BaseActivebleLevelObjectData.h"

namespace engine {
class FieldReader;
}

namespace Quorvane::Data {

// The pictures a decor object chooses from (sprite names). The last pick lives in the record, so every
// decor object that shares the record also shares "never the same picture twice in a row".
class LevelCartoonData final : public BaseActivebleLevelObjectData<std::string> {
public:
    // A picture drawn at random, never the index returned last. With a single picture that picture is
    // the only choice; with none, the empty name.
    std::string GetResultParamsInData() override;

    const std::vector<std::string>& Images() const { return _images; }
    int LastIndex() const { return _lastIndex; }
    void SetImages(std::vector<std::string> images) { _images = std::move(images); }

    static void ReadFields(LevelCartoonData& data, engine::FieldReader& reader);

private:
    std::vector<std::string> _images;
    int _lastIndex = 0;
};

} // namespace Quorvane::Data
