#pragma once
#include <filesystem>
#include <vector>

#include "game/level/LevelContentChecker.h"

namespace Quorvane::UI {

// The string tables under content/strings against what they translate: every table reads; English
// (en.json) is there; a key of another language is an id English has or a text the scene or a
// template shows (else it translates nothing: a typo, or a text since rewritten); and a translation
// asks for the same {0}, {1} ... as its English.
class StringTableChecker {
public:
    static std::vector<GameCore::ContentProblem> Check(const std::filesystem::path& contentRoot);
};

} // namespace Quorvane::UI
