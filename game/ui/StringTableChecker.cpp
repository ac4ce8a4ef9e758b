/*
 * Compares the translation tables with the English one and with the texts authored in scenes and
 * templates, and returns every mismatch as a problem in one list. Check reads en.json first and
 * gives up if that fails, since the rest is measured against it. It then collects the authored
 * texts and goes through the other languages. A translation's key must be an id from en.json or
 * the exact text of a Text component.
 */
#include "game/ui/StringTableChecker.h"

#include <map>
#include <set>

#include "engine/content/ContentError.h"
#include "engine/content/JsonDocument.h"
#include "engine/content/StringTable.h"

namespace Quorvane::UI {
namespace {

using GameCore::ContentProblem;
using Table = std::map<std::string, std::string, std::less<>>;

// The authored texts of a scene or template file: the "text" of every Text component in it.
void CollectTexts(const nlohmann::json& node, std::set<std::string, std::less<>>& out) {
    if (node.is_object()) {
        if (node.value("type", "") == "Text")
            if (auto fields = node.find("fields"); fields != node.end() && fields->is_object())
                if (auto text = fields->find("text"); text != fields->end() && text->is_string()) out.insert(text->get<std::string>());
        // The search goes on into every child, also below a Text, so depth and key names do not
        // matter. The set keeps a repeated text once.
        for (const auto& item : node) CollectTexts(item, out);
    } else if (node.is_array()) {
        for (const auto& item : node) CollectTexts(item, out);
    }
}

std::set<std::string, std::less<>> AuthoredTexts(const std::filesystem::path& root) {
    std::set<std::string, std::less<>> texts;
    std::vector<std::filesystem::path> files = {root / "scene.json", root / "showcase.json"};
    // With an error code, a missing templates folder gives an empty loop instead of an exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root / "templates", ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    for (const auto& file : files) {
        // This skips a listed file that does not exist, such as an absent showcase.json.
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        // A file that does not read is the level checker's to report.
        try {
            CollectTexts(engine::ReadContentJson(file, file.filename().string()), texts);
        } catch (const engine::ContentError&) {
        }
    }
    return texts;
}

// The placeholders a text asks for, "{0}" -> 0.
std::set<int> Placeholders(std::string_view text) {
    std::set<int> found;
    // Only one digit between braces counts: "{0} of {1}" gives 0 and 1, while "{10}" gives
    // nothing. As a set, the result ignores order and repeats, so a translation may move its
    // placeholders.
    for (std::size_t i = 0; i + 2 < text.size(); ++i)
        if (text[i] == '{' && text[i + 2] == '}' && text[i + 1] >= '0' && text[i + 1] <= '9') found.insert(text[i + 1] - '0');
    return found;
}

// False means the table as a whole is unusable. A single value that is not a string is reported
// and left out, and the other entries still load.
bool ReadTable(const std::filesystem::path& path, const std::string& file, Table& table, std::vector<ContentProblem>& problems) {
    try {
        const nlohmann::json json = engine::ReadContentJson(path, file);
        if (!json.is_object()) {
            problems.push_back({file, "", "a string table is one object of key -> text"});
            return false;
        }
        for (const auto& [key, value] : json.items()) {
            if (engine::IsCommentKey(key)) continue;
            if (!value.is_string()) problems.push_back({file, key, "a text is a string"});
            else table.emplace(key, value.get<std::string>());
        }
        return true;
    } catch (const engine::ContentError& e) {
        problems.push_back({file, e.field(), e.message()});
        return false;
    }
}

} // namespace

std::vector<ContentProblem> StringTableChecker::Check(const std::filesystem::path& contentRoot) {
    std::vector<ContentProblem> problems;
    const std::filesystem::path folder = contentRoot / "strings";
    Table english;
    if (!ReadTable(folder / "en.json", "strings/en.json", english, problems)) return problems;
    const auto authored = AuthoredTexts(contentRoot);
    constexpr std::string_view mouse = engine::StringTable::MouseWordsPrefix;
    // Such a key is the prefix followed by the authored text it replaces, so what remains after
    // cutting the prefix must be a text some scene or template shows.
    for (const auto& [key, text] : english)
        if (key.starts_with(mouse) && !authored.contains(std::string_view(key).substr(mouse.size())))
            problems.push_back(
                {"strings/en.json", key, "words for the mouse and keys of a text that no scene or template shows"});
    for (const std::string& language : engine::StringTable::Available(contentRoot)) {
        if (language == "en") continue;
        const std::string file = "strings/" + language + ".json";
        // A table with a misspelt file name is reported once and its contents are not read.
        if (engine::StringTable::Normalise(language) != language) {
            problems.push_back({file, "", "a table is named by its language's two or three letters in lower case (de.json)"});
            continue;
        }
        Table table;
        if (!ReadTable(folder / (language + ".json"), file, table, problems)) continue;
        for (const auto& [key, text] : table) {
            const auto id = english.find(key);
            if (id == english.end() && !authored.contains(key)) {
                problems.push_back({file, key, "translates nothing: no text of en.json has this id and no scene or template shows it"});
                continue;
            }
            // A key without an English id is itself the English text, so it serves as the source.
            // For the key "{0} coins", a translation without {0} is reported.
            const std::string_view source = id != english.end() ? std::string_view(id->second) : std::string_view(key);
            if (Placeholders(text) != Placeholders(source))
                problems.push_back({file, key, "asks for other {0}, {1} ... than its English \"" + std::string(source) + "\""});
        }
    }
    return problems;
}

} // namespace Quorvane::UI
