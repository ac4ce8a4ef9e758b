// The words on screen by language: which table a text comes from, what a broken translation shows,
// and how the system's locale names a language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "engine/content/ContentError.h"
#include "engine/content/StringTable.h"
#include "tests/support/TempDir.h"

namespace {

using engine::StringTable;

// Each test writes small JSON tables into a temporary folder, loads a language from it and
// compares the text that comes back with the expected one. StringTable is reached through static
// calls, so the loaded tables and the choice of words are state shared by the tests, and TearDown
// clears it. A test that rewrites a table calls Load again before it asks for a text. The locale
// test needs no tables: it changes the process environment and puts it back at the end.
class StringTableTest : public ::testing::Test {
protected:
    // The tables differ on purpose: "only.english" is missing from German, and "Tap anywhere to
    // jump" is missing from English, so a fallback shows in the result.
    void SetUp() override {
        Write("en.json", R"({"shop.missing": "{0} more coins", "ad.title": "Advertisement", "only.english": "Plain"})");
        Write("de.json", R"({"shop.missing": "Noch {0} Münzen", "ad.title": "Werbung", "broken": "x",
                             "Tap anywhere to jump": "Tippe irgendwo"})");
    }
    void TearDown() override { StringTable::Clear(); }

    // Replaces the whole file, so keys from an earlier Write are gone. The temporary stream closes
    // at the end of its statement, which puts the text on disk before the next Load.
    void Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(dir.path() / "strings");
        std::ofstream(dir.path() / "strings" / name) << text;
    }

    testsupport::TempDir dir{"quorvane-strings"};
};

TEST_F(StringTableTest, ATextComesFromTheChosenLanguageThenEnglishThenTheId) {
    struct Case {
        const char* language;
        const char* key;
        const char* shown;
    };
    // "fr" has no table here and "de_DE.UTF-8" must be reduced to "de" before its table is found.
    for (const Case& c : {Case{"de", "ad.title", "Werbung"}, Case{"de", "only.english", "Plain"},
                          Case{"de", "no.such.id", "no.such.id"}, Case{"en", "ad.title", "Advertisement"},
                          Case{"fr", "ad.title", "Advertisement"}, Case{"de_DE.UTF-8", "ad.title", "Werbung"}}) {
        SCOPED_TRACE(std::string(c.language) + " " + c.key);
        StringTable::Load(dir.path(), c.language);
        EXPECT_EQ(StringTable::Get(c.key), c.shown);
    }
    StringTable::Load(dir.path(), "fr");
    EXPECT_EQ(StringTable::Language(), "en") << "a language without a table plays in English";
}

TEST_F(StringTableTest, AuthoredEnglishIsTranslatedByItsOwnText) {
    StringTable::Load(dir.path(), "de");
    EXPECT_EQ(StringTable::Translate("Tap anywhere to jump"), "Tippe irgendwo");
    EXPECT_EQ(StringTable::Translate("Not translated yet"), "Not translated yet");
    // The English table lacks this key, so getting the text itself back also shows that no German
    // is left from the load before.
    StringTable::Load(dir.path(), "en");
    EXPECT_EQ(StringTable::Translate("Tap anywhere to jump"), "Tap anywhere to jump");
}

// At a desk an authored text may read otherwise; the player's language comes before the right hands.
TEST_F(StringTableTest, TheWordsForAMouseAndKeysReplaceATapWhereTheTablesHaveThem) {
    Write("en.json", R"({"mouse:Tap anywhere to jump": "Click to jump", "mouse:Tap to close": "Click to close"})");
    Write("de.json", R"({"Tap anywhere to jump": "Tippe irgendwo", "mouse:Tap anywhere to jump": "Klicke",
                         "Tap to close": "Tippe zum Schließen"})");
    using Words = StringTable::Words;
    struct Case {
        const char* language;
        Words words;
        const char* english;
        const char* shown;
    };
    // With mouse words the order is German "mouse:", plain German, then English "mouse:". "Tap to
    // close" has no German mouse wording, so it shows "Tippe zum Schließen" and not "Click to
    // close".
    for (const Case& c : {Case{"en", Words::Touch, "Tap anywhere to jump", "Tap anywhere to jump"},
                          Case{"en", Words::MouseAndKeys, "Tap anywhere to jump", "Click to jump"},
                          Case{"en", Words::MouseAndKeys, "No other words", "No other words"},
                          Case{"de", Words::Touch, "Tap anywhere to jump", "Tippe irgendwo"},
                          Case{"de", Words::MouseAndKeys, "Tap anywhere to jump", "Klicke"},
                          Case{"de", Words::MouseAndKeys, "Tap to close", "Tippe zum Schließen"},
                          Case{"fr", Words::MouseAndKeys, "Tap to close", "Click to close"}}) {
        SCOPED_TRACE(std::string(c.language) + " " + c.english);
        StringTable::UseWords(c.words);
        StringTable::Load(dir.path(), c.language);
        EXPECT_EQ(StringTable::Translate(c.english), c.shown);
    }
    // Only a text that is missing from German altogether falls back to the English wording.
    Write("de.json", R"({})");
    // MouseAndKeys is still set from the last row of the loop, as Load leaves the choice of words
    // alone.
    StringTable::Load(dir.path(), "de");
    EXPECT_EQ(StringTable::Translate("Tap to close"), "Click to close");
    StringTable::Clear();
    EXPECT_EQ(StringTable::Translate("Tap anywhere to jump"), "Tap anywhere to jump")
        << "Clear() goes back to a touch screen's words";
}

