// The renderer's assets kept between launches: the second launch reads what the first one made, and
// a file it cannot trust (cut short, flipped, of other content or another format) is never used but
// made anew, while a folder it cannot write to only means no cache.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <algorithm>

#include "engine/content/ResourcesStore.h"
#include "platform/gl/AssetCache.h"
#include "platform/gl/GlRenderer.h"

namespace {

namespace fs = std::filesystem;
using platform::AssetCache;
using platform::GlRenderer;
using platform::RendererAssets;
using platform::RendererOptions;

// Glyphs are compared field by field and floats exactly, with no tolerance, so a cached glyph must
// come back bit for bit as good as a baked one. The four-iterator `std::equal` also returns false
// when the lengths differ.
bool SameGlyphs(const std::vector<platform::FontGlyph>& a, const std::vector<platform::FontGlyph>& b) {
    auto fields = [](const platform::FontGlyph& g) {
        return std::tuple(g.codepoint, g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1, g.advance, g.visible);
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](auto& x, auto& y) { return fields(x) == fields(y); });
}
// Order counts as well as content: the same pairs in another order are unequal.
bool SameKerning(const std::vector<platform::FontKernPair>& a, const std::vector<platform::FontKernPair>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](auto& x, auto& y) { return x.pair == y.pair && x.adjust == y.adjust; });
}

// An ASSERT that fails in here ends only this helper; the calling test carries on with its next
// statement.
void ExpectSameAssets(const RendererAssets& a, const RendererAssets& b) {
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_EQ(a.atlas.width, b.atlas.width);
    EXPECT_EQ(a.atlas.height, b.atlas.height);
    EXPECT_EQ(a.atlas.levels, b.atlas.levels);
    ASSERT_EQ(a.atlas.regions.size(), b.atlas.regions.size());
    // Maps iterate in key order, so walking both in step pairs equal names. `ib` has no end check
    // of its own and relies on the size assertion above.
    for (auto ia = a.atlas.regions.begin(), ib = b.atlas.regions.begin(); ia != a.atlas.regions.end(); ++ia, ++ib) {
        EXPECT_EQ(ia->first, ib->first);
        // Comparing raw bytes works because a region is four floats and two ints, with no padding
        // between them to hold stray values.
        EXPECT_EQ(std::memcmp(&ia->second, &ib->second, sizeof ia->second), 0) << ia->first;
    }
    EXPECT_EQ(std::memcmp(&a.atlas.white, &b.atlas.white, sizeof a.atlas.white), 0);
    EXPECT_EQ(a.font.width, b.font.width);
    EXPECT_EQ(a.font.height, b.font.height);
    EXPECT_EQ(a.font.pixels, b.font.pixels);
    EXPECT_TRUE(SameGlyphs(a.font.ascii, b.font.ascii));
    EXPECT_TRUE(SameGlyphs(a.font.extra, b.font.extra));
    EXPECT_TRUE(SameKerning(a.font.kerning, b.font.kerning));
    EXPECT_EQ(a.font.capHeight, b.font.capHeight);
    EXPECT_EQ(a.font.lineHeight, b.font.lineHeight);
    EXPECT_EQ(a.font.distancePerUnit, b.font.distancePerUnit);
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Replaces the whole file. The temporary stream closes at the end of the statement, so the bytes
// are out before the next read.
void WriteAll(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
// Works on its own copy, so the caller's bytes stay intact. `at` throws on an offset past the end.
std::string Flip(std::string bytes, std::size_t at, char mask) {
    bytes.at(at) = static_cast<char>(bytes.at(at) ^ mask);
    return bytes;
}

class AssetCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart; the removal below clears
        // what an aborted run with the same id left behind.
        _root = fs::temp_directory_path() / ("quorvane-asset-cache-" + std::to_string(::getpid()));
        fs::remove_all(_root);
        fs::create_directories((_root / "content" / platform::GlText::ContentFontFile).parent_path());
        // A copy, because one test alters the font file. `copy_file` does not create folders,
        // hence the step before it.
        fs::copy_file(engine::ResourcesStore::DefaultContentRoot() / platform::GlText::ContentFontFile,
                      _root / "content" / platform::GlText::ContentFontFile);
        // The built-in pictures and the shipped font: what matters is that the content is its own.
        options.fontPath = (_root / "content" / platform::GlText::ContentFontFile).string();
        // Not created here: the first caching launch has to make the folder itself.
        options.cacheDirectory = (_root / "cache").string();
    }
    void TearDown() override { fs::remove_all(_root); }
    fs::path CacheFile() const { return fs::path(options.cacheDirectory) / AssetCache::FileName; }

    fs::path _root;
    RendererOptions options;
};

