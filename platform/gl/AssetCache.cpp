#include "platform/gl/AssetCache.h"

#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include "platform/gl/GlRenderer.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Bumped whenever what the file holds, or how, changes.
constexpr std::uint32_t kFormat = 1;
constexpr char kMagic[4] = {'Q', 'V', 'A', 'C'};
// A picture or a table larger than this is a broken file, not an atlas.
constexpr std::uint64_t kMaximumBlock = 256ull * 1024 * 1024;

// The process's GNU build id, as hex; empty without one.
std::string BuildId() {
    std::string id;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) -> int {
            auto& out = *static_cast<std::string*>(data);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_NOTE) continue;
                const auto* p = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
                const unsigned char* end = p + ph.p_memsz;
                while (p + sizeof(ElfW(Nhdr)) <= end) {
                    ElfW(Nhdr) note;
                    std::memcpy(&note, p, sizeof note);
                    const unsigned char* desc = p + sizeof note + ((note.n_namesz + 3) & ~3u);
                    if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && desc + note.n_descsz <= end &&
                        std::memcmp(p + sizeof note, "GNU", 4) == 0) {
                        static const char* digits = "0123456789abcdef";
                        for (std::uint32_t k = 0; k < note.n_descsz; ++k) {
                            out += digits[desc[k] >> 4];
                            out += digits[desc[k] & 15];
                        }
                        return 1;
                    }
                    p = desc + ((note.n_descsz + 3) & ~3u);
                }
            }
            return 1;  // the first object is the program itself
        },
        &id);
    return id;
}

