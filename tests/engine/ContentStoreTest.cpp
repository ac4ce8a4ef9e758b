/*
 * Loads records and templates by name and checks that each is made once and keeps its identity,
 * mostly by comparing pointers. Records can refer to other records and to templates, so one load
 * may pull in several files and must undo its own work when one of them fails. The later tests
 * cover how the content folder is located and what a registry switch does. The store is reached
 * through static functions, so tests that change the environment or the registry put them back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/content/ContentError.h"
#include "engine/content/ResourcesStore.h"
#include "tests/engine/ContentFixture.h"

using namespace engine;
using contenttest::LevelInfoData;
using contenttest::PatternData;

namespace {

class ContentStoreTest : public ContentFixture {};

TEST_F(ContentStoreTest, RecordsAreLoadedOnceAndKeepTheirIdentity) {
    // Keys must match the file format letter for letter; this one fills the field chance.
    WriteRecord("Start", R"({"type": "PatternData", "fields": {"_coinChanse": 0.5}})");
    WriteRecord("GameLevelInfoData", R"({"type": "LevelInfoData",
        "fields": {"_startLevel": "Start", "_levelPatterns": ["Start", "Start"], "_levelOffset": 1.5}})");
    auto* info = ResourcesStore::Load<LevelInfoData>("GameLevelInfoData");
    int id = info->GetInstanceID();
    EXPECT_EQ(info->name(), "GameLevelInfoData");
    EXPECT_FLOAT_EQ(info->levelOffset, 1.5f);
    ASSERT_NE(info->startLevel, nullptr);
    EXPECT_FLOAT_EQ(info->startLevel->chance, 0.5f);
    // One record however often and however it is reached.
    EXPECT_EQ(info->patterns, (std::vector<PatternData*>{info->startLevel, info->startLevel}));
    EXPECT_EQ(ResourcesStore::Load<PatternData>("Start"), info->startLevel);
    // Changing the file does not change what the process already has.
    WriteRecord("GameLevelInfoData", R"({"type": "LevelInfoData", "fields": {"_levelOffset": 9}})");
    auto* again = ResourcesStore::Load<LevelInfoData>("GameLevelInfoData");
    EXPECT_EQ(again, info);
    EXPECT_EQ(again->GetInstanceID(), id);
    // Still 1.5 and not the 9 now on disk, because the second load is answered from memory.
    EXPECT_FLOAT_EQ(again->levelOffset, 1.5f);
}

TEST_F(ContentStoreTest, RecordsMayReferToEachOther) {
    // Info names P and P names Info. The store has to make a record findable before its references
    // are resolved, or the two loads would call each other without end.
    WriteRecord("Info", R"({"type": "LevelInfoData", "fields": {"_startLevel": "P"}})");
    WriteRecord("P", R"({"type": "PatternData", "fields": {"_owner": "Info"}})");
    auto* info = ResourcesStore::Load<LevelInfoData>("Info");
    ASSERT_NE(info->startLevel, nullptr);
    EXPECT_EQ(info->startLevel->owner, info);
}

TEST_F(ContentStoreTest, AFailedLoadKeepsNoHalfBuiltRecord) {
    // P can be built and pointed back at Info before the name Missing fails, so undoing Info alone
    // would leave P with an owner that was given up.
    WriteRecord("Info", R"({"type": "LevelInfoData", "fields": {"_startLevel": "P", "_levelPatterns": ["Missing"]}})");
    WriteRecord("P", R"({"type": "PatternData", "fields": {"_owner": "Info"}})");
    WriteRecord("Other", R"({"type": "PatternData"})");
    // Loaded beforehand to show that the undo covers only what the failing load brought in.
    ResourcesStore::Load<PatternData>("Other");
    EXPECT_THROW(ResourcesStore::Load<LevelInfoData>("Info"), ContentError);
    // P refers to Info, which failed: neither is kept; records loaded before are untouched.
    EXPECT_FALSE(ResourcesStore::IsRecordLoaded("Info"));
    EXPECT_FALSE(ResourcesStore::IsRecordLoaded("P"));
    EXPECT_TRUE(ResourcesStore::IsRecordLoaded("Other"));
    // Mended, it loads.
    WriteRecord("Missing", R"({"type": "PatternData"})");
    // The earlier failure is not remembered: once the file exists, the same call builds Info and P
    // anew.
    auto* info = ResourcesStore::Load<LevelInfoData>("Info");
    EXPECT_EQ(info->startLevel->owner, info);
}

TEST_F(ContentStoreTest, TemplatesAreParsedOnceAndKeepTheirIdentity) {
    WriteTemplate("Coin", R"({"components": [{"type": "Probe"}]})");
    WriteTemplate("Stair", R"({"name": "StairModule"})");
    // An array of nested objects, each read by its own fields; the type may be a name or a number,
    // and 6 gives Kind::Box.
    WriteRecord("P", R"({"type": "PatternData", "fields": {"_levelModuls": [
        {"_levelModulType": "Coin", "_moduleObject": ["Coin", "Stair"]}, {"_levelModulType": 6, "_moduleObject": []}]}})");
    Template* coin = ResourcesStore::LoadTemplate("Coin");
    EXPECT_EQ(coin->name(), "Coin");
    EXPECT_EQ(ResourcesStore::LoadTemplate("Coin"), coin);
    auto* pattern = ResourcesStore::Load<PatternData>("P");
    ASSERT_EQ(pattern->modules.size(), 2u);
    EXPECT_EQ(pattern->modules[0].type, contenttest::Kind::Coin);
    EXPECT_EQ(pattern->modules[1].type, contenttest::Kind::Box);
    ASSERT_EQ(pattern->modules[0].objects.size(), 2u);
    // The pool key of a module is the identity hash of its template: the same wherever it is named.
    EXPECT_EQ(pattern->modules[0].objects[0]->GetInstanceID(), coin->GetInstanceID());
    // A template's own name is the one it was loaded by, while its root object keeps the name
    // written in the file: "Stair" against "StairModule".
    EXPECT_EQ(pattern->modules[0].objects[1]->name(), "Stair");
    EXPECT_EQ(pattern->modules[0].objects[1]->root().name, "StairModule");
}

TEST_F(ContentStoreTest, NullReferencesMeanNone) {
    WriteRecord("Info", R"({"type": "LevelInfoData", "fields": {"_startLevel": null, "_levelPatterns": [null]}})");
    auto* info = ResourcesStore::Load<LevelInfoData>("Info");
    EXPECT_EQ(info->startLevel, nullptr);
    // A null inside a list keeps its place as a null pointer, so code that walks the list must
    // expect one.
    EXPECT_EQ(info->patterns, (std::vector<PatternData*>{nullptr}));
}

TEST_F(ContentStoreTest, NamesStayInsideTheirFolder) {
    // This file holds a well-formed record, so refusing "../secret" has to rest on the name and
    // not on bad content.
    Write("secret.json", R"({"type": "PatternData"})");
    // Among these are a climb out of the folder, an absolute path, a doubled slash and a
    // backslash.
    for (const char* name : {"../secret", "/etc/passwd", "a//b", "", "a\\b"}) {
        // Adds the name to any failure message, since the same two checks run for every entry.
        SCOPED_TRACE(name);
        EXPECT_THROW(ResourcesStore::LoadRecord(name), ContentError);
        EXPECT_THROW(ResourcesStore::LoadTemplate(name), ContentError);
    }
    // Folders below are fine.
    WriteRecord("Levels/Start", R"({"type": "PatternData"})");
    // The folder part stays in the record's name, so records with the same file name in different
    // folders remain distinct.
    EXPECT_EQ(ResourcesStore::LoadRecord("Levels/Start")->name(), "Levels/Start");
}

TEST_F(ContentStoreTest, ContentRootComesFromTheEnvironmentWhenSet) {
    const char* old = std::getenv("QUORVANE_CONTENT");
    // Copied at once, because the text getenv points to may be changed or released by the setenv
    // below. After that, old is only tested for null.
    std::string saved = old ? old : "";
    ::setenv("QUORVANE_CONTENT", "/somewhere/content", 1);
    EXPECT_EQ(ResourcesStore::DefaultContentRoot(), std::filesystem::path("/somewhere/content"));
    ::unsetenv("QUORVANE_CONTENT");
    EXPECT_EQ(ResourcesStore::DefaultContentRoot().filename(), "content");
    EXPECT_TRUE(ResourcesStore::DefaultContentRoot().is_absolute());
    // If the variable was not set at the start, the unsetenv above has already restored that
    // state.
    if (old) ::setenv("QUORVANE_CONTENT", saved.c_str(), 1);
}

TEST_F(ContentStoreTest, AnInstalledExecutableFindsTheContentUnderItsPrefix) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folders.
    const fs::path prefix = fs::temp_directory_path() / ("quorvane-prefix-" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same process id may have left, which would spoil the
    // check made before the scene file exists.
    fs::remove_all(prefix);
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share/quorvane/content");
    // A folder without its scene is not the game's content: a half-removed install falls through.
    EXPECT_EQ(ResourcesStore::InstalledContentRoot(prefix / "bin/quorvane"), fs::path());
    // The file only has to exist; an empty object is enough for the folder to count as content.
    std::ofstream(prefix / "share/quorvane/content/scene.json") << "{}";
    // The executable itself is never created: the answer is worked out from its path, going up
    // from bin to the prefix and then down into share.
    EXPECT_EQ(ResourcesStore::InstalledContentRoot(prefix / "bin/quorvane"), prefix / "share/quorvane/content");
    // A binary in a build folder has no share/ beside its parent.
    EXPECT_EQ(ResourcesStore::InstalledContentRoot(prefix / "share/quorvane/quorvane"), fs::path());
    fs::remove_all(prefix);
}

TEST_F(ContentStoreTest, ARecordMadeWithAnotherRegistryIsGoneAfterTheSwitch) {
    WriteRecord("Info", R"({"type": "LevelInfoData"})");
    ResourcesStore::Load<LevelInfoData>("Info");
    ComponentRegistry empty;
    ResourcesStore::SetRegistry(empty);
    // The switch drops records already loaded, so none built by one registry's readers is handed
    // out under another.
    EXPECT_FALSE(ResourcesStore::IsRecordLoaded("Info"));
    EXPECT_THROW(ResourcesStore::Load<LevelInfoData>("Info"), ContentError);  // type not known there
    // Must come before the local registry goes out of scope, so that the store is not left set to
    // a registry that no longer exists.
    ResourcesStore::SetRegistry(registry);
}

} // namespace
