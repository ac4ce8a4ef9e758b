#include "engine/content/StringTable.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

#include "engine/content/ContentError.h"
#include "engine/content/JsonDocument.h"
#include "engine/content/ResourcesStore.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

struct Tables {
    std::map<std::string, std::string, std::less<>> chosen;
    std::map<std::string, std::string, std::less<>> english;
    std::string language = "en";
    bool loaded = false;
};

Tables& State() {
    static Tables tables;
    return tables;
}

// Apart from the tables: a language loaded later keeps the player's hands.
StringTable::Words& WordsInUse() {
    static StringTable::Words words = StringTable::Words::Touch;
    return words;
}

std::map<std::string, std::string, std::less<>> ReadTable(const std::filesystem::path& path, const std::string& file) {
    const nlohmann::json json = ReadContentJson(path, file);
    if (!json.is_object()) throw ContentError(file, "", "a string table is one object of key -> text");
    std::map<std::string, std::string, std::less<>> table;
    for (const auto& [key, value] : json.items()) {
        if (IsCommentKey(key)) continue;
        if (!value.is_string()) throw ContentError(file, key, "a text is a string");
        table.emplace(key, value.get<std::string>());
    }
    return table;
}

// Until a session loads a language, English from the content root: a screen built by a test or a
// tool reads as the player's would. Content without a table shows the ids.
Tables& Loaded() {
    Tables& t = State();
    if (!t.loaded) {
        try {
            StringTable::Load(ResourcesStore::ContentRoot(), "en");
        } catch (const ContentError&) {
            State().loaded = true;
        }
    }
    return State();
}

std::string_view Lookup(std::string_view key, bool chosenOnly) {
    const Tables& t = Loaded();
    if (auto it = t.chosen.find(key); it != t.chosen.end()) return it->second;
    if (!chosenOnly)
        if (auto it = t.english.find(key); it != t.english.end()) return it->second;
    return {};
}

// Replaces {0}..{9}; false when a brace is left open or names an argument that is not there.
bool Substitute(std::string_view pattern, std::initializer_list<std::string_view> arguments, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '{') {
            out += pattern[i];
            continue;
        }
        if (i + 2 >= pattern.size() || pattern[i + 2] != '}' || !std::isdigit(static_cast<unsigned char>(pattern[i + 1])))
            return false;
        const std::size_t index = static_cast<std::size_t>(pattern[i + 1] - '0');
        if (index >= arguments.size()) return false;
        out += arguments.begin()[index];
        i += 2;
    }
    return true;
}

} // namespace

void StringTable::Load(const std::filesystem::path& contentRoot, std::string_view language) {
    Tables fresh;
    std::filesystem::path folder = contentRoot / "strings";
    std::error_code ec;
    // A folder of levels alone, or a test's, has no texts: the game's own stand in, and where there
    // are none either, the ids (the checker asks every full content folder for en.json).
    if (!std::filesystem::is_regular_file(folder / "en.json", ec)) folder = ResourcesStore::DefaultContentRoot() / "strings";
    if (std::filesystem::is_regular_file(folder / "en.json", ec)) fresh.english = ReadTable(folder / "en.json", "strings/en.json");
    std::string wanted = Normalise(language);
    if (wanted.empty()) wanted = "en";
    if (wanted != "en" && std::filesystem::is_regular_file(folder / (wanted + ".json"), ec)) {
        fresh.chosen = ReadTable(folder / (wanted + ".json"), "strings/" + wanted + ".json");
        fresh.language = wanted;
    } else {
        if (wanted != "en") Log::Info("no texts in \"" + wanted + "\" (content/strings): the game speaks English");
        fresh.chosen = fresh.english;
    }
    fresh.loaded = true;
    State() = std::move(fresh);
}

void StringTable::Clear() {
    State() = Tables{};
    WordsInUse() = Words::Touch;
}

void StringTable::UseWords(Words words) { WordsInUse() = words; }

std::string StringTable::MouseWordsKey(std::string_view english) {
    std::string key(MouseWordsPrefix);
    key += english;
    return key;
}

std::string_view StringTable::Get(std::string_view key) {
    const std::string_view found = Lookup(key, false);
    return found.empty() ? key : found;
}

std::string_view StringTable::Translate(std::string_view english) {
    const bool inEnglish = Loaded().language == "en";
    // The right language before the right hands: a German player at a desk reads German "tap"
    // rather than English "click" while the translation is half done.
    if (WordsInUse() == Words::MouseAndKeys) {
        const std::string key = MouseWordsKey(english);
        if (const std::string_view mine = Lookup(key, true); !mine.empty()) return mine;
        if (inEnglish) return english;
        if (const std::string_view plain = Lookup(english, true); !plain.empty()) return plain;
        if (const std::string_view theirs = Lookup(key, false); !theirs.empty()) return theirs;
        return english;
    }
    // English texts are keys of the other languages only: en.json need not repeat the scene.
    if (inEnglish) return english;
    const std::string_view found = Lookup(english, true);
    return found.empty() ? english : found;
}

std::string_view StringTable::Format(std::string& out, std::string_view key, std::initializer_list<std::string_view> arguments) {
    if (Substitute(Get(key), arguments, out)) return out;
    if (auto it = State().english.find(key); it != State().english.end() && Substitute(it->second, arguments, out)) return out;
    out.assign(key);
    return out;
}

const std::string& StringTable::Language() { return Loaded().language; }

std::vector<std::string> StringTable::Available(const std::filesystem::path& contentRoot) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(contentRoot / "strings", ec))
        if (entry.path().extension() == ".json") out.push_back(entry.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string StringTable::SystemLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        const std::string language = Normalise(value);
        return language.empty() ? "en" : language;
    }
    return "en";
}

std::string StringTable::Normalise(std::string_view tag) {
    std::string out;
    for (char c : tag) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // "C" and "POSIX" name no language; a language subtag is two or three letters.
    if (out == "c" || out == "posix" || out.size() < 2 || out.size() > 3) return {};
    return out;
}

} // namespace engine
