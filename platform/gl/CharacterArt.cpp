/*
 * Paints a skin texture and a shop portrait for each character, from fixed pixel coordinates with
 * y growing downward. Skins start from a white fill and add bands and patterns, many of them
 * spaced to repeat evenly across the picture. Portraits are layered from back to front: Shoulders,
 * usually Face, then hair, hats and other details, with a separate canvas for a layer that needs
 * its own mask. PaintCharacterArt ties them together through a table of names and painters, and
 * runs just the painters whose names the content does not already have.
 */
#include "CharacterArt.h"

#include <algorithm>
#include <cmath>

#include "SpritePainter.h"

namespace platform {
using engine::Color;
using engine::Vector2;

namespace {
constexpr Color Rgb(int r, int g, int b, float a = 1) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }
constexpr float kPi = 3.14159265f;

// Skins are multiplied by the mesh's own colour, so they are drawn in white and shades: white keeps
// the authored colour, greys darken it, and colours tint it. The top of the picture goes to the top
// of the mesh; across, a quarter of the way in faces the camera (the front of a figure facing -z).
constexpr int kSkin = 128;
const Color kKeep = Color::White();

// Spans the full width, so on the figure the band goes all the way round.
void Band(SpritePainter& p, float y0, float y1, Color c) { p.RoundedRect(0, y0, kSkin, y1, 0, c); }

SpriteImage SkinArcher() {
    SpritePainter p(kSkin, kSkin);
    p.Fill(kKeep);
    Band(p, 66, 76, Rgb(110, 78, 50));          // belt
    // Centred on x = 32, a quarter of 128, which is the front of the figure. Front details on
    // other skins use the same centre.
    p.RoundedRect(26, 64, 38, 78, 2, Rgb(255, 220, 120));  // buckle, at the front
    Band(p, 0, 8, Rgb(220, 235, 200));          // hood shadow at the neck
    // Sixteen stitches at 8 pixels make up the full 128, so the rhythm carries on where the
    // picture's left and right edges meet.
    for (int i = 0; i < 16; ++i) p.Line({8.0f * i, 110}, {8.0f * i + 4, 118}, 2, Rgb(200, 220, 190));  // hem stitching
    return p.Finish("Skin_Archer");
}

SpriteImage SkinGladiator() {
    SpritePainter p(kSkin, kSkin);
    p.Fill(kKeep);
    // A pleated skirt below the belt, a studded belt, a leather strap across the chest.
    for (int i = 0; i < 16; ++i) p.RoundedRect(8.0f * i, 78, 8.0f * i + 4, 128, 0, Rgb(200, 190, 190));
    Band(p, 66, 78, Rgb(120, 80, 50));
    // Studs sit at the middle of each 8-pixel step and at the belt's mid-height, (66 + 78) / 2 =
    // 72. They must follow the belt, which would otherwise cover them.
    for (int i = 0; i < 16; ++i) p.Circle(8.0f * i + 4, 72, 2.2f, Rgb(255, 230, 150));
    Band(p, 28, 36, Rgb(150, 100, 70));
    return p.Finish("Skin_Gladiator");
}

SpriteImage SkinJack() {
    SpritePainter p(kSkin, kSkin);
    p.Fill(kKeep);
    // Pumpkin ribs: soft darker grooves round the ball.
    for (int i = 0; i < 8; ++i) {
        float x = 16.0f * i;
        // A half-height of 70 about y = 64 puts the tips outside the picture, so the grooves
        // narrow towards top and bottom but still reach both edges.
        p.Ellipse(x, 64, 4, 70, Rgb(205, 160, 130, 0.8f));
        p.Ellipse(x, 64, 1.5f, 66, Rgb(170, 120, 100, 0.8f));
    }
    return p.Finish("Skin_Jack");
}

SpriteImage SkinJoker() {
    SpritePainter p(kSkin, kSkin);
    p.Fill(kKeep);
    // Harlequin diamonds in the motley's purple and green.
    const Color a = Rgb(128, 61, 194), b = Rgb(51, 168, 97);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 8; ++col) {
            // Diamonds 16 wide and 32 high touch at their tips and fill the picture exactly: 8
            // columns and 4 rows. The white left between them keeps the mesh's colour. With an
            // even number of columns, the two colours also alternate across the side edges.
            float cx = 8 + 16.0f * col, cy = 16 + 32.0f * row;
            const Vector2 d[] = {{cx, cy - 16}, {cx + 8, cy}, {cx, cy + 16}, {cx - 8, cy}};
            p.Polygon(d, 4, (row + col) % 2 ? a : b);
        }
    // Covers the tips where the second and third rows meet, at y = 64.
    Band(p, 60, 68, Rgb(247, 199, 51));
    return p.Finish("Skin_Joker");
}