std::size_t HashBytes(std::string_view bytes, std::size_t seed) {
    // The standard library's hash is stable within one build, and the build is part of the key.
    return std::hash<std::string_view>{}(bytes) ^ (seed + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

bool ReadFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Every regular file under the folder, by path relative to it, in a fixed order.
bool HashFolder(const fs::path& folder, std::size_t& hash) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return true;  // no folder: nothing of it in the assets
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    if (ec) return false;
    std::sort(files.begin(), files.end());
    std::string bytes;
    for (const fs::path& file : files) {
        if (!ReadFile(file, bytes)) return false;
        hash = HashBytes(fs::relative(file, folder, ec).generic_string(), hash);
        hash = HashBytes(bytes, hash);
    }
    return true;
}

class Writer {
public:
    template <class T> void Put(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    template <class T> void PutVector(const std::vector<T>& values) {
        static_assert(std::is_trivially_copyable_v<T>);
        Put<std::uint64_t>(values.size());
        bytes.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
    }
    void PutString(std::string_view text) {
        Put<std::uint64_t>(text.size());
        bytes.append(text);
    }
    std::string bytes;
};

class Reader {
public:
    explicit Reader(std::string_view bytes) : _bytes(bytes) {}
    template <class T> bool Get(T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (_bytes.size() - _at < sizeof value) return false;
        std::memcpy(&value, _bytes.data() + _at, sizeof value);
        _at += sizeof value;
        return true;
    }
    template <class T> bool GetVector(std::vector<T>& values) {
        std::uint64_t count = 0;
        if (!Get(count) || count > kMaximumBlock / sizeof(T) || (_bytes.size() - _at) / sizeof(T) < count) return false;
        values.resize(count);
        std::memcpy(values.data(), _bytes.data() + _at, count * sizeof(T));
        _at += count * sizeof(T);
        return true;
    }
    bool GetString(std::string& text) {
        std::uint64_t length = 0;
        if (!Get(length) || _bytes.size() - _at < length) return false;
        text.assign(_bytes.substr(_at, length));
        _at += length;
        return true;
    }
    bool AtEnd() const { return _at == _bytes.size(); }

private:
    std::string_view _bytes;
    std::size_t _at = 0;
};

std::string Payload(const RendererAssets& assets) {
    Writer w;
    const PackedAtlas& atlas = assets.atlas;
    w.Put(atlas.width);
    w.Put(atlas.height);
    w.Put<std::uint64_t>(atlas.levels.size());
    for (const auto& level : atlas.levels) w.PutVector(level);
    w.Put<std::uint64_t>(atlas.regions.size());
    for (const auto& [name, region] : atlas.regions) {
        w.PutString(name);
        w.Put(region);
    }
    w.Put(atlas.white);
    const BakedFont& font = assets.font;
    w.Put(font.width);
    w.Put(font.height);
    w.PutVector(font.pixels);
    w.PutVector(font.ascii);
    w.PutVector(font.extra);
    w.PutVector(font.kerning);
    w.Put(font.capHeight);
    w.Put(font.lineHeight);
    w.Put(font.distancePerUnit);
    return std::move(w.bytes);
}

bool ReadPayload(std::string_view bytes, RendererAssets& out) {
    Reader r(bytes);
    PackedAtlas atlas;
    std::uint64_t count = 0;
    if (!r.Get(atlas.width) || !r.Get(atlas.height) || !r.Get(count) || count > 32) return false;
    atlas.levels.resize(count);
    for (auto& level : atlas.levels)
        if (!r.GetVector(level)) return false;
    if (!r.Get(count) || count > kMaximumBlock) return false;
    std::string name;
    for (std::uint64_t i = 0; i < count; ++i) {
        SpriteRegion region;
        if (!r.GetString(name) || !r.Get(region)) return false;
        atlas.regions.emplace(name, region);
    }
    if (!r.Get(atlas.white)) return false;
    BakedFont font;
    if (!r.Get(font.width) || !r.Get(font.height) || !r.GetVector(font.pixels) || !r.GetVector(font.ascii) ||
        !r.GetVector(font.extra) || !r.GetVector(font.kerning) || !r.Get(font.capHeight) || !r.Get(font.lineHeight) ||
        !r.Get(font.distancePerUnit) || !r.AtEnd())
        return false;
    // What the uploads take on trust: the pictures' sizes.
    if (atlas.width <= 0 || atlas.height <= 0 || atlas.levels.empty() ||
        atlas.levels[0].size() != static_cast<std::size_t>(atlas.width) * static_cast<std::size_t>(atlas.height) * 4)
        return false;
    if (font.width <= 0 || font.height <= 0 ||
        font.pixels.size() != static_cast<std::size_t>(font.width) * static_cast<std::size_t>(font.height) || font.ascii.size() != 95)
        return false;
    out.atlas = std::move(atlas);
    out.font = std::move(font);
    out.ok = true;
    out.error.clear();
    return true;
}

} // namespace

std::string AssetCache::Key(const RendererOptions& options) {
    static const std::string build = BuildId();
    if (build.empty()) return {};
    std::size_t hash = 0;
    std::string font;
    if (!ReadFile(GlRenderer::FontPath(options), font)) return {};
    hash = HashBytes(font, hash);
    if (!options.contentDirectory.empty()) {
        const fs::path content(options.contentDirectory);
        if (!HashFolder(content / "sprites", hash) || !HashFolder(content / "atlas", hash)) return {};
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016zx", hash);
    return build + "-" + text;
}

bool AssetCache::Load(const RendererOptions& options, RendererAssets& out) {
    if (options.cacheDirectory.empty()) return false;
    std::string file;
    if (!ReadFile(fs::path(options.cacheDirectory) / FileName, file)) return false;
    const std::string key = Key(options);
    if (key.empty()) return false;
    Reader r(file);
    char magic[4];
    std::uint32_t format = 0;
    std::string storedKey;
    std::uint64_t size = 0, checksum = 0;
    if (!r.Get(magic) || std::memcmp(magic, kMagic, 4) != 0 || !r.Get(format) || format != kFormat ||
        !r.GetString(storedKey) || storedKey != key || !r.Get(size) || !r.Get(checksum))
        return false;
    const std::size_t header = file.size() - static_cast<std::size_t>(std::min<std::uint64_t>(size, file.size()));
    if (size != file.size() - header) return false;
    const std::string_view payload = std::string_view(file).substr(header);
    if (HashBytes(payload, 0) != checksum) return false;
    return ReadPayload(payload, out);
}

void AssetCache::Store(const RendererOptions& options, const RendererAssets& assets) {
    if (options.cacheDirectory.empty() || !assets.ok) return;
    const std::string key = Key(options);
    if (key.empty()) return;
    const std::string payload = Payload(assets);
    Writer w;
    w.Put(kMagic);
    w.Put(kFormat);
    w.PutString(key);
    w.Put<std::uint64_t>(payload.size());
    w.Put<std::uint64_t>(HashBytes(payload, 0));

    std::error_code ec;
    const fs::path folder(options.cacheDirectory);
    fs::create_directories(folder, ec);
    const fs::path target = folder / FileName;
    const fs::path temporary = folder / (std::string(FileName) + "." + std::to_string(::getpid()) + ".tmp");
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(w.bytes.data(), static_cast<std::streamsize>(w.bytes.size()));
            out.write(payload.data(), static_cast<std::streamsize>(payload.size()));
            out.close();
            written = !out.fail();
        }
    }
    if (written) fs::rename(temporary, target, ec);
    if (!written || ec) fs::remove(temporary, ec);
}

} // namespace platform
