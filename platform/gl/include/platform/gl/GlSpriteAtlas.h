#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gl/GlApi.h"
#include "platform/gl/PackedAtlas.h"
#include "platform/gl/SpriteImage.h"
#include "platform/gl/SpriteRegion.h"

namespace platform {

// Every picture the renderer and the user interface draw, packed into one texture so that meshes,
// sprites and canvas images all batch against a single binding. Colours are stored premultiplied.
class GlSpriteAtlas {
public:
    GlSpriteAtlas() = default;
    ~GlSpriteAtlas();
    GlSpriteAtlas(const GlSpriteAtlas&) = delete;
    GlSpriteAtlas& operator=(const GlSpriteAtlas&) = delete;

    // Appends every PNG in `directory` (not recursive), named by its file name without extension.
    // A file that cannot be read is skipped with a warning; a missing directory adds nothing.
    static void LoadDirectory(const std::string& directory, std::vector<SpriteImage>& out);
    // Appends the pictures of every atlas file (*.json) in `directory` that names a texture:
    //   { "name": "ui", "texture": "ui.png", "sprites": { "UI_Icon_MusicOn": [x, y, width, height], ... } }
    // with rects in texels from the texture's top left. Atlases without a texture only list names
    // of pictures the front end paints itself, and add nothing. Faulty files are skipped with a warning.
    static void LoadAtlasDirectory(const std::string& directory, std::vector<SpriteImage>& out);

    // Packs and uploads; of two images with the same name the later one wins.
    bool Build(const std::vector<SpriteImage>& images, std::string& error);
    // The same in two steps: Pack needs no GL (any thread), Upload needs the current context.
    static bool Pack(const std::vector<SpriteImage>& images, PackedAtlas& out, std::string& error);
    // The same, freeing each picture's pixels once they are copied in.
    static bool Pack(std::vector<SpriteImage>&& images, PackedAtlas& out, std::string& error);
    void Upload(PackedAtlas&& packed);

    const SpriteRegion* Find(std::string_view name) const;
    // A plain white patch: untextured meshes and solid quads sample it.
    const SpriteRegion& white() const { return _white; }
    GLuint texture() const { return _texture; }
    int width() const { return _width; }
    int height() const { return _height; }
    std::vector<std::string> Names() const;

private:
    // `givenUp`: the same list, when its pixels may go as they are copied in.
    static bool PackImages(const std::vector<SpriteImage>& images, std::vector<SpriteImage>* givenUp, PackedAtlas& out,
                           std::string& error);

    GLuint _texture = 0;
    int _width = 0;
    int _height = 0;
    SpriteRegion _white;
    std::map<std::string, SpriteRegion, std::less<>> _regions;
};

} // namespace platform
