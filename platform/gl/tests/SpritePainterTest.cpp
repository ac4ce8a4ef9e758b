/*
 * Measures painted pictures by the sum of their alpha, so a shape can be checked against the area
 * geometry gives it. The painter tests draw on a small canvas, finish it and compare coverage, or
 * one pixel's colour, with figures worked out by hand. The picture tests run the built-in painters
 * into one list and look the results up by name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/gl/BuiltinSprites.h"
#include "platform/gl/CharacterArt.h"
#include "platform/gl/SpritePainter.h"
#include "platform/gl/UiIcons.h"

using namespace platform;
using engine::Color;
using engine::Vector2;

namespace {

// Alpha is every fourth byte, from index 3. An opaque pixel adds 1 and a half-covered edge pixel
// about 0.5, so the sum is an area in pixels.
double Coverage(const SpriteImage& image) {
    double sum = 0;
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) sum += image.rgba[i] / 255.0;
    return sum;
}

TEST(SpritePainterTest, ShapesCoverTheirArea) {
    {
        SpritePainter p(64, 64);
        p.Circle(32, 32, 20, Color::White());
        // Radius 20 gives about 1257 pixels; the 2% allowance, about 25, is for the soft edge.
        EXPECT_NEAR(Coverage(p.Finish("c")), std::numbers::pi * 400, 0.02 * std::numbers::pi * 400);
    }
    {
        SpritePainter p(64, 64);
        p.RoundedRect(8, 8, 56, 40, 0, Color::White());
        // The sides lie on whole pixels, so no edge is blended and 48 x 32 = 1536 must hold to
        // within one pixel.
        EXPECT_NEAR(Coverage(p.Finish("r")), 48.0 * 32.0, 1.0);
    }
    {
        const Vector2 square[] = {{10, 10}, {50, 10}, {50, 30}, {10, 30}};
        SpritePainter p(64, 64);
        p.Polygon(square, 4, Color::White());
        EXPECT_NEAR(Coverage(p.Finish("q")), 40.0 * 20.0, 1.0);
    }
}

// The two triangles have opposite winding: an inside test that relied on one sign would leave one
// of them empty.
TEST(SpritePainterTest, TriangleCoversTheSameAreaWhicheverWayItsCornersRun) {
    SpritePainter a(64, 64), b(64, 64);
    a.Triangle({4, 4}, {60, 4}, {4, 60}, Color::White());
    b.Triangle({4, 4}, {4, 60}, {60, 4}, Color::White());
    double area = 56.0 * 56.0 / 2;
    EXPECT_NEAR(Coverage(a.Finish("a")), area, 0.02 * area);
    EXPECT_NEAR(Coverage(b.Finish("b")), area, 0.02 * area);
}

TEST(SpritePainterTest, HolesAndMasksRemoveCoverage) {
    SpritePainter p(64, 64);
    p.Fill(Color::White());
    SpritePainter hole(64, 64);
    hole.Circle(32, 32, 10, Color::White());
    p.CutOut(hole);
    p.Mask([](float x, float) { return x < 32 ? 1.0f : 0.0f; });
    // The hole is centred on the mask's edge, so half of it lies in the half that is kept: 2048 -
    // 157 = 1891.
    double expected = 64.0 * 32.0 - std::numbers::pi * 100 / 2;
    EXPECT_NEAR(Coverage(p.Finish("h")), expected, 0.02 * expected);
}

TEST(SpritePainterTest, CompositingKeepsStraightAlphaColours) {
    SpritePainter p(4, 4);
    p.Fill({1, 0, 0, 0.5f});
    // Radius 8 reaches past every corner of the 4 x 4 canvas, so the first pixel is wholly inside,
    // with no edge blending.
    p.Circle(2, 2, 8, {0, 0, 1, 0.5f});
    SpriteImage im = p.Finish("x");
    // Blue half over red half: a quarter red, half blue, three quarters covered.
    EXPECT_NEAR(im.rgba[3], 191, 2);
    // Straight alpha divides the colour by the coverage: red 0.25 / 0.75 is 85 and blue 0.5 / 0.75
    // is 170. Premultiplied values would be about 64 and 128.
    EXPECT_NEAR(im.rgba[0], 85, 2);
    EXPECT_NEAR(im.rgba[2], 170, 2);
}

TEST(BuiltinSpritesTest, EveryDocumentedPictureIsPaintedAndVisible) {
    std::vector<SpriteImage> images;
    PaintBuiltinSprites(images);
    PaintUiIcons(images);
    PaintCharacterArt(images);
    const char* names[] = {"White", "Circle", "SoftCircle", "Shadow", "Star", "Spark", "Cloud", "Door", "DoorLeaf", "Coin", "Crate",
                           "Cartoon_Sunset", "Cartoon_Sea", "Cartoon_Hills", "Cartoon_Night", "UI_Icon_MusicOn",
                           "UI_Icon_MusicOff", "UI_Icon_SoundOn", "UI_Icon_SoundOff", "UI_Icon_Settings", "UI_Icon_Close",
                           "UI_Icon_Left", "UI_Icon_Right", "UI_Icon_Play", "UI_Icon_Pause", "UI_Icon_Lock", "UI_Icon_Home",
                           "UI_Icon_Retry", "UI_Icon_Star", "UI_Icon_Gift", "UI_Icon_Video",
                           "Skin_Archer", "Skin_Mage", "Skin_Gladiator", "Skin_Pharaon", "Skin_Pirate", "Skin_Jack",
                           "Skin_Sparck", "Skin_Joker", "Character_Archer", "Character_Mage", "Character_Gladiator",
                           "Character_Pharaon", "Character_Pirate", "Character_Jack", "Character_Sparck", "Character_Joker"};
    for (const char* name : names) {
        auto it = std::find_if(images.begin(), images.end(), [&](const SpriteImage& i) { return i.name == name; });
        ASSERT_NE(it, images.end()) << name;
        EXPECT_EQ(it->rgba.size(), static_cast<std::size_t>(it->width * it->height * 4)) << name;
        // At least a tenth of the picture is painted: nothing came out blank.
        EXPECT_GT(Coverage(*it), 0.1 * it->width * it->height) << name;
    }
    // With every name found above, an equal count also rules out duplicates and pictures absent
    // from the list.
    EXPECT_EQ(images.size(), std::size(names));
}

TEST(BuiltinSpritesTest, CharacterPicturesTheContentGivesAreNotPainted) {
    std::vector<SpriteImage> given(2);
    // Only the names are filled in, so the match has to be made by name. Eight skins and eight
    // characters less these two leave fourteen.
    given[0].name = "Skin_Archer";
    given[1].name = "Character_Joker";
    std::vector<SpriteImage> painted;
    PaintCharacterArt(painted, given);
    for (const SpriteImage& image : painted) {
        EXPECT_NE(image.name, "Skin_Archer");
        EXPECT_NE(image.name, "Character_Joker");
    }
    // The fourteen others are still painted, the fallback for a content that lacks or breaks them.
    EXPECT_EQ(painted.size(), 14u);
    EXPECT_TRUE(std::any_of(painted.begin(), painted.end(), [](const SpriteImage& i) { return i.name == "Skin_Mage"; }));
}

} // namespace