SpriteImage SkinMage() {
    SpritePainter p(kSkin, kSkin);
    p.Fill(kKeep);
    // Stars on the robe and a golden hem.
    const Vector2 stars[] = {{20, 30}, {60, 50}, {100, 24}, {36, 80}, {84, 74}, {118, 60}, {8, 64}, {70, 16}};
    for (Vector2 s : stars) {
        Vector2 pts[10];
        for (int i = 0; i < 10; ++i) {
            float ang = -kPi / 2 + kPi * static_cast<float>(i) / 5.0f, r = i % 2 ? 2.5f : 6.0f;
            pts[i] = {s.x + r * std::cos(ang), s.y + r * std::sin(ang)};
        }
        p.Polygon(pts, 10, Rgb(255, 240, 170));
    }
    Band(p, 108, 118, Rgb(255, 220, 120));
    Band(p, 118, 128, Rgb(190, 200, 240));
    return p.Finish("Skin_Mage");
}

SpriteImage SkinPharaon() {
    SpritePainter p(kSkin, kSkin);
    p.Fill(kKeep);
    // The striped royal headdress: blue and gold all the way down.
    for (int i = 0; i < 8; ++i) Band(p, 16.0f * i, 16.0f * i + 8, Rgb(60, 96, 210));
    for (int i = 0; i < 8; ++i) Band(p, 16.0f * i + 8, 16.0f * i + 16, Rgb(250, 206, 70));
    return p.Finish("Skin_Pharaon");
}

SpriteImage SkinPirate() {
    SpritePainter p(kSkin, kSkin);
    p.Fill(kKeep);
    // A sash, a wide black belt with a gold buckle, and a lighter waistcoat edge at the front.
    p.RoundedRect(22, 0, 28, 66, 0, Rgb(255, 235, 225));
    p.RoundedRect(36, 0, 42, 66, 0, Rgb(255, 235, 225));
    Band(p, 66, 80, Rgb(60, 50, 50));
    p.RoundedRect(24, 64, 40, 82, 3, Rgb(255, 215, 90));
    // Repainting the inside in the belt's colour turns the gold plate into a ring 4 pixels wide.
    p.RoundedRect(28, 68, 36, 78, 2, Rgb(60, 50, 50));
    return p.Finish("Skin_Pirate");
}

SpriteImage SkinSparck() {
    SpritePainter p(kSkin, kSkin);
    p.Fill(kKeep);
    // A bolt across the chest: darker round it, so that the suit's own colour reads as the flash.
    Band(p, 44, 84, Rgb(150, 170, 200));
    for (int i = 0; i < 8; ++i) {
        float x = 16.0f * i;
        // One tooth of the zigzag. Its left and right sides both run from y 60 to 70, so each
        // tooth joins the next and the eight form an unbroken line across 128 pixels.
        const Vector2 zig[] = {{x, 60}, {x + 8, 50}, {x + 16, 60}, {x + 16, 70}, {x + 8, 60}, {x, 70}};
        p.Polygon(zig, 6, kKeep);
    }
    return p.Finish("Skin_Sparck");
}

// Portraits for the shop: head and shoulders, in the figures' own colours.
constexpr int kPortrait = 256;
const Color kSkinTone = Rgb(245, 199, 158), kEye = Rgb(31, 26, 31), kCheek = Rgb(242, 153, 148, 0.8f);

void Shoulders(SpritePainter& p, Color body) {
    // Runs to 270, past the picture's 256, so the body is cut off by the lower edge instead of
    // ending above it.
    p.RoundedRect(52, 176, 204, 270, 60, body);
    // The neckline is the body's colour at 85 percent, opaque whatever alpha came in; a green of
    // 158 becomes about 134.
    p.Ellipse(128, 186, 52, 16, Color{body.r * 0.85f, body.g * 0.85f, body.b * 0.85f, 1});
}

