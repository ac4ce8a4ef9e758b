#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tests/scenario/UiScenarioFixture.h"

using namespace Quorvane;

namespace {

// The game as `quorvane --headless --offline --seed 1 --script FILE --trace FILE` runs it, checked
// against its trace.
class UiScriptScenarioTest : public uiscenario::UiScenarioFixture {
protected:
    // Runs the script to `seconds` of game time into a fresh data folder; answers the trace's lines.
    std::vector<nlohmann::json> RunScript(const std::string& script, double seconds, const std::string& name) {
        const auto dir = dataDir / name;
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "script.txt") << script;
        App::AppOptions options;
        options.headless = true;
        options.seed = 1;
        options.seconds = seconds;
        options.offline = true;
        options.dataDir = (dir / "data").string();
        options.scriptPath = (dir / "script.txt").string();
        options.tracePath = (dir / "trace.jsonl").string();
        {
            App::GameApp game(options);
            EXPECT_EQ(game.Run(), 0);
        }
        ResetProcess();
        std::ifstream in(dir / "trace.jsonl");
        std::stringstream all;
        all << in.rdbuf();
        lastTrace = all.str();
        std::vector<nlohmann::json> lines;
        std::istringstream rows(lastTrace);
        for (std::string row; std::getline(rows, row);) lines.push_back(nlohmann::json::parse(row));
        return lines;
    }
    // The posts of the given types, as "Type" or "Type value" for a record with one field.
    static std::vector<std::string> Story(const std::vector<nlohmann::json>& trace, const std::vector<std::string>& types) {
        std::vector<std::string> story;
        for (const auto& line : trace) {
            if (line["kind"] == "store" && (line["key"] == "GameMusic" || line["key"] == "GameSound")) {
                story.push_back(fmt::format("{}={}", line["key"].get<std::string>(), line["int"].get<int>()));
                continue;
            }
            if (line["kind"] != "post") continue;
            const std::string type = line["type"];
            if (std::find(types.begin(), types.end(), type) == types.end()) continue;
            const auto& fields = line["fields"];
            if (fields.size() == 1) story.push_back(type + " " + fields.begin().value().dump());
            else story.push_back(type);
        }
        return story;
    }
    std::string lastTrace;
};

// The first launch from the start button to a defeat, the popup for a continue the purse cannot pay,
// the start screen, a look through the shop, a second run paused with music and sound switched off,
// and the exit back to the start screen. The script clicks the defeat panel every second until it is
// there: before that its clicks are refused. The three clicks follow each other closely, so that
// wherever in a second the panel opens, the coins button is almost always the first one it takes.
std::string FirstLaunchScript() {
    std::string script = "# first launch\n0.5 click StartButton\n";
    for (int t = 2; t < 20; ++t)
        script += fmt::format("{} click PlayForCoinsButton\n{}.1 click ConfirmTapButton\n{}.15 click ReturnButton\n", t, t, t);
    script += "21 click RightButton\n21.5 click RightButton\n22 click LeftButton\n22.5 click LeftButton\n23 click PlayButton\n";
    script += "25.5 key escape\n26 click MusicButton\n26.5 click SoundButton\n27 click ExitButton\n";
    return script;
}

TEST_F(UiScriptScenarioTest, AFirstLaunchPlayedByAScriptLeavesThisTrace) {
    const auto trace = RunScript(FirstLaunchScript(), 30, "first");
    const std::vector<std::string> types = {
        "StartGameFadeScreenEventData", "StartGameEventData", "HitEventData", "DefeatPanelEventData", "NoCoinPopupEventData",
        "StartScreenEventData", "RemoveAllLevelEventData", "CharacterChangeEventData", "SettingEventData", "PlayerStopMoveEventData",
        "RestartEventData", "TapEventData"};
    EXPECT_EQ(Story(trace, types), (std::vector<std::string>{
                                        "GameMusic=1", "GameSound=1",
                                        "StartGameFadeScreenEventData", "StartGameEventData", "HitEventData", "DefeatPanelEventData",
                                        "NoCoinPopupEventData", "NoCoinPopupEventData",
                                        R"(StartScreenEventData "Enable")", "RemoveAllLevelEventData", "DefeatPanelEventData",
                                        R"(CharacterChangeEventData "Right")", R"(CharacterChangeEventData "Right")",
                                        R"(CharacterChangeEventData "Left")", R"(CharacterChangeEventData "Left")",
                                        R"(StartScreenEventData "Disable")", "StartGameFadeScreenEventData", "StartGameEventData",
                                        "SettingEventData", "GameMusic=0", "GameSound=0", "SettingEventData",
                                        R"(StartScreenEventData "Enable")", "RemoveAllLevelEventData", "PlayerStopMoveEventData"}));

    // While the settings were open, frames went by and game time stood still.
    std::vector<const nlohmann::json*> settings;
    for (const auto& line : trace)
        if (line["kind"] == "post" && line["type"] == "SettingEventData") settings.push_back(&line);
    ASSERT_EQ(settings.size(), 2u);
    EXPECT_GT((*settings[1])["frame"].get<long long>(), (*settings[0])["frame"].get<long long>() + 60);
    EXPECT_EQ((*settings[1])["time"], (*settings[0])["time"]);
}

// Same seed, same script, same content: the same trace, line for line. Identity hashes come from a
// counter of the process, so two games in one process number their objects apart: they are compared
// by order of first appearance.
std::vector<std::string> Renumbered(const std::string& trace) {
    std::map<long long, int> order;
    std::vector<std::string> lines;
    std::istringstream rows(trace);
    for (std::string row; std::getline(rows, row);) {
        auto line = nlohmann::json::parse(row);
        if (line.contains("fields"))
            for (const char* key : {"hash", "objectHash", "currentLevelHash", "removeLevelHash", "characterInterface"})
                if (line["fields"].contains(key) && line["fields"][key] != 0) {
                    const long long hash = line["fields"][key].get<long long>();
                    line["fields"][key] = order.emplace(hash, static_cast<int>(order.size()) + 1).first->second;
                }
        lines.push_back(line.dump());
    }
    return lines;
}

TEST_F(UiScriptScenarioTest, TheSameScriptLeavesTheSameTraceLineForLine) {
    RunScript(FirstLaunchScript(), 30, "one");
    const std::string first = lastTrace;
    RunScript(FirstLaunchScript(), 30, "two");
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(Renumbered(first), Renumbered(lastTrace));
}

} // namespace
