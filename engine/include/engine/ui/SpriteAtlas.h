#pragma once
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/AssetRecord.h"
#include "engine/ui/Sprite.h"

namespace engine {

struct SpriteAtlasError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A named set of sprites, looked up by name.
//
// The atlas file (content/atlas/<name>.json) is shared with the renderer:
//   { "name": "ui", "texture": "ui.png", "size": [1024, 1024],
//     "sprites": { "UI_Icon_MusicOn": [0, 0, 128, 128], ... } }
// "texture" is relative to the file. Without a texture the sprites are a list of names (or name ->
// null) and the front end paints each picture itself from its name. "size", when given, is checked
// against every rect.
//
// Components refer to an atlas through an asset record, content/records/<Name>.json:
//   {"type": "SpriteAtlas", "fields": {"source": "atlas/ui.json"}}   (source relative to content/)
class SpriteAtlas final : public AssetRecord {
public:
    SpriteAtlas() = default;

    // Throw SpriteAtlasError naming the source and the field at fault.
    static std::unique_ptr<SpriteAtlas> Parse(std::string_view json, std::string_view sourceName = "atlas");
    static std::unique_ptr<SpriteAtlas> Load(const std::string& path);
    // Replaces this atlas's sprites with the file's; on an error the atlas is left as it was.
    void LoadFile(const std::string& path);

    const std::string& atlasName() const { return _atlasName; }
    const std::string& texture() const { return _texture; }

    // nullptr when the atlas has no sprite of that name.
    const Sprite* GetSprite(std::string_view spriteName) const;
    bool HasSprite(std::string_view spriteName) const { return GetSprite(spriteName) != nullptr; }
    // Adds or replaces; the texture defaults to the atlas's.
    void AddSprite(Sprite sprite);
    std::size_t SpriteCount() const { return _sprites.size(); }
    // Sprite names in name order.
    std::vector<std::string> SpriteNames() const;

private:
    void Fill(std::string_view json, std::string_view sourceName);

    std::string _atlasName;
    std::string _texture;
    std::map<std::string, Sprite, std::less<>> _sprites;
};

} // namespace engine
