#pragma once
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The words a player reads, per language: content/strings/<language>.json, one flat object of
// key -> text. Two kinds of key live there:
//   - a dotted id ("save.diskFull") for a text the code puts on screen; English (en.json) holds
//     every one of them, so the code carries no prose of its own;
//   - the English text itself ("Tap anywhere to jump") for a text authored in the scene or a
//     template, so a designer keeps writing English in place and a translator sees what to translate.
// A key the chosen language lacks falls back to English, then to the key itself: a half-done
// translation shows English, never a blank.
//
// A phone's texts say "tap"; a player at a desk has a mouse and a keyboard. An authored text may
// carry a second wording for them under "mouse:" + its English ("mouse:Tap anywhere to jump"), read
// in place of it when the front end says so; a language without that wording uses its plain one.
class StringTable {
public:
    enum class Words { Touch, MouseAndKeys };

    // Reads en.json and, unless `language` is English, <language>.json beside it. A language without
    // a file plays in English. A malformed file is a ContentError naming it.
    static void Load(const std::filesystem::path& contentRoot, std::string_view language);
    // Clear() as well: the words for a touch screen, as the content is authored.
    static void Clear();
    // Which wording Translate() picks from now on; the texts already on screen keep theirs.
    static void UseWords(Words words);

    // The text for `key` in the loaded language (see above); the key itself when nothing is loaded.
    static std::string_view Get(std::string_view key);
    // An authored English text in the loaded language and the words in use: its translation, or the
    // text as it stands.
    static std::string_view Translate(std::string_view english);
    // Get(key) with "{0}", "{1}" ... replaced by the arguments, written into `out` (whose room is kept,
    // so a caller that formats often allocates once). A pattern a translator broke shows the English one.
    static std::string_view Format(std::string& out, std::string_view key, std::initializer_list<std::string_view> arguments);

    // The language asked for and the one in play ("en" when the asked one has no file).
    static const std::string& Language();
    // The languages with a file under content/strings, sorted.
    static std::vector<std::string> Available(const std::filesystem::path& contentRoot);
    // The system's language from LC_ALL, LC_MESSAGES or LANG ("de_DE.UTF-8" -> "de"); "en" when none
    // names one ("C", "POSIX" or unset).
    static std::string SystemLanguage();
    // "de-AT", "de_AT.UTF-8@euro" and "DE" all mean "de"; "" for what names no language.
    static std::string Normalise(std::string_view tag);
    // The key of the mouse-and-keyboard wording of an authored text.
    static std::string MouseWordsKey(std::string_view english);
    static constexpr std::string_view MouseWordsPrefix = "mouse:";
};

} // namespace engine