// Goes over the shoulders, since the head reaches down to y 190 and the body starts at 176.
// Anything worn on the face or in front of it has to be drawn after this call.
void Face(SpritePainter& p, Color skin = kSkinTone, bool cheeks = true) {
    p.Circle(128, 128, 62, skin);
    p.Ellipse(108, 132, 7, 10, kEye);
    p.Ellipse(148, 132, 7, 10, kEye);
    p.Circle(105, 128, 2.5f, Color::White());
    p.Circle(145, 128, 2.5f, Color::White());
    if (cheeks) {
        p.Ellipse(92, 152, 10, 6, kCheek);
        p.Ellipse(164, 152, 10, 6, kCheek);
    }
    // The angles run from 0.35 to 2.8 radians through pi/2, which points down here, so the arc
    // curves as a smile.
    p.Arc(128, 150, 14, 0.35f, 2.8f, 4, Rgb(150, 80, 70));
}

SpriteImage PortraitArcher() {
    SpritePainter p(kPortrait, kPortrait);
    Shoulders(p, Rgb(69, 158, 76));
    Face(p);
    const Color hood = Rgb(41, 112, 51);
    p.Triangle({60, 118}, {128, 10}, {196, 118}, hood);
    p.Ellipse(128, 104, 70, 20, Rgb(52, 130, 62));
    p.Ellipse(182, 70, 26, 9, Rgb(230, 69, 51));
    return p.Finish("Character_Archer");
}

SpriteImage PortraitMage() {
    SpritePainter p(kPortrait, kPortrait);
    Shoulders(p, Rgb(66, 102, 219));
    Face(p);
    p.Triangle({92, 160}, {164, 160}, {128, 238}, Rgb(247, 245, 240));
    // Hides the mouth that Face drew: its arc lies at about y 155 to 164, within this ellipse's
    // 150 to 170.
    p.Ellipse(128, 160, 30, 10, Rgb(247, 245, 240));
    p.Ellipse(128, 92, 92, 18, Rgb(46, 76, 184));
    p.Triangle({72, 92}, {140, 0}, {184, 92}, Rgb(56, 92, 209));
    p.Circle(124, 56, 8, Rgb(247, 199, 51));
    p.Circle(148, 74, 5, Rgb(247, 199, 51));
    return p.Finish("Character_Mage");
}

SpriteImage PortraitGladiator() {
    SpritePainter p(kPortrait, kPortrait);
    Shoulders(p, Rgb(209, 54, 56));
    // The shoulder plates come before Face so that the head overlaps them.
    p.Circle(74, 186, 26, Rgb(204, 209, 219));
    p.Circle(182, 186, 26, Rgb(204, 209, 219));
    Face(p);
    const Color steel = Rgb(204, 209, 219);
    SpritePainter helmet(kPortrait, kPortrait);
    helmet.Circle(128, 124, 70, steel);
    // The dome needs its own canvas, because this cut at y 116 would remove the face and shoulders
    // if applied to the portrait itself. The side guards start at 110 and so overlap the cut edge.
    helmet.Mask([](float, float y) { return y < 116 ? 1.0f : 0.0f; });
    p.Draw(helmet);
    p.RoundedRect(62, 110, 84, 170, 8, steel);
    p.RoundedRect(172, 110, 194, 170, 8, steel);
    p.RoundedRect(122, 100, 134, 150, 4, Rgb(140, 145, 158));
    p.Ellipse(128, 52, 16, 40, Rgb(209, 54, 56));
    return p.Finish("Character_Gladiator");
}

