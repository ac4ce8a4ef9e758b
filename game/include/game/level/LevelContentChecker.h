#pragma once
#include <string>
#include <vector>

namespace Quorvane::GameCore {

// One broken invariant of the authored content, where a designer finds it.
struct ContentProblem {
    std::string file;     // relative to the content root: "records/GameLevelInfoData.json"
    std::string field;    // "_levelPatterns[2]", "children[0].components[1] (LevelCartoon).fields._objectData"; may be empty
    std::string message;

    std::string ToString() const;
    bool operator==(const ContentProblem&) const = default;
};

// Checks the content under the resources store's root with its registry: every record and template
// must load and build, and the level data must keep the rules the builder relies on (a start pattern
// with a spawn point, patterns with slots and a scenario, slots with candidates, no template in two
// slots of a pattern, a floor in every storey, a storey height of 1 to 10 in steps of 0.1, coin
// chances within 0 to 1, decor records with pictures, doors and objects where a scenario needs them,
// trap values within what each trap can use, a projectile template for every cannon). scene.json and
// showcase.json are built the same way and must hold what the game finds by name and by type.
// Templates and scenes are built in a scratch scene of their own, so the running scene is not touched.
class LevelContentChecker {
public:
    // The scene files when they are there (the boot has just loaded one; level-only folders have none).
    static std::vector<ContentProblem> Check();
    // Check() for a whole content folder (--check-content): a missing scene file is a problem too.
    static std::vector<ContentProblem> CheckFolder();
    // One line per problem.
    static std::string Describe(const std::vector<ContentProblem>& problems);
    // Check() for boot: throws engine::ContentError listing every problem when there is any.
    static void RequireValid();
};

} // namespace Quorvane::GameCore
