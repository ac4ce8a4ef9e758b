#include "platform/gl/GlSpriteAtlas.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <numeric>

#include <nlohmann/json.hpp>
#include <stb_image.h>

#include <fstream>

#include "engine/log/Log.h"

namespace platform {
using namespace platform::gl;

namespace {
// The width is fixed and only the height follows the content, so Pack can divide u by a constant
// but must know the final height before it computes any v.
constexpr int kAtlasWidth = 2048;
// At this height the full-size level alone takes 2048 * 4096 * 4 bytes, 32 MiB.
constexpr int kMaxAtlasHeight = 4096;
// Room around each picture, filled with copies of its edge, so that filtering and the first mip
// levels never pick up a neighbour.
constexpr int kPadding = 4;
// Mip levels below the full-size picture; the padding keeps neighbours apart down to the second.
constexpr int kMipLevels = 2;

// The next mip level: each texel the mean of four (the colours are premultiplied already).
std::vector<std::uint8_t> HalfSize(const std::vector<std::uint8_t>& from, int width, int height) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    std::vector<std::uint8_t> to(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // Clamped reads matter when a side is already one texel long: 2 * x + 1 would then lie
    // outside, so the single texel counts twice. With an odd longer side the last row or column is
    // simply not read.
    auto at = [&](int x, int y, int c) {
        x = std::min(x, width - 1);
        y = std::min(y, height - 1);
        return static_cast<unsigned>(from[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4 +
                                          static_cast<std::size_t>(c)]);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                // Summed as unsigned, since four bytes reach 1020; the + 2 below rounds to
                // nearest, so 1, 1, 0, 0 gives 1 instead of 0.
                unsigned sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c);
                to[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4 + static_cast<std::size_t>(c)] =
                    static_cast<std::uint8_t>((sum + 2) / 4);
            }
    return to;
}
} // namespace

GlSpriteAtlas::~GlSpriteAtlas() {
    if (_texture && glDeleteTextures) glDeleteTextures(1, &_texture);
}

// Takes the PNG files directly inside the directory, not those in subdirectories, and names each
// sprite after its file without the extension. A missing directory adds nothing and is not
// reported; an unreadable picture is logged and skipped.
void GlSpriteAtlas::LoadDirectory(const std::string& directory, std::vector<SpriteImage>& out) {
    std::error_code ec;
    if (!std::filesystem::is_directory(directory, ec)) return;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".png") files.push_back(entry.path());
    // Directory order is the file system's; sort so that builds are reproducible.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        int w = 0, h = 0, channels = 0;
        // The final 4 makes stb_image deliver RGBA whatever the file holds, so the size is w * h *
        // 4; `channels` receives the file's own count and goes unused.
        unsigned char* data = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
        if (!data) {
            engine::Log::Warning("sprite " + path.string() + " cannot be read: " + stbi_failure_reason());
            continue;
        }
        SpriteImage image;
        image.name = path.stem().string();
        image.width = w;
        image.height = h;
        image.rgba.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        stbi_image_free(data);
        out.push_back(std::move(image));
    }
}