SpriteImage PortraitPharaon() {
    SpritePainter p(kPortrait, kPortrait);
    Shoulders(p, Rgb(245, 235, 204));
    const Color blue = Rgb(60, 96, 210), gold = Rgb(250, 206, 70);
    // The headdress falls behind the face to the shoulders, striped.
    SpritePainter nemes(kPortrait, kPortrait);
    const Vector2 cloth[] = {{52, 210}, {70, 70}, {186, 70}, {204, 210}};
    nemes.Polygon(cloth, 4, gold);
    for (int i = 0; i < 10; ++i) nemes.RoundedRect(0, 70 + 14.0f * i, kPortrait, 77 + 14.0f * i, 0, blue);
    // Cut the stripes to the cloth's outline (its sides run from 58 to 76 pixels off the middle).
    nemes.Mask([](float x, float y) {
        // Half the cloth's width at this height: 58 at y = 70, 67 at y = 140 and 76 at y = 210.
        // These follow the corners of the polygon above, so the two must be changed together.
        float half = 58 + (y - 70) * (18.0f / 140.0f);
        return (y > 70 && y < 210) ? std::clamp(half - std::fabs(x - 128) + 0.5f, 0.0f, 1.0f) : 0.0f;
    });
    p.Draw(nemes);
    // Like the cloth, this gold disc comes before Face and shows only around the head; the brow
    // band after it crosses the forehead.
    p.Circle(128, 84, 60, gold);
    Face(p, Rgb(212, 153, 102), false);
    p.RoundedRect(68, 70, 188, 86, 6, gold);
    p.Circle(128, 64, 9, Rgb(51, 84, 204));
    p.RoundedRect(120, 184, 136, 226, 5, Rgb(51, 41, 76));
    return p.Finish("Character_Pharaon");
}

SpriteImage PortraitPirate() {
    SpritePainter p(kPortrait, kPortrait);
    Shoulders(p, Rgb(140, 36, 46));
    p.Triangle({104, 176}, {152, 176}, {128, 220}, Rgb(247, 245, 240));
    Face(p);
    p.Ellipse(128, 176, 44, 22, Rgb(31, 26, 31));
    // The patch covers the whole right-hand eye, highlight included. The strap passes x = 148 at
    // about y 127, so it appears to hold the patch.
    p.Circle(148, 132, 14, Rgb(31, 26, 31));
    p.Line({80, 110}, {186, 136}, 5, Rgb(31, 26, 31));
    const Color hat = Rgb(33, 33, 43);
    p.Ellipse(128, 86, 92, 22, hat);
    p.Ellipse(128, 66, 56, 34, hat);
    p.Triangle({28, 60}, {60, 90}, {70, 70}, hat);
    p.Triangle({228, 60}, {196, 90}, {186, 70}, hat);
    p.Circle(128, 62, 11, Rgb(247, 245, 240));
    // Two dots in the hat's colour read as eye holes in the pale badge.
    p.Circle(124, 60, 2.5f, hat);
    p.Circle(132, 60, 2.5f, hat);
    return p.Finish("Character_Pirate");
}

SpriteImage PortraitJack() {
    SpritePainter p(kPortrait, kPortrait);
    Shoulders(p, Rgb(64, 56, 92));
    p.Ellipse(128, 182, 56, 14, Rgb(115, 89, 166));
    const Color orange = Rgb(242, 140, 36);
    // This head is a pumpkin, so Face is not used; the eyes and mouth are cut-outs in a glowing
    // colour.
    p.Ellipse(128, 118, 76, 66, orange);
    for (float x : {88.0f, 128.0f, 168.0f}) p.Ellipse(x, 118, 18, 62, Rgb(230, 120, 30));
    p.Ellipse(128, 118, 22, 64, Rgb(246, 150, 44));
    const Color glow = Rgb(255, 200, 70);
    p.Triangle({90, 116}, {112, 116}, {101, 94}, glow);
    p.Triangle({144, 116}, {166, 116}, {155, 94}, glow);
    // The lower edge rises to y 152 at x 146 and 110, between points at 160 and 164, which gives
    // the mouth its jagged look.
    const Vector2 mouth[] = {{84, 140}, {172, 140}, {160, 160}, {146, 152}, {128, 164}, {110, 152}, {96, 160}};
    p.Polygon(mouth, 7, glow);
    p.RoundedRect(120, 38, 136, 62, 5, Rgb(76, 140, 56));
    p.Ellipse(150, 46, 16, 8, Rgb(97, 173, 71));
    return p.Finish("Character_Jack");
}

