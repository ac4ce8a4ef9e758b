#include "level/LevelCartoonData.h"

#include "engine/content/FieldReader.h"
#include "engine/core/Random.h"

namespace Quorvane::Data {

std::string LevelCartoonData::GetResultParamsInData() {
    const int count = static_cast<int>(_images.size());
    if (count == 0) return {};
    // Drawing until the index differs from the last one never ends with a single picture.
    if (count == 1) {
        _lastIndex = 0;
        return _images[0];
    }
    int index = _lastIndex;
    while (index == _lastIndex) index = engine::Random::Range(0, count);
    _lastIndex = index;
    return _images[static_cast<std::size_t>(index)];
}

void LevelCartoonData::ReadFields(LevelCartoonData& data, engine::FieldReader& reader) {
    reader.Read("_images", data._images);
    reader.Read("_lastIndex", data._lastIndex);
}

} // namespace Quorvane::Data
