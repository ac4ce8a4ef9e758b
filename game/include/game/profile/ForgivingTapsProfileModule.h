#pragma once
#include <string_view>

#include "engine/store/KeyValueStore.h"

namespace Quorvane::PlayerProfile {

// The "Forgiving taps" assist, kept under its own key: 1 is on; absent or any other value is off.
// Unlike the other modules it is no engine object and writes nothing when the key is absent, so a
// profile with it hands out the same identity hashes and stores the same values as one without.
class ForgivingTapsProfileModule final {
public:
    static constexpr std::string_view SaveKey = "ForgivingTaps";

    bool Load() const { return engine::PlayerPrefs::GetInt(SaveKey, 0) == 1; }
    void Save(bool on) const { engine::PlayerPrefs::SetInt(SaveKey, on ? 1 : 0); }
};

} // namespace Quorvane::PlayerProfile
