#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/hazards/CoinChestTrigger.h"
#include "platform/gl/FigureStates.h"

namespace {

using platform::FigureState;

// Every animator of a template and the names of every object in it.
struct TemplateFigures {
    std::vector<std::vector<std::string>> animators;
    std::vector<std::string> names;
};

void Walk(const nlohmann::json& node, TemplateFigures& out) {
    if (node.is_object()) {
        if (node.value("type", "") == "Animator") {
            std::vector<std::string> states;
            for (const auto& state : node["fields"].value("states", nlohmann::json::array()))
                states.push_back(state.value("name", ""));
            out.animators.push_back(states);
        }
        if (node.contains("name") && node["name"].is_string()) out.names.push_back(node["name"]);
        for (const auto& item : node.items()) Walk(item.value(), out);
    } else if (node.is_array()) {
        for (const auto& item : node) Walk(item, out);
    }
}

bool Holds(const std::vector<std::string>& states, FigureState wanted) {
    for (const std::string& s : states)
        if (platform::FigureStateOf(s) == wanted) return true;
    return false;
}

// The renderer may not include the game, so it keeps the names of the states it poses itself: a
// state the game or the content renames would silently stop moving on screen. This is where all
// three are in sight.
TEST(FigureStatesTest, TheStatesTheGamePlaysAreTheOnesTheRendererPoses) {
    EXPECT_EQ(platform::FigureStateOf(Quorvane::GameCore::CoinChestTrigger::OpenState), FigureState::ChestOpen);
    EXPECT_EQ(platform::FigureStateOf("Dance"), FigureState::Other);
}

// A figure the renderer poses (a character, a door, a chest) must have no state it does not know,
// which it would show as a character standing idle; a chest's lid must carry the name it is
// known by. The shipped templates, read as they are.
TEST(FigureStatesTest, TheContentsFiguresUseOnlyStatesThatArePosed) {
    const std::filesystem::path folder = std::filesystem::path(QUORVANE_SOURCE_DIR) / "content" / "templates";
    int characters = 0, doors = 0, chests = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream file(entry.path());
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const nlohmann::json root = nlohmann::json::parse(text, nullptr, false, true);
        ASSERT_FALSE(root.is_discarded()) << entry.path();
        TemplateFigures figures;
        Walk(root, figures);
        for (const auto& states : figures.animators) {
            const bool character = Holds(states, FigureState::Run) || Holds(states, FigureState::Move);
            const bool door = Holds(states, FigureState::DoorOpen) && Holds(states, FigureState::DoorClosed);
            const bool chest = Holds(states, FigureState::ChestOpen);
            if (!character && !door && !chest) continue;
            characters += character;
            doors += door;
            chests += chest;
            for (const std::string& state : states)
                EXPECT_NE(platform::FigureStateOf(state), FigureState::Other) << entry.path() << ": " << state;
            if (chest) {
                EXPECT_NE(std::find(figures.names.begin(), figures.names.end(), platform::ChestLidPart), figures.names.end())
                    << entry.path() << " has no part named " << platform::ChestLidPart;
            }
        }
    }
    // The characters, the storeys' doors and the coin chest are all there to be checked.
    EXPECT_GT(characters, 0);
    EXPECT_GT(doors, 0);
    EXPECT_GT(chests, 0);
}

} // namespace
