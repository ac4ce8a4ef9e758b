#include "engine/content/JsonDocument.h"

#include <fstream>
#include <sstream>
#include <unordered_set>
#include <vector>

#include "engine/content/ContentError.h"

namespace engine {
namespace {

// The library's own document builder, watched on the way: it refuses a key written twice in one
// object (the library would keep the last silently) and nesting deeper than the content limit
// (everything downstream walks trees by recursion; the limit keeps that within any stack). The
// parser itself is iterative, and the watch keeps one small frame per open level.
class ContentDocumentBuilder : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
    using Base = nlohmann::detail::json_sax_dom_parser<nlohmann::json>;

public:
    ContentDocumentBuilder(nlohmann::json& root, const std::string& file) : Base(root, true), _file(file) {}

    bool null() { return Begin() && Base::null(); }
    bool boolean(bool v) { return Begin() && Base::boolean(v); }
    bool number_integer(number_integer_t v) { return Begin() && Base::number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return Begin() && Base::number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return Begin() && Base::number_float(v, s); }
    bool string(string_t& v) { return Begin() && Base::string(v); }
    bool binary(binary_t& v) { return Begin() && Base::binary(v); }
    bool start_object(std::size_t len) { return Open(true) && Base::start_object(len); }
    bool start_array(std::size_t len) { return Open(false) && Base::start_array(len); }
    bool end_object() { return Close() && Base::end_object(); }
    bool end_array() { return Close() && Base::end_array(); }
    bool key(string_t& k) {
        Frame& f = _frames.back();
        f.key = k;
        // Notes ("//") may repeat; they are skipped anyway.
        if (!IsCommentKey(k) && !f.keys.insert(k).second) throw ContentError(_file, Where(), "the key is written twice in one object");
        return Base::key(k);
    }

private:
    struct Frame {
        bool object = false;
        std::size_t count = 0;  // elements begun, in an array
        std::string key;        // the key being read, in an object
        std::unordered_set<std::string> keys;
    };

    bool Begin() {
        if (!_frames.empty() && !_frames.back().object) ++_frames.back().count;
        return true;
    }
    bool Open(bool object) {
        Begin();
        if (_frames.size() >= kMaxContentNesting)
            throw ContentError(_file, Where(),
                               "nested deeper than " + std::to_string(kMaxContentNesting) + " levels of objects and lists");
        _frames.push_back(Frame{object, 0, {}, {}});
        return true;
    }
    bool Close() {
        _frames.pop_back();
        return true;
    }
    // The place being read, as the loader's messages write it: "objects[0].children[2].name".
    std::string Where() const {
        std::string where;
        for (const Frame& f : _frames) {
            if (f.object) where = JoinWhere(where, f.key);
            else if (f.count > 0) where += "[" + std::to_string(f.count - 1) + "]";
        }
        return where;
    }

    const std::string& _file;
    std::vector<Frame> _frames;
};

} // namespace

nlohmann::json ParseContentJson(const std::string& text, const std::string& file) {
    try {
        nlohmann::json root;
        ContentDocumentBuilder builder(root, file);
        nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, /*strict=*/true,
                                  /*ignore_comments=*/true);
        return root;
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

namespace {
std::string TooLarge(std::uintmax_t size) {
    return "the file is " + std::to_string(size) + " bytes, more than a content file may hold (" +
           std::to_string(kMaxContentFileBytes >> 20) + " MiB): is it a damaged copy?";
}
} // namespace

std::string ReadContentText(const std::filesystem::path& path, const std::string& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) throw ContentError(file, "", "file not found");
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) throw ContentError(file, "", "cannot be read: " + ec.message());
    if (size > kMaxContentFileBytes) throw ContentError(file, "", TooLarge(size));
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(file, "", "cannot be read");
    // Read no more than the limit allows, even from a file that grew since it was measured.
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) throw ContentError(file, "", "cannot be read");
    if (!in.eof() && in.peek() != std::char_traits<char>::eof()) {
        char chunk[4096];
        while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
            text.append(chunk, static_cast<std::size_t>(in.gcount()));
            if (text.size() > kMaxContentFileBytes) throw ContentError(file, "", TooLarge(text.size()));
        }
        if (in.bad()) throw ContentError(file, "", "cannot be read");
    }
    return text;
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
