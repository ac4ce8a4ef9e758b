#include "engine/content/JsonDocument.h"

#include <fstream>
#include <sstream>

#include "engine/content/ContentError.h"

namespace engine {

nlohmann::json ParseContentJson(const std::string& text, const std::string& file) {
    try {
        return nlohmann::json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::exception& e) {
        // A syntax error, or a number beyond a double ("1e3088", out_of_range.406): both are the
        // file's fault. Drop the library's "[json.exception.parse_error.101] " tag; keep the line
        // and column.
        std::string what = e.what();
        if (auto end = what.find("] "); what.rfind("[json.exception", 0) == 0 && end != std::string::npos)
            what.erase(0, end + 2);
        throw ContentError(file, "", "malformed JSON: " + what);
    }
}

std::string ReadContentText(const std::filesystem::path& path, const std::string& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) throw ContentError(file, "", "file not found");
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in.good() && !in.eof()) throw ContentError(file, "", "cannot be read");
    return text.str();
}

nlohmann::json ReadContentJson(const std::filesystem::path& path, const std::string& file) {
    return ParseContentJson(ReadContentText(path, file), file);
}

bool IsCommentKey(std::string_view key) { return key.substr(0, 2) == "//"; }

std::string JoinWhere(const std::string& where, std::string_view part) {
    if (where.empty()) return std::string(part);
    std::string out = where;
    if (!part.empty() && part.front() != '[') out += '.';
    out += part;
    return out;
}

void RejectUnknownKeys(const nlohmann::json& object, std::initializer_list<std::string_view> allowed,
                       const std::string& file, const std::string& where) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        if (IsCommentKey(key)) continue;
        bool known = false;
        for (std::string_view a : allowed) known = known || a == key;
        if (!known) throw ContentError(file, JoinWhere(where, key), "unknown key");
    }
}

} // namespace engine
