#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/store/SqliteKeyValueStore.h"

namespace {

namespace fs = std::filesystem;

struct Launched {
    int exitCode = -1;
    std::vector<nlohmann::json> trace;
};

// One launch of the real executable, as a player would start it twice in a row.
Launched Launch(const fs::path& dir, const std::string& name, const std::string& script, double seconds) {
    const fs::path scriptFile = dir / (name + ".script");
    const fs::path traceFile = dir / (name + ".jsonl");
    std::ofstream(scriptFile) << script;
    std::ostringstream command;
    command << '"' << QUORVANE_EXECUTABLE << "\" --headless --offline --seed 7 --seconds " << seconds << " --script \""
            << scriptFile.string() << "\" --trace \"" << traceFile.string() << "\" --data-dir \"" << (dir / "data").string()
            << "\" 2>\"" << (dir / (name + ".log")).string() << '"';
    Launched run;
    int status = std::system(command.str().c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(traceFile);
    for (std::string line; std::getline(in, line);) run.trace.push_back(nlohmann::json::parse(line));
    return run;
}

std::map<std::string, nlohmann::json> StoreWrites(const Launched& run) {
    std::map<std::string, nlohmann::json> writes;
    for (const auto& line : run.trace)
        if (line["kind"] == "store") writes[line["key"].get<std::string>()] = line.contains("int") ? line["int"] : line["string"];
    return writes;
}

std::vector<int> Posted(const Launched& run, const std::string& type, const std::string& field) {
    std::vector<int> values;
    for (const auto& line : run.trace)
        if (line["kind"] == "post" && line["type"] == type) values.push_back(line["fields"][field].template get<int>());
    return values;
}

TEST(ProfileRelaunchTest, TheSecondLaunchSeesWhatTheFirstOneStored) {
    const fs::path dir = fs::temp_directory_path() / ("quorvane-relaunch-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);

    // First launch: a run with the music switched off in the settings, played until the character
    // dies on its own (nobody taps), then back to the start screen and a second run the same way.
    // Clicks on buttons not shown yet are refused, so the script repeats them.
    std::string first = "0.5 click StartButton\n3 key escape\n3.5 click MusicButton\n4 click SettingButton\n";
    for (int t = 6; t < 20; ++t) first += std::to_string(t) + " click ReturnButton\n";
    first += "21 click PlayButton\n";
    for (int t = 24; t < 40; ++t) first += std::to_string(t) + " click ReturnButton\n";
    const Launched one = Launch(dir, "one", first, 40);
    ASSERT_EQ(one.exitCode, 0);
    auto written = StoreWrites(one);
    ASSERT_TRUE(written.count("Coins")) << "the first run collected no coin";
    ASSERT_TRUE(written.count("Player_try")) << "the first run ended in no defeat";
    ASSERT_EQ(written["GameMusic"], 0);
    const int coins = written["Coins"].template get<int>();
    std::vector<std::string> flags;
    for (const auto& [key, value] : written)
        if (key.rfind("player_try_", 0) == 0 || key.rfind("max_level_in_try_", 0) == 0) flags.push_back(key);
    ASSERT_FALSE(flags.empty()) << "no once-only analytics flag was set";

    // Second launch on the same folder: the purse, the best score, the switches and the flags are
    // read back, none written afresh.
    const Launched two = Launch(dir, "two", "0.5 click StartButton\n", 3);
    ASSERT_EQ(two.exitCode, 0);
    const auto rewritten = StoreWrites(two);
    for (const char* key : {"GameMusic", "GameSound", "Player_try"}) EXPECT_FALSE(rewritten.count(key)) << key;
    for (const auto& flag : flags) EXPECT_FALSE(rewritten.count(flag)) << flag;
    const auto coinsShown = Posted(two, "ShowCoinsUIEventData", "coins");
    ASSERT_FALSE(coinsShown.empty());
    EXPECT_EQ(coinsShown.front(), coins);
    const auto bestShown = Posted(two, "ShowBestScoreUIEventData", "bestScore");
    ASSERT_FALSE(bestShown.empty());
    EXPECT_EQ(bestShown.front(), written.count("Score_best") ? written["Score_best"].template get<int>() : 0);

    engine::SqliteKeyValueStore store((dir / "data" / engine::SqliteKeyValueStore::FileName).string());
    EXPECT_EQ(store.FindInt("GameMusic"), 0);
    EXPECT_EQ(store.FindInt("Player_try"), written["Player_try"].template get<int>());
    if (!HasFailure()) fs::remove_all(dir);
}

} // namespace
