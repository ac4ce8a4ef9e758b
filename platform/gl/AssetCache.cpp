/*
 * Saves a finished RendererAssets, the sprite atlas and the baked font, as one file in the cache
 * directory and reads it back while what it was made from is unchanged. Load and Store both ask
 * Key for a string built from the program's build id and a hash of the font file and the content
 * folders; the file carries that string near its head, and a mismatch ends the load. WriteAssets
 * and ReadAssets walk the same fields in the same order through Writer and Reader, so a change to
 * one needs the same change in the other. Failures are quiet: Load returns false, and Store gives
 * up without reporting.
 */
#include "AssetCache.h"

#include <unistd.h>
#if !defined(__EMSCRIPTEN__)
#include <link.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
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

// The process's GNU build id, as hex; empty without one (and in the browser, which keeps no cache).
std::string BuildId() {
    std::string id;
#if !defined(__EMSCRIPTEN__)
    // The callback has no captures, so the string travels through the data pointer. A non-zero
    // return stops the walk over loaded objects.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) -> int {
            auto& out = *static_cast<std::string*>(data);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_NOTE) continue;
                // Segment addresses are relative to where the program was loaded, so the load base
                // is added.
                const auto* p = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
                const unsigned char* end = p + ph.p_memsz;
                while (p + sizeof(ElfW(Nhdr)) <= end) {
                    ElfW(Nhdr) note;
                    std::memcpy(&note, p, sizeof note);
                    // A note is a header, a name and a descriptor, the last two padded to four
                    // bytes: a 5-byte name takes 8 bytes, a 4-byte one stays at 4.
                    const unsigned char* desc = p + sizeof note + ((note.n_namesz + 3) & ~3u);
                    // The name length of 4 counts the terminating zero of "GNU". The bounds test
                    // comes before the memcmp, so neither name nor descriptor is read past the
                    // segment.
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
#endif
    return id;
}

// Feeding each result in as the next seed makes the hash depend on the order of the pieces as well
// as their bytes.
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
    // A walk that broke off gives no hash at all, since a partial list would pass for a smaller
    // folder.
    if (ec) return false;
    // Directory order is unspecified, so without sorting the same files could give different keys.
    std::sort(files.begin(), files.end());
    std::string bytes;
    for (const fs::path& file : files) {
        if (!ReadFile(file, bytes)) return false;
        // The relative path is hashed too, so renaming a file changes the key while moving the
        // whole content folder does not.
        hash = HashBytes(fs::relative(file, folder, ec).generic_string(), hash);
        hash = HashBytes(bytes, hash);
    }
    return true;
}