TEST_F(StringTableTest, PlaceholdersAreFilledAndABrokenTranslationShowsTheEnglish) {
    std::string out;
    StringTable::Load(dir.path(), "de");
    EXPECT_EQ(StringTable::Format(out, "shop.missing", {"7"}), "Noch 7 Münzen");
    // Both results have the same length, so the second call needs no more room than the first.
    const std::size_t room = out.capacity();
    StringTable::Format(out, "shop.missing", {"8"});
    EXPECT_EQ(out.capacity(), room) << "formatting again reuses the caller's room";

    // In turn: a placeholder numbered past the single argument, one that is never closed, and a
    // lone brace at the end. All three are valid JSON, so Load accepts them and Format shows the
    // English.
    for (const char* broken : {R"({"shop.missing": "Noch {1} Münzen"})", R"({"shop.missing": "Noch {0 Münzen"})",
                               R"({"shop.missing": "Noch {"})"}) {
        SCOPED_TRACE(broken);
        Write("de.json", broken);
        StringTable::Load(dir.path(), "de");
        EXPECT_EQ(StringTable::Format(out, "shop.missing", {"7"}), "7 more coins");
    }
}

TEST_F(StringTableTest, AMalformedTableIsAnErrorNamingItAndAMissingOneTakesTheGamesOwn) {
    // Bad syntax, a list where an object is needed, and a number where a text is needed.
    for (const char* text : {"{not json", R"(["a list"])", R"({"ad.title": 3})"}) {
        SCOPED_TRACE(text);
        Write("de.json", text);
        try {
            StringTable::Load(dir.path(), "de");
            ADD_FAILURE() << "loaded";
        } catch (const engine::ContentError& e) {
            // The name is relative to the folder given to Load, without the temporary path.
            EXPECT_EQ(e.file(), "strings/de.json");
        }
    }
    // A folder of levels alone speaks with the game's own tables.
    testsupport::TempDir levelsOnly{"quorvane-no-strings"};
    // This folder has no tables, so "Werbung" cannot come from the test's own files.
    StringTable::Load(levelsOnly.path(), "de");
    EXPECT_EQ(StringTable::Get("ad.title"), "Werbung");
}

TEST_F(StringTableTest, TheSystemsLocaleNamesTheLanguage) {
    struct Saved {
        const char* name;
        // Copied, because later setenv or unsetenv calls may invalidate what getenv returned. An
        // empty optional means the variable was unset, which differs from set but empty.
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
        unsetenv(name);
    }
    // A null pointer means that the variable is unset for that row.
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* language;
    };
    // LC_ALL wins over LC_MESSAGES, which wins over LANG. "C" in LC_ALL gives English even though
    // LANG names German, so the search stops there.
    for (const Case& c : {Case{nullptr, nullptr, nullptr, "en"}, Case{nullptr, nullptr, "de_DE.UTF-8", "de"},
                          Case{nullptr, "ru_RU.UTF-8", "de_DE.UTF-8", "ru"}, Case{"pt_BR.UTF-8", "ru_RU", "de_DE", "pt"},
                          Case{"C", nullptr, "de_DE.UTF-8", "en"}, Case{nullptr, nullptr, "POSIX", "en"},
                          Case{nullptr, nullptr, "sr_RS@latin", "sr"}}) {
        SCOPED_TRACE(std::string(c.all ? c.all : "-") + " " + (c.messages ? c.messages : "-") + " " + (c.lang ? c.lang : "-"));
        for (auto [name, value] : {std::pair{"LC_ALL", c.all}, {"LC_MESSAGES", c.messages}, {"LANG", c.lang}})
            value ? setenv(name, value, 1) : unsetenv(name);
        EXPECT_EQ(StringTable::SystemLanguage(), c.language);
    }
    // The environment belongs to the whole process, so later tests would otherwise see the last
    // row's locale.
    for (const Saved& s : saved) s.value ? setenv(s.name, s.value->c_str(), 1) : unsetenv(s.name);
    // Case and region are dropped, but a tag without a two-letter language gives an empty text:
    // "german" is refused, not cut to "ge".
    for (auto [tag, language] : {std::pair{"de-AT", "de"}, {"DE", "de"}, {"", ""}, {"x", ""}, {"german", ""}})
        EXPECT_EQ(StringTable::Normalise(tag), language) << tag;
}

} // namespace
