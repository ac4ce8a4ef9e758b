/*
 * Turns a JSON atlas description into a map of named sprites, each with a texture and, where
 * given, a rectangle in texels. Parse fills an atlas from text in memory; Load and LoadFile read a
 * file first, then supply a missing atlas name and resolve the texture path against the file's
 * folder. Both routes go through Fill, which checks the whole document before it touches the
 * atlas. Bad content and unreadable files alike surface as SpriteAtlasError, with the source named
 * in front.
 */
#include "engine/ui/SpriteAtlas.h"

#include "engine/content/ContentError.h"
#include "engine/content/JsonDocument.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

[[noreturn]] void Fail(std::string_view source, std::string_view what) {
    throw SpriteAtlasError(fmt::format("{}: {}", source, what));
}

// Accepts three shapes: null, an array of four numbers, or an object that may hold such an array
// under "rect". Null, or an object without "rect", yields a sprite with name and texture only, its
// rectangle left as Sprite initialises it.
Sprite ReadSprite(std::string_view source, const std::string& name, const nlohmann::json& value,
                  const std::string& texture, int texWidth, int texHeight) {
    Sprite s;
    s.name = name;
    s.texture = texture;
    if (value.is_null()) return s;
    const nlohmann::json* rect = &value;
    if (value.is_object()) {
        auto it = value.find("rect");
        if (it == value.end()) return s;
        rect = &*it;
    }
    if (!rect->is_array() || rect->size() != 4)
        Fail(source, fmt::format("sprites.{}: a rect is [x, y, width, height]", name));
    int v[4];
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& n = (*rect)[i];
        // Compared as long long before narrowing, so a number too big for int is refused and not
        // wrapped. The cap of 1048576 also keeps the sums x + width and y + height below at
        // 2097152 or less, well inside int.
        if (!n.is_number_integer() || n.get<long long>() < 0 || n.get<long long>() > 1 << 20)
            Fail(source, fmt::format("sprites.{}: rect values are whole texels, 0 or more", name));
        v[i] = n.get<int>();
    }
    if (v[2] == 0 || v[3] == 0) Fail(source, fmt::format("sprites.{}: an empty rect", name));
    // Without a "size" in the atlas texWidth is 0 and the bounds go unchecked. In a 128x64 texture
    // [96, 0, 32, 32] passes, as 96 + 32 = 128 touches the edge, while x = 97 gives 129 and fails.
    if (texWidth > 0 && (v[0] + v[2] > texWidth || v[1] + v[3] > texHeight))
        Fail(source, fmt::format("sprites.{}: rect reaches outside the {}x{} texture", name, texWidth, texHeight));
    s.x = v[0];
    s.y = v[1];
    s.width = v[2];
    s.height = v[3];
    return s;
}

} // namespace