// Written and read as a stream, so neither side ever holds a second copy of the pictures. Every
// picture or table carries its own checksum after it; the small fields between them are summed
// together into the last eight bytes of the file.
class Writer {
public:
    explicit Writer(std::ostream& out) : _out(out) {}
    template <class T> void Put(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        const char* bytes = reinterpret_cast<const char*>(&value);
        _small.append(bytes, sizeof value);
        _out.write(bytes, sizeof value);
    }
    // Element count, raw bytes, then checksum. Count and checksum go through Put and so join the
    // final sum; the block itself does not. Three floats take 8 + 12 + 8 = 28 bytes.
    template <class T> void PutVector(const std::vector<T>& values) {
        static_assert(std::is_trivially_copyable_v<T>);
        const std::string_view bytes(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
        Put<std::uint64_t>(values.size());
        _out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        Put<std::uint64_t>(HashBytes(bytes, values.size()));
    }
    void PutString(std::string_view text) {
        Put<std::uint64_t>(text.size());
        _small.append(text);
        _out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    // Records with padding inside are written field by field: the padding is never initialised.
    template <class T, class Fields> void PutRecords(const std::vector<T>& records, Fields fields) {
        // The fields are packed end to end and sent as a byte vector, so two counts are written:
        // two kerning pairs give 2, then 24, the 24 bytes and their checksum.
        std::vector<char> bytes;
        auto add = [&bytes](const auto& field) {
            const char* p = reinterpret_cast<const char*>(&field);
            bytes.insert(bytes.end(), p, p + sizeof field);
        };
        for (const T& record : records) fields(record, add);
        Put<std::uint64_t>(records.size());
        PutVector(bytes);
    }
    void Finish() {
        // Written straight to the stream, because Put would add the sum to the bytes it covers.
        // This has to be the last call.
        const std::uint64_t sum = HashBytes(_small, 0);
        _out.write(reinterpret_cast<const char*>(&sum), sizeof sum);
    }

private:
    std::ostream& _out;
    std::string _small;
};

// Mirrors Writer call for call. Each count is checked against a limit before memory is sized by
// it, and after a false return the stream position is no longer meaningful, so the caller must
// stop.
class Reader {
public:
    Reader(std::istream& in, std::uint64_t size) : _in(in), _left(size) {}
    template <class T> bool Get(T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (!Take(reinterpret_cast<char*>(&value), sizeof value)) return false;
        _small.append(reinterpret_cast<const char*>(&value), sizeof value);
        return true;
    }
    template <class T> bool GetVector(std::vector<T>& values) {
        std::uint64_t count = 0, sum = 0;
        // The division comes first so that the product after it cannot wrap: for 4-byte elements
        // the count may be at most 67,108,864.
        if (!Get(count) || count > kMaximumBlock / sizeof(T) || count * sizeof(T) > _left) return false;
        values.resize(count);
        if (!Take(reinterpret_cast<char*>(values.data()), count * sizeof(T)) || !Get(sum)) return false;
        return HashBytes(std::string_view(reinterpret_cast<const char*>(values.data()), count * sizeof(T)), count) == sum;
    }
    template <class T, class Fields> bool GetRecords(std::vector<T>& records, std::size_t recordSize, Fields fields) {
        std::uint64_t count = 0;
        std::vector<char> bytes;
        // The exact size match keeps take inside the buffer, provided recordSize equals the bytes
        // that fields visits: 95 glyphs of 41 bytes must come as 3,895 bytes.
        if (!Get(count) || !GetVector(bytes) || count > kMaximumBlock / recordSize || bytes.size() != count * recordSize)
            return false;
        records.resize(count);
        const char* at = bytes.data();
        auto take = [&at](auto& field) {
            std::memcpy(&field, at, sizeof field);
            at += sizeof field;
        };
        for (T& record : records) fields(record, take);
        return true;
    }
    bool GetString(std::string& text) {
        std::uint64_t length = 0;
        // The cap keeps a damaged length from causing a large allocation. PutString sets no such
        // limit, so the key and region names must stay within 4096 bytes to be read back.
        if (!Get(length) || length > 4096 || length > _left) return false;
        text.resize(length);
        if (!Take(text.data(), length)) return false;
        _small.append(text);
        return true;
    }
    // The small fields' checksum, and nothing after it.
    bool Finish() {
        // Read with Take, since Get would add the sum to _small before the comparison.
        std::uint64_t sum = 0;
        return Take(reinterpret_cast<char*>(&sum), sizeof sum) && _left == 0 && sum == HashBytes(_small, 0);
    }

private:
    bool Take(char* to, std::uint64_t count) {
        if (count > _left || !_in.read(to, static_cast<std::streamsize>(count))) return false;
        _left -= count;
        return true;
    }
    std::istream& _in;
    // Bytes of the file not yet read, starting from the size Load measured.
    std::uint64_t _left;
    std::string _small;
};

// The fields of a glyph and of a kerning pair, in the file's order; the same lambdas read and write.
constexpr std::size_t kGlyphBytes = sizeof(char32_t) + 9 * sizeof(float) + sizeof(bool);
// Both sizes must follow the visitors below: 4 + 36 + 1 = 41 bytes for a glyph and 8 + 4 = 12 for
// a pair, whatever padding the structs have in memory.
constexpr std::size_t kKernBytes = sizeof(std::uint64_t) + sizeof(float);
// Glyph is deduced as const when writing and non-const when reading; visit is the matching add or
// take.
template <class Glyph, class Visit> void GlyphFields(Glyph& g, Visit& visit) {
    visit(g.codepoint);
    for (auto* f : {&g.x0, &g.y0, &g.x1, &g.y1, &g.u0, &g.v0, &g.u1, &g.v1, &g.advance}) visit(*f);
    visit(g.visible);
}
template <class Kern, class Visit> void KernFields(Kern& k, Visit& visit) {
    visit(k.pair);
    visit(k.adjust);
}

void WriteAssets(Writer& w, const std::string& key, const RendererAssets& assets) {
    w.Put(kMagic);
    w.Put(kFormat);
    w.PutString(key);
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
    auto glyph = [](const FontGlyph& g, auto& add) { GlyphFields(g, add); };
    w.PutRecords(font.ascii, glyph);
    w.PutRecords(font.extra, glyph);
    w.PutRecords(font.kerning, [](const FontKernPair& k, auto& add) { KernFields(k, add); });
    w.Put(font.capHeight);
    w.Put(font.lineHeight);
    w.Put(font.distancePerUnit);
    w.Finish();
}

// Everything is read into locals and moved to out only after the last check, so a failed load
// leaves out as it was.
bool ReadAssets(Reader& r, const std::string& key, RendererAssets& out) {
    char magic[4];
    std::uint32_t format = 0;
    std::string storedKey;
    // Magic, format and key come first, so a stale file is refused before its pictures are read.
    if (!r.Get(magic) || std::memcmp(magic, kMagic, 4) != 0 || !r.Get(format) || format != kFormat ||
        !r.GetString(storedKey) || storedKey != key)
        return false;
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
    if (!r.Get(font.width) || !r.Get(font.height) || !r.GetVector(font.pixels) ||
        !r.GetRecords(font.ascii, kGlyphBytes, [](FontGlyph& g, auto& take) { GlyphFields(g, take); }) ||
        !r.GetRecords(font.extra, kGlyphBytes, [](FontGlyph& g, auto& take) { GlyphFields(g, take); }) ||
        !r.GetRecords(font.kerning, kKernBytes, [](FontKernPair& k, auto& take) { KernFields(k, take); }) || !r.Get(font.capHeight) || !r.Get(font.lineHeight) ||
        !r.Get(font.distancePerUnit) || !r.Finish())
        return false;
    // What the uploads take on trust: the pictures' sizes.
    if (atlas.width <= 0 || atlas.height <= 0 || atlas.levels.empty() ||
        atlas.levels[0].size() != static_cast<std::size_t>(atlas.width) * static_cast<std::size_t>(atlas.height) * 4)
        return false;
    // One element per pixel here, against four in the atlas. The sides are widened before
    // multiplying so the product is not computed in int. The 95 equals the number of printable
    // ASCII codes, 32 to 126.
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

// An empty result means no key could be made, and both callers then do without the cache.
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
    // Sixteen hex digits, padded with zeros, and the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%016zx", hash);
    return build + "-" + text;
}

bool AssetCache::Load(const RendererOptions& options, RendererAssets& out) {
    if (options.cacheDirectory.empty()) return false;
    const fs::path path = fs::path(options.cacheDirectory) / FileName;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Made only once a file is known to exist, because Key reads the font and every sprite and
    // atlas file.
    const std::string key = Key(options);
    if (key.empty()) return false;
    Reader r(in, size);
    return ReadAssets(r, key, out);
}

void AssetCache::Store(const RendererOptions& options, const RendererAssets& assets) {
    if (options.cacheDirectory.empty() || !assets.ok) return;
    const std::string key = Key(options);
    if (key.empty()) return;
    std::error_code ec;
    const fs::path folder(options.cacheDirectory);
    // The error is not checked here: if the folder is missing, opening the temporary file fails
    // below.
    fs::create_directories(folder, ec);
    const fs::path target = folder / FileName;
    // The process id keeps two running copies from writing the same temporary file, and sharing
    // the target's folder lets the rename stay within one file system.
    const fs::path temporary = folder / (std::string(FileName) + "." + std::to_string(::getpid()) + ".tmp");
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) {
            Writer w(out);
            WriteAssets(w, key, assets);
            // Closing flushes the buffer, so a full disk may show only now; the state is therefore
            // tested after it.
            out.close();
            written = !out.fail();
        }
    }
    // The rename replaces an older cache in one step, so a reader finds the old file or the
    // complete new one.
    if (written) fs::rename(temporary, target, ec);
    if (!written || ec) fs::remove(temporary, ec);
}

} // namespace platform