// Each JSON file names one texture and maps sprite names to [x, y, width, height] in its pixels.
// Every rectangle is cut out into a picture of its own, so Pack treats sheet sprites and single
// files alike.
void GlSpriteAtlas::LoadAtlasDirectory(const std::string& directory, std::vector<SpriteImage>& out) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(directory, ec)) return;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(directory, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::ifstream in(path);
        // With exceptions turned off, malformed text comes back as a discarded value, so one bad
        // file costs a warning and not the whole load.
        nlohmann::json atlas = nlohmann::json::parse(in, nullptr, false);
        if (atlas.is_discarded() || !atlas.is_object()) {
            engine::Log::Warning("sprite atlas " + path.string() + " is not a JSON object");
            continue;
        }
        auto texture = atlas.find("texture");
        if (texture == atlas.end() || !texture->is_string()) continue;
        // The texture path is relative to the JSON file, not to the working directory.
        fs::path image = path.parent_path() / texture->get<std::string>();
        int w = 0, h = 0, channels = 0;
        unsigned char* data = stbi_load(image.string().c_str(), &w, &h, &channels, 4);
        if (!data) {
            engine::Log::Warning("sprite atlas texture " + image.string() + " cannot be read: " + stbi_failure_reason());
            continue;
        }
        auto sprites = atlas.find("sprites");
        if (sprites != atlas.end() && sprites->is_object())
            for (const auto& [name, rect] : sprites->items()) {
                if (!rect.is_array() || rect.size() != 4 || !std::all_of(rect.begin(), rect.end(), [](const nlohmann::json& v) {
                        return v.is_number_integer();
                    })) {
                    // A null rectangle is passed over silently; any other wrong shape is logged.
                    if (!rect.is_null()) engine::Log::Warning("sprite " + name + " in " + path.string() + " has no [x, y, width, height]");
                    continue;
                }
                int x = rect[0], y = rect[1], rw = rect[2], rh = rect[3];
                // The far edge is exclusive: in a texture 64 wide, x 48 with width 16 is accepted
                // and x 49 is not.
                if (x < 0 || y < 0 || rw <= 0 || rh <= 0 || x + rw > w || y + rh > h) {
                    engine::Log::Warning("sprite " + name + " in " + path.string() + " lies outside its texture");
                    continue;
                }
                SpriteImage im;
                im.name = name;
                im.width = rw;
                im.height = rh;
                im.rgba.resize(static_cast<std::size_t>(rw) * static_cast<std::size_t>(rh) * 4);
                // Copied row by row because the source rows are the whole texture's width apart,
                // while the sprite's own rows lie back to back.
                for (int row = 0; row < rh; ++row)
                    std::memcpy(&im.rgba[static_cast<std::size_t>(row) * static_cast<std::size_t>(rw) * 4],
                                data + (static_cast<std::size_t>(y + row) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4,
                                static_cast<std::size_t>(rw) * 4);
                out.push_back(std::move(im));
            }
        stbi_image_free(data);
    }
}

// When packing fails, the texture and regions of an earlier build stay as they were.
bool GlSpriteAtlas::Build(const std::vector<SpriteImage>& images, std::string& error) {
    PackedAtlas packed;
    if (!Pack(images, packed, error)) return false;
    Upload(std::move(packed));
    return true;
}

bool GlSpriteAtlas::Pack(std::vector<SpriteImage>&& images, PackedAtlas& out, std::string& error) {
    return PackImages(images, &images, out, error);
}

bool GlSpriteAtlas::Pack(const std::vector<SpriteImage>& images, PackedAtlas& out, std::string& error) {
    return PackImages(images, nullptr, out, error);
}

