#pragma once
#include <string>
#include <vector>

namespace Quorvane::GameCore {

// The clip names the front end makes sounds for, as each handler lists them: the effects in the order
// of their enumeration values (the value is the index), the music alone. A handler starts with its list;
// the scene may author another, in the same order.
class SoundClipNames {
public:
    static constexpr const char* MusicClip = "Music";

    static std::vector<std::string> Music();
    static std::vector<std::string> GameEffects();
    static std::vector<std::string> PlayerEffects();
};

} // namespace Quorvane::GameCore