// Everything is gathered in locals and moved into the members at the end, so a document that fails
// part way leaves the atlas as it was.
void SpriteAtlas::Fill(std::string_view json, std::string_view source) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(json);
    } catch (const nlohmann::json::parse_error& e) {
        Fail(source, fmt::format("not valid JSON ({})", e.what()));
    }
    if (!doc.is_object()) Fail(source, "an atlas is a JSON object");

    std::string atlasName, texture;
    std::map<std::string, Sprite, std::less<>> sprites;
    if (auto it = doc.find("name"); it != doc.end()) {
        if (!it->is_string() || it->get<std::string>().empty()) Fail(source, "name: a non-empty string");
        atlasName = it->get<std::string>();
    }
    if (auto it = doc.find("texture"); it != doc.end()) {
        if (!it->is_string()) Fail(source, "texture: a file name");
        texture = it->get<std::string>();
    }
    int texWidth = 0, texHeight = 0;
    if (auto it = doc.find("size"); it != doc.end()) {
        auto dimension = [](const nlohmann::json& n) {
            return n.is_number_integer() && n.get<long long>() > 0 && n.get<long long>() <= 1 << 20;
        };
        if (!it->is_array() || it->size() != 2 || !dimension((*it)[0]) || !dimension((*it)[1]))
            Fail(source, "size: [width, height] in texels");
        texWidth = (*it)[0].get<int>();
        texHeight = (*it)[1].get<int>();
    }
    // Unknown keys are errors, so a misspelt field is not silently dropped. Keys that begin with
    // "//" are let through as notes; rfind from position 0 is a prefix test.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "name" && it.key() != "texture" && it.key() != "size" && it.key() != "sprites" &&
            it.key().rfind("//", 0) != 0)
            Fail(source, fmt::format("{}: not a field of an atlas", it.key()));

    auto list = doc.find("sprites");
    if (list == doc.end()) Fail(source, "sprites: missing");
    if (list->is_array()) {
        for (const auto& n : *list) {
            if (!n.is_string() || n.get<std::string>().empty()) Fail(source, "sprites: a list of sprite names");
            std::string name = n.get<std::string>();
            // An array can repeat a name and emplace would quietly keep the first, hence the
            // explicit check. The object form needs none, since a parsed object holds each key
            // once.
            if (sprites.count(name)) Fail(source, fmt::format("sprites: '{}' is listed twice", name));
            // The nullptr becomes a JSON null, so ReadSprite returns before it looks at the
            // rectangle or the sizes.
            sprites.emplace(name, ReadSprite(source, name, nullptr, texture, 0, 0));
        }
    } else if (list->is_object()) {
        for (auto it = list->begin(); it != list->end(); ++it) {
            if (it.key().empty()) Fail(source, "sprites: a sprite needs a name");
            sprites.emplace(it.key(), ReadSprite(source, it.key(), it.value(), texture, texWidth, texHeight));
        }
    } else {
        Fail(source, "sprites: an object of name -> [x, y, width, height], or a list of names");
    }
    _atlasName = std::move(atlasName);
    _texture = std::move(texture);
    _sprites = std::move(sprites);
}

std::unique_ptr<SpriteAtlas> SpriteAtlas::Parse(std::string_view json, std::string_view source) {
    auto atlas = std::make_unique<SpriteAtlas>();
    atlas->Fill(json, source);
    return atlas;
}

std::unique_ptr<SpriteAtlas> SpriteAtlas::Load(const std::string& path) {
    auto atlas = std::make_unique<SpriteAtlas>();
    atlas->LoadFile(path);
    return atlas;
}

void SpriteAtlas::LoadFile(const std::string& path) {
    std::string text;
    try {
        // The content files' reader: the same size limit, the same words for a missing file.
        text = ReadContentText(path, path);
    } catch (const ContentError& e) {
        // Callers then have one exception type to catch for a missing file and a malformed one.
        throw SpriteAtlasError(fmt::format("{}: {}", path, e.message()));
    }
    Fill(text, path);
    std::filesystem::path file(path);
    // Only when the document gave no name: "ui/icons.json" becomes "icons".
    if (_atlasName.empty()) _atlasName = file.stem().string();
    // For "content/ui/icons.json" a texture "../img/a.png" becomes "content/img/a.png". An atlas
    // without a texture is skipped, because joining an empty name would yield the bare folder.
    if (!_texture.empty()) {
        // Sprites carry the texture as a path the front end can open.
        std::string texturePath = (file.parent_path() / _texture).lexically_normal().string();
        _texture = texturePath;
        // Fill copied the unresolved name into each sprite, so changing _texture alone would leave
        // them behind.
        for (auto& [name, sprite] : _sprites) sprite.texture = texturePath;
    }
}

// Returns null for an unknown name. The pointer refers into the map, so a later Fill or LoadFile
// that succeeds invalidates it.
const Sprite* SpriteAtlas::GetSprite(std::string_view spriteName) const {
    auto it = _sprites.find(spriteName);
    return it == _sprites.end() ? nullptr : &it->second;
}

// A sprite of the same name is overwritten, and one without a texture takes the atlas's.
void SpriteAtlas::AddSprite(Sprite sprite) {
    if (sprite.texture.empty()) sprite.texture = _texture;
    // Copied, not moved, so the stored sprite keeps its own name.
    std::string key = sprite.name;
    _sprites.insert_or_assign(std::move(key), std::move(sprite));
}

std::vector<std::string> SpriteAtlas::SpriteNames() const {
    std::vector<std::string> names;
    names.reserve(_sprites.size());
    for (const auto& [name, sprite] : _sprites) names.push_back(name);
    return names;
}

} // namespace engine