bool GlSpriteAtlas::PackImages(const std::vector<SpriteImage>& images, std::vector<SpriteImage>* givenUp, PackedAtlas& out,
                               std::string& error) {
    // Later images replace earlier ones of the same name.
    std::map<std::string, std::size_t, std::less<>> latest;
    for (std::size_t i = 0; i < images.size(); ++i)
        if (images[i].width > 0 && images[i].height > 0 &&
            images[i].rgba.size() == static_cast<std::size_t>(images[i].width * images[i].height * 4))
            latest[images[i].name] = i;
    std::vector<std::size_t> order;
    for (const auto& [name, index] : latest) order.push_back(index);
    // Tallest first packs shelves tightly.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return images[a].height > images[b].height; });

    struct Placement { std::size_t image; int x, y; };
    std::vector<Placement> placements;
    int x = 0, y = 0, shelf = 0;
    for (std::size_t index : order) {
        const SpriteImage& im = images[index];
        int w = im.width + 2 * kPadding, h = im.height + 2 * kPadding;
        if (w > kAtlasWidth) {
            error = "sprite '" + im.name + "' is wider than the atlas";
            return false;
        }
        if (x + w > kAtlasWidth) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        placements.push_back({index, x, y});
        x += w;
        shelf = std::max(shelf, h);
    }
    int used = y + shelf;
    // No need for a power of two (GL ES 3 and GL 3.3 mipmap any size); a multiple of four keeps
    // the mip levels exact halves.
    int height = std::max(64, (used + 3) / 4 * 4);
    if (height > kMaxAtlasHeight) {
        error = "the sprites do not fit in one atlas";
        return false;
    }

    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kAtlasWidth) * static_cast<std::size_t>(height) * 4, 0);
    out.regions.clear();
    for (const Placement& pl : placements) {
        const SpriteImage& im = images[pl.image];
        for (int py = -kPadding; py < im.height + kPadding; ++py)
            for (int px = -kPadding; px < im.width + kPadding; ++px) {
                int sx = std::clamp(px, 0, im.width - 1), sy = std::clamp(py, 0, im.height - 1);
                const std::uint8_t* src = &im.rgba[static_cast<std::size_t>((sy * im.width + sx) * 4)];
                std::uint8_t* dst = &pixels[static_cast<std::size_t>(((pl.y + kPadding + py) * kAtlasWidth + pl.x + kPadding + px) * 4)];
                unsigned a = src[3];
                // Premultiplied, so that filtering at transparent edges does not bleed dark fringes.
                dst[0] = static_cast<std::uint8_t>((src[0] * a + 127) / 255);
                dst[1] = static_cast<std::uint8_t>((src[1] * a + 127) / 255);
                dst[2] = static_cast<std::uint8_t>((src[2] * a + 127) / 255);
                dst[3] = static_cast<std::uint8_t>(a);
            }
        SpriteRegion r;
        // Half a texel in from the edge: bilinear samples at the border stay inside the picture.
        r.u0 = (static_cast<float>(pl.x + kPadding) + 0.5f) / kAtlasWidth;
        r.v0 = (static_cast<float>(pl.y + kPadding) + 0.5f) / static_cast<float>(height);
        r.u1 = (static_cast<float>(pl.x + kPadding + im.width) - 0.5f) / kAtlasWidth;
        r.v1 = (static_cast<float>(pl.y + kPadding + im.height) - 0.5f) / static_cast<float>(height);
        r.width = im.width;
        r.height = im.height;
        out.regions[im.name] = r;
        // Its pixels are in the atlas now: the picture's own copy goes at once, not with the list.
        if (givenUp) std::vector<std::uint8_t>().swap((*givenUp)[pl.image].rgba);
    }
    if (auto it = out.regions.find("White"); it != out.regions.end()) {
        out.white = it->second;
    } else {
        error = "the atlas has no 'White' sprite";
        return false;
    }
    // The white patch is sampled at its middle, whatever the mesh's texture coordinates say.
    float cu = (out.white.u0 + out.white.u1) * 0.5f, cv = (out.white.v0 + out.white.v1) * 0.5f;
    out.white.u0 = out.white.u1 = cu;
    out.white.v0 = out.white.v1 = cv;

    // The mip levels are made here rather than by glGenerateMipmap: on a software rasterizer that
    // compiles a shader of its own and holds the main thread.
    out.width = kAtlasWidth;
    out.height = height;
    out.levels.clear();
    out.levels.push_back(std::move(pixels));
    for (int level = 1, w = kAtlasWidth, h = height; level <= kMipLevels; ++level) {
        out.levels.push_back(HalfSize(out.levels.back(), w, h));
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    return true;
}

void GlSpriteAtlas::Upload(PackedAtlas&& packed) {
    _regions = std::move(packed.regions);
    _white = packed.white;
    // All levels in one allocation where the context can: level by level, a driver may lay the
    // texture out again as each one arrives, and hold both layouts for a while. Such a texture
    // cannot be given new storage, so a second upload starts from a new one.
    const bool storage = glTexStorage2D && !packed.levels.empty();
    if (storage && _texture) {
        glDeleteTextures(1, &_texture);
        _texture = 0;
    }
    if (!_texture) glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int w = packed.width, h = packed.height;
    if (storage) glTexStorage2D(GL_TEXTURE_2D, static_cast<GLsizei>(packed.levels.size()), GL_RGBA8, w, h);
    for (std::size_t level = 0; level < packed.levels.size(); ++level) {
        if (storage)
            glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                            packed.levels[level].data());
        else
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         packed.levels[level].data());
        // Each level goes as soon as GL has its copy.
        std::vector<std::uint8_t>().swap(packed.levels[level]);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(packed.levels.empty() ? 0 : packed.levels.size() - 1));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    _width = packed.width;
    _height = packed.height;
}

// Returns null for an unknown name. The pointer leads into the regions that Upload replaces, so
// look it up again after a rebuild.
const SpriteRegion* GlSpriteAtlas::Find(std::string_view name) const {
    auto it = _regions.find(name);
    return it == _regions.end() ? nullptr : &it->second;
}

std::vector<std::string> GlSpriteAtlas::Names() const {
    std::vector<std::string> names;
    for (const auto& [n, r] : _regions) names.push_back(n);
    return names;
}

} // namespace platform