TEST_F(AssetCacheTest, TheSecondLaunchReadsWhatTheFirstMade) {
    RendererOptions uncached = options;
    uncached.cacheDirectory.clear();
    const RendererAssets fresh = GlRenderer::PrepareAssets(uncached);
    // `CacheFile` follows `options`, not `uncached`, so this checks that the run without a cache
    // left nothing in the usual place.
    EXPECT_FALSE(fs::exists(CacheFile()));

    const RendererAssets first = GlRenderer::PrepareAssets(options);
    ASSERT_TRUE(fs::exists(CacheFile()));
    ExpectSameAssets(first, fresh);
    RendererAssets cached;
    // Loaded directly, since `PrepareAssets` would make the assets anew after a failed load and so
    // hide it.
    ASSERT_TRUE(AssetCache::Load(options, cached));
    ExpectSameAssets(cached, fresh);
    // Nothing but the finished file is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(options.cacheDirectory), fs::directory_iterator()), 1);
}

TEST_F(AssetCacheTest, AFileOfOtherContentOrTheWrongShapeIsMadeAnew) {
    const RendererAssets fresh = GlRenderer::PrepareAssets(options);
    const std::string good = ReadAll(CacheFile());
    // Stops before the spoilers below, whose fixed offsets need a file of some length.
    ASSERT_GT(good.size(), 1000u);
    struct Case {
        const char* name;
        std::function<std::string(std::string)> spoil;
    };
    // The offsets follow the file's layout: format at 4, key length at 8, key from before 20, font
    // measures near the end. After a layout change a case could still pass while spoiling another
    // part than its name says.
    const Case cases[] = {
        {"empty", [](std::string) { return std::string(); }},
        {"cut in half", [](std::string s) { return s.substr(0, s.size() / 2); }},
        {"one byte short", [](std::string s) { return s.substr(0, s.size() - 1); }},
        {"one byte more", [](std::string s) { return s + '\0'; }},
        {"a flipped byte in the font", [](std::string s) { return Flip(s, s.size() - 40, 0x10); }},
        {"a flipped byte in the atlas", [](std::string s) { return Flip(s, s.size() / 3, 0x01); }},
        {"a flipped byte in the font's measures", [](std::string s) { return Flip(s, s.size() - 14, 0x01); }},
        {"another key", [](std::string s) { return Flip(s, 20, 0x01); }},
        {"a key of another length", [](std::string s) { return Flip(s, 8, 0x01); }},
        {"another format", [](std::string s) { return Flip(s, 4, 0x7f); }},
        {"not a cache at all", [](std::string s) { return std::string(s.size(), 'x'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the good bytes, so damage never adds up.
        WriteAll(CacheFile(), c.spoil(good));
        RendererAssets loaded;
        EXPECT_FALSE(AssetCache::Load(options, loaded));
        EXPECT_FALSE(loaded.ok);
    }
    // Over the last of them the next launch makes the assets again, and keeps them in its place.
    const RendererAssets remade = GlRenderer::PrepareAssets(options);
    ExpectSameAssets(remade, fresh);
    // Equal bytes require that making and writing the assets is deterministic; a time stamp or an
    // order that depends on threads would fail here.
    EXPECT_EQ(ReadAll(CacheFile()), good);

    // The same file is foreign to other content: a changed font, a picture added to the folder.
    std::string font = ReadAll(options.fontPath);
    // One bit changes and the length stays, so the key has to depend on the font's bytes.
    font.back() ^= 0x01;
    WriteAll(options.fontPath, font);
    RendererAssets loaded;
    EXPECT_FALSE(AssetCache::Load(options, loaded));
    font.back() ^= 0x01;
    WriteAll(options.fontPath, font);
    // The restored font has a newer write time, yet the cache must load again.
    EXPECT_TRUE(AssetCache::Load(options, loaded));
    RendererOptions withPictures = options;
    withPictures.contentDirectory = (_root / "content").string();
    const std::string before = AssetCache::Key(withPictures);
    fs::create_directories(_root / "content" / "sprites");
    WriteAll(_root / "content" / "sprites" / "Coin.png", "not looked at by the key");
    EXPECT_NE(AssetCache::Key(withPictures), before);
    // An empty key would also differ from `before`, so the inequality alone would not be enough.
    EXPECT_FALSE(AssetCache::Key(withPictures).empty());
}

TEST_F(AssetCacheTest, AFolderThatCannotBeWrittenMeansNoCache) {
    // A file where the folder should be: nothing can be made under it, whoever runs the test.
    WriteAll(_root / "blocked", "a file");
    options.cacheDirectory = (_root / "blocked" / "cache").string();
    const RendererAssets assets = GlRenderer::PrepareAssets(options);
    // Failing to store the cache must not count as failing to make the assets.
    EXPECT_TRUE(assets.ok) << assets.error;
    RendererAssets loaded;
    EXPECT_FALSE(AssetCache::Load(options, loaded));
    EXPECT_EQ(ReadAll(_root / "blocked"), "a file");
}

} // namespace