SpriteImage PortraitSparck() {
    SpritePainter p(kPortrait, kPortrait);
    Shoulders(p, Rgb(51, 120, 219));
    const Vector2 bolt[] = {{136, 184}, {112, 216}, {128, 216}, {116, 248}, {148, 206}, {132, 206}, {144, 184}};
    p.Polygon(bolt, 7, Rgb(255, 224, 38));
    const Color hair = Rgb(255, 224, 38);
    for (int i = 0; i < 7; ++i) {
        // Fans seven spikes from 0.9 pi to 2.1 pi. The middle one, i = 3, has the angle 1.5 pi and
        // points straight up, with its tip at (128, 20).
        float a = kPi * (0.9f + 1.2f * static_cast<float>(i) / 6.0f);
        Vector2 tip{128 + 100 * std::cos(a), 120 + 100 * std::sin(a)};
        // The roots lie 50 pixels out, 0.3 radians to each side of the tip, so the hair disc of
        // radius 62 drawn next hides them.
        Vector2 l{128 + 50 * std::cos(a - 0.3f), 120 + 50 * std::sin(a - 0.3f)};
        Vector2 r{128 + 50 * std::cos(a + 0.3f), 120 + 50 * std::sin(a + 0.3f)};
        p.Triangle(l, tip, r, hair);
    }
    p.Circle(128, 112, 62, hair);
    Face(p);
    SpritePainter fringe(kPortrait, kPortrait);
    fringe.Circle(128, 100, 64, hair);
    // Keeps the hair above y 104, so it covers the forehead and stays clear of the eyes, which
    // start at 122.
    fringe.Mask([](float, float y) { return y < 104 ? 1.0f : 0.0f; });
    p.Draw(fringe);
    return p.Finish("Character_Sparck");
}

SpriteImage PortraitJoker() {
    SpritePainter p(kPortrait, kPortrait);
    Shoulders(p, Rgb(128, 61, 194));
    // Nine discs 15 pixels apart, from x 68 to 188, centred on 128. With a radius of 14 they
    // overlap into a ruff, and Face then covers its middle.
    for (int i = 0; i < 9; ++i) p.Circle(68 + 15.0f * static_cast<float>(i), 184, 14, Rgb(247, 245, 240));
    Face(p, Rgb(250, 242, 235));
    p.Circle(128, 142, 10, Rgb(230, 38, 46));
    p.Arc(128, 152, 22, 0.3f, 2.85f, 6, Rgb(191, 41, 51));
    const Color purple = Rgb(128, 61, 194), green = Rgb(51, 168, 97), gold = Rgb(247, 199, 51);
    p.Triangle({66, 92}, {20, 30}, {106, 80}, purple);
    p.Triangle({190, 92}, {236, 30}, {150, 80}, purple);
    p.Triangle({92, 86}, {128, 8}, {164, 86}, green);
    // The band follows the three hat points so that it hides their lower edges.
    p.Ellipse(128, 90, 68, 14, gold);
    for (Vector2 b : {Vector2{20, 30}, Vector2{236, 30}, Vector2{128, 10}}) p.Circle(b.x, b.y, 11, gold);
    return p.Finish("Character_Joker");
}

} // namespace

void PaintCharacterArt(std::vector<SpriteImage>& out, const std::vector<SpriteImage>& present) {
    // Each name here must equal the one its painter passes to Finish: the check below uses this
    // name, while the finished picture carries the other. Holding function pointers means nothing
    // is painted until the check has passed.
    static constexpr struct {
        const char* name;
        SpriteImage (*paint)();
    } kPictures[] = {
        {"Skin_Archer", SkinArcher},           {"Skin_Mage", SkinMage},
        {"Skin_Gladiator", SkinGladiator},     {"Skin_Pharaon", SkinPharaon},
        {"Skin_Pirate", SkinPirate},           {"Skin_Jack", SkinJack},
        {"Skin_Sparck", SkinSparck},           {"Skin_Joker", SkinJoker},
        {"Character_Archer", PortraitArcher},  {"Character_Mage", PortraitMage},
        {"Character_Gladiator", PortraitGladiator}, {"Character_Pharaon", PortraitPharaon},
        {"Character_Pirate", PortraitPirate},  {"Character_Jack", PortraitJack},
        {"Character_Sparck", PortraitSparck},  {"Character_Joker", PortraitJoker},
    };
    for (const auto& picture : kPictures) {
        // Looks only at `present`, not at `out`, so calling again with the same list would append
        // the same pictures twice. With an empty `present` all of them are painted.
        const bool given = std::any_of(present.begin(), present.end(),
                                       [&](const SpriteImage& image) { return image.name == picture.name; });
        if (!given) out.push_back(picture.paint());
    }
}

} // namespace platform
