#pragma once
#include <string>
#include <vector>

namespace Quorvane::Data {
class LevelPatternData;
}
namespace Quorvane::GameCore {
class Level;
}

namespace Quorvane::App {

// Tells which level pattern a built storey came from, for the balance report. A storey keeps only its
// module copies (filed under their templates) and its scenario, so the pattern is the one of the
// shipped level set that could have built exactly that: same scenario, every module a candidate of
// its own slot, every slot that is always placed filled. Patterns that cannot be told apart from a
// storey are named together ("PatternA|PatternB").
class StoreyPatterns {
public:
    // Reads the level set ("GameLevelInfoData") through the resources store.
    StoreyPatterns();

    std::string NameOf(GameCore::Level& storey);
    // Every pattern of the level set, start pattern first, each once.
    const std::vector<std::string>& Names() const { return _names; }
    // The patterns whose scenario arms their objects, in the same order.
    std::vector<std::string> HazardNames() const;

private:
    bool CouldHaveBuilt(const Data::LevelPatternData& pattern, const std::vector<int>& templates) const;

    std::vector<const Data::LevelPatternData*> _patterns;
    std::vector<std::string> _names;
    std::vector<int> _templates;
};

} // namespace Quorvane::App
