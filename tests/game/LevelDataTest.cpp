/*
 * Reads level records from files and checks what the loaded objects hand back: their fields, the
 * defaults for fields left out, and the random draws of patterns, modules and coins. The tests
 * write JSON through the shared fixture and load it by name from the resource store. Draws are
 * tested by repetition, so the counts are large enough that a fair draw practically cannot fail. A
 * record rewritten under a name already loaded needs the store cleared first.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/content/ContentError.h"
#include "engine/content/ResourcesStore.h"
#include "engine/core/Random.h"
#include "game/level/ActiveLevelScenarioData.h"
#include "game/level/GameLevelInfoData.h"
#include "game/level/LevelPatternData.h"
#include "game/level/Module.h"
#include "tests/game/LevelTestFixture.h"

using namespace Quorvane;
using namespace Quorvane::Data;
using engine::ResourcesStore;

namespace {

class LevelDataTest : public leveltest::LevelFixture {};

TEST_F(LevelDataTest, RecordsLoadByNameWithTheirFieldsAndDefaults) {
    WriteBasicContent(0.4f);
    // Leaves out its type and scenario, so the checks further down show the defaults: an active
    // level and a null scenario, which callers must allow for.
    WriteRecord("Bare", R"({"type":"LevelPatternData","fields":{"_levelModuls":[]}})");
    auto* info = ResourcesStore::Load<GameLevelInfoData>("GameLevelInfoData");
    ASSERT_NE(info->StartLevel(), nullptr);
    EXPECT_EQ(info->StartLevel()->name(), "StartPattern");
    ASSERT_EQ(info->LevelPatterns().size(), 1u);
    EXPECT_FLOAT_EQ(info->LevelOffset(), 2.0f);

    const LevelPatternData& plain = *info->LevelPatterns()[0];
    ASSERT_EQ(plain.GetModulesLenght(), 3);
    EXPECT_EQ(plain.GetModuleByIndex(2).GetModuleType(), LevelModulType::LevelCoin);
    EXPECT_FLOAT_EQ(plain.CoinChance(), 0.4f);
    // The pattern holds its scenario through a base pointer; the cast shows that the loader built
    // the derived type the record asks for.
    EXPECT_NE(dynamic_cast<ActiveLevelScenarioData*>(plain.GetLevelScenario()), nullptr);

    auto* bare = ResourcesStore::Load<LevelPatternData>("Bare");
    EXPECT_EQ(bare->GetLevelPatternType(), LevelType::ActiveLevel);
    EXPECT_EQ(bare->GetLevelScenario(), nullptr);
    WriteRecord("NoOffset", R"({"type":"GameLevelInfoData","fields":{}})");
    // A missing offset gives 1, not 0, so storeys would still be set apart.
    EXPECT_FLOAT_EQ(ResourcesStore::Load<GameLevelInfoData>("NoOffset")->LevelOffset(), 1.0f);
}

TEST_F(LevelDataTest, AModuleKindWrittenWrongIsAContentErrorAtItsField) {
    WriteBasicContent();
    // The kind is misspelt on purpose. It must stop the load rather than fall back to some default
    // kind.
    WritePattern("Typo", R"([{"_levelModulType":"LevelBsae","_moduleObject":["Floor"]}])");
    try {
        ResourcesStore::Load<LevelPatternData>("Typo");
        FAIL() << "a misspelt module kind was accepted";
    } catch (const engine::ContentError& e) {
        // The reported path must hold both the slot's index and the field's name, so the entry can
        // be found in a long list.
        EXPECT_NE(e.field().find("_levelModuls[0]"), std::string::npos) << e.what();
        EXPECT_NE(e.field().find("_levelModulType"), std::string::npos) << e.what();
    }
}

TEST_F(LevelDataTest, OnePatternIsDrawnEveryTimeAndAnEmptyListGivesNone) {
    WriteBasicContent();
    auto* info = ResourcesStore::Load<GameLevelInfoData>("GameLevelInfoData");
    // With one pattern in the list, the draw has a single valid index, and 50 calls would expose a
    // range that runs one too far.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(info->GetRandomLevelPattern(), info->LevelPatterns()[0]);
    WriteRecord("Empty", R"({"type":"GameLevelInfoData","fields":{"_levelPatterns":[]}})");
    // An empty list gives null instead of indexing into nothing, so callers have to check the
    // result.
    EXPECT_EQ(ResourcesStore::Load<GameLevelInfoData>("Empty")->GetRandomLevelPattern(), nullptr);
}

TEST_F(LevelDataTest, EveryPatternAndEveryCandidateCanBeDrawn) {
    WriteBasicContent();
    WritePattern("Second", R"([{"_levelModulType":"LevelBase","_moduleObject":["Floor","StartFloor","Coin"]}])");
    WriteLevelInfo("StartPattern", R"(["Plain","Second","StartPattern"])", 2.0f);
    auto* info = ResourcesStore::Load<GameLevelInfoData>("GameLevelInfoData");
    std::set<const LevelPatternData*> patterns;
    // With three equal chances, missing a given pattern 200 times in a row has a chance of
    // (2/3)^200, which is practically zero.
    for (int i = 0; i < 200; ++i) patterns.insert(info->GetRandomLevelPattern());
    EXPECT_EQ(patterns.size(), 3u);

    const Module& slot = ResourcesStore::Load<LevelPatternData>("Second")->GetModuleByIndex(0);
    std::set<const engine::Template*> drawn;
    for (int i = 0; i < 200; ++i) drawn.insert(slot.GetModuleObjectByRandom());
    // Comparing the whole sets proves two things at once: each candidate turns up, and nothing
    // outside the list does.
    EXPECT_EQ(drawn, (std::set<const engine::Template*>{slot.Candidates().begin(), slot.Candidates().end()}));
    EXPECT_EQ(slot.GetModuleObjectLenght(), 3);
    EXPECT_EQ(slot.GetModuleHashByIndex(1), ResourcesStore::LoadTemplate("StartFloor")->GetInstanceID());
    // Index 3 is one past the last of three candidates and gives 0 rather than reading beyond the
    // list.
    EXPECT_EQ(slot.GetModuleHashByIndex(3), 0);
}

TEST_F(LevelDataTest, CoinChanceDrawAgainstChancePlusDelta) {
    WriteBasicContent();
    struct Case {
        float chance;
        float delta;
        int expectedTrue;  // out of 500 draws; -1: some but not all
    };
    // The delta is added to the chance before the draw. At 0.15 for a skipped place, seven places
    // give 1.05, which beats a draw of up to 1 even when the chance itself is 0.
    const Case cases[] = {
        {1.0f, 0.0f, 500},   // always
        {0.0f, 0.0f, 0},     // only a draw of exactly 0
        {0.0f, 1.05f, 500},  // seven skipped places make any chance certain
        {0.5f, 0.0f, -1},
    };
    for (const Case& c : cases) {
        WritePattern("Chance", R"([{"_levelModulType":"LevelCoin","_moduleObject":["Coin"]}])", c.chance);
        // The record is rewritten under the same name on each pass, so the cached one has to go or
        // the first chance would be used throughout.
        ResourcesStore::Clear();
        auto* pattern = ResourcesStore::Load<LevelPatternData>("Chance");
        int yes = 0;
        for (int i = 0; i < 500; ++i) yes += pattern->CheckCanCreateModule(c.delta) ? 1 : 0;
        if (c.expectedTrue >= 0)
            EXPECT_EQ(yes, c.expectedTrue) << "chance " << c.chance << " delta " << c.delta;
        else
            EXPECT_TRUE(yes > 150 && yes < 350) << yes;
    }
}

} // namespace
