/*
 * Small PNG, JSON and text files are written to a temporary folder, loaded through GlSpriteAtlas,
 * and the resulting pictures and logged messages are checked. The fixture gives each test an empty
 * folder and collects log messages in `warnings` for as long as the test runs.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <stb_image_write.h>

#include "engine/log/Log.h"
#include "platform/gl/GlSpriteAtlas.h"

using namespace platform;

namespace {

class SpriteAtlasFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder;
        // clearing it first removes leftovers from an earlier process with the same id.
        dir = std::filesystem::temp_directory_path() / ("quorvane-atlas-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The level is ignored, so a message of any severity counts in the tests. The sink holds
        // `this` and has to be replaced in TearDown before the fixture is destroyed.
        engine::Log::SetSink([this](engine::LogLevel, std::string_view m) { warnings.emplace_back(m); });
    }
    void TearDown() override {
        engine::Log::SetSink({});
        std::filesystem::remove_all(dir);
    }
    // A 4 x 2 texture: the left half red, the right half green.
    void WriteTexture(const std::string& name) const {
        std::vector<unsigned char> px(4 * 2 * 4);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                unsigned char* p = &px[static_cast<std::size_t>((y * 4 + x) * 4)];
                p[0] = x < 2 ? 255 : 0;
                p[1] = x < 2 ? 0 : 255;
                p[2] = 0;
                p[3] = 255;
            }
        // The last argument is the bytes per row: 4 pixels of 4 bytes.
        stbi_write_png((dir / name).string().c_str(), 4, 2, 4, px.data(), 16);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // loader opens it.
    void Write(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }

    std::filesystem::path dir;
    std::vector<std::string> warnings;
};

TEST_F(SpriteAtlasFilesTest, TexturedAtlasesAreCutIntoTheirSprites) {
    WriteTexture("ui.png");
    // Rectangles are x, y, width, height from the top left: Green takes two pixels of the lower
    // row, hence 2 x 1.
    Write("ui.json", R"({"name": "ui", "texture": "ui.png", "sprites": {"Red": [0, 0, 2, 2], "Green": [2, 1, 2, 1]}})");
    // Names only: the front end paints those itself, nothing to load.
    Write("names.json", R"({"name": "names", "sprites": ["UI_Icon_MusicOn"]})");
    std::vector<SpriteImage> out;
    GlSpriteAtlas::LoadAtlasDirectory(dir.string(), out);
    ASSERT_EQ(out.size(), 2u);
    // Looked up by name, so the order in which sprites come out does not matter.
    auto find = [&](const std::string& n) { return *std::find_if(out.begin(), out.end(), [&](auto& i) { return i.name == n; }); };
    SpriteImage red = find("Red"), green = find("Green");
    EXPECT_EQ(red.width, 2);
    EXPECT_EQ(red.height, 2);
    EXPECT_EQ(red.rgba[0], 255);
    EXPECT_EQ(red.rgba[1], 0);
    EXPECT_EQ(green.width, 2);
    EXPECT_EQ(green.height, 1);
    EXPECT_EQ(green.rgba[0], 0);
    EXPECT_EQ(green.rgba[1], 255);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(SpriteAtlasFilesTest, FaultyFilesAndRectsAreSkippedWithAWarning) {
    WriteTexture("ui.png");
    Write("a-broken.json", "{ not json");
    Write("b-missing.json", R"({"texture": "nowhere.png", "sprites": {"X": [0, 0, 1, 1]}})");
    // "Outside" would end at x 3 + 2 = 5 on a texture 4 wide, and "Short" lacks its height. "Fine"
    // shares their file to show that a bad rectangle does not take its neighbours with it.
    Write("c-rects.json", R"({"texture": "ui.png", "sprites": {"Outside": [3, 0, 2, 2], "Short": [0, 0, 1], "Fine": [0, 0, 1, 1]}})");
    std::vector<SpriteImage> out;
    GlSpriteAtlas::LoadAtlasDirectory(dir.string(), out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].name, "Fine");
    // One for the malformed JSON, one for the absent texture and one for each of the two bad
    // rectangles.
    EXPECT_EQ(warnings.size(), 4u);
}

TEST_F(SpriteAtlasFilesTest, LoosePicturesAreNamedByTheirFiles) {
    WriteTexture("Door.png");
    Write("notes.txt", "not a picture");
    Write("Broken.png", "not a png either");
    std::vector<SpriteImage> out;
    GlSpriteAtlas::LoadDirectory(dir.string(), out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].name, "Door");
    EXPECT_EQ(out[0].width, 4);
    // The unreadable PNG is reported, while the text file is passed over in silence.
    EXPECT_EQ(warnings.size(), 1u);
    out.clear();
    GlSpriteAtlas::LoadDirectory((dir / "absent").string(), out);
    EXPECT_TRUE(out.empty());
}

} // namespace
