/*
 * Paints the built-in sprites from fixed pixel coordinates, with y growing downward, and appends
 * them to the caller's list. Each picture starts on its own SpritePainter, where later shapes
 * cover earlier ones, and Finish turns the canvas into a named SpriteImage. Mask cuts a whole
 * canvas at once, so parts with different outlines are painted on separate canvases, cut, and then
 * laid over one another with Draw. The order of the calls is therefore part of each picture.
 */
#include "BuiltinSprites.h"

#include <algorithm>
#include <cmath>

#include "SpritePainter.h"

namespace platform {
using engine::Color;
using engine::Vector2;

namespace {
constexpr Color Rgb(int r, int g, int b, float a = 1) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

// A wooden frame with a darker inner lip; the picture goes inside [inset, size - inset].
void Frame(SpritePainter& p, float inset) {
    float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
    p.RoundedRect(0, 0, w, h, 10, Rgb(120, 74, 42));
    p.RoundedRect(3, 3, w - 3, h - 3, 8, Rgb(170, 112, 64));
    // Reaches 3 pixels beyond the opening on each side, so a dark lip stays visible once the
    // picture is laid in: with an inset of 14 it starts at 11.
    p.RoundedRect(inset - 3, inset - 3, w - inset + 3, h - inset + 3, 4, Rgb(96, 58, 33));
}

// Picture shapes are painted freely and then cut to the frame's opening.
SpriteImage Framed(const char* name, void (*paint)(SpritePainter&)) {
    // The scene painters repeat this inset as plain numbers: the opening ends at 192 - 14 = 178
    // across and 144 - 14 = 130 down. Change one and the other must follow, or the skies no longer
    // match the opening.
    const float inset = 14;
    SpritePainter frame(192, 144);
    Frame(frame, inset);
    SpritePainter picture(192, 144);
    paint(picture);
    // Cuts the picture while it is still on its own canvas; a mask applied after Draw would take
    // the wooden frame away too.
    picture.Mask([&](float x, float y) {
        float w = static_cast<float>(picture.width()), h = static_cast<float>(picture.height());
        return (x >= inset && y >= inset && x <= w - inset && y <= h - inset) ? 1.0f : 0.0f;
    });
    frame.Draw(picture);
    // A soft inner shadow along the top edge of the opening.
    SpritePainter shade(192, 144);
    shade.VerticalGradient(inset, inset, 192 - inset, inset + 8, Rgb(40, 20, 10, 0.35f), Rgb(40, 20, 10, 0));
    frame.Draw(shade);
    return frame.Finish(name);
}

void PaintSunset(SpritePainter& p) {
    p.VerticalGradient(14, 14, 178, 130, Rgb(255, 140, 105), Rgb(255, 214, 140));
    p.Circle(120, 80, 24, Rgb(255, 246, 200));
    p.Triangle({6, 130}, {70, 56}, {130, 130}, Rgb(126, 84, 140));
    p.Triangle({60, 130}, {128, 70}, {186, 130}, Rgb(96, 64, 122));
    // The snow cap is the top 11 pixels of the left peak. Its corners at 60 and 80 lie within
    // about a pixel of the slopes, so moving the peak means moving the cap.
    p.Triangle({70, 56}, {80, 67}, {60, 67}, Rgb(245, 230, 245));
    p.VerticalGradient(14, 112, 178, 130, Rgb(70, 48, 100), Rgb(52, 36, 78));
}

void PaintSea(SpritePainter& p) {
    p.VerticalGradient(14, 14, 178, 86, Rgb(120, 196, 250), Rgb(200, 236, 255));
    p.Ellipse(52, 40, 22, 10, Rgb(255, 255, 255, 0.95f));
    p.Ellipse(70, 36, 16, 9, Rgb(255, 255, 255, 0.95f));
    p.Ellipse(140, 52, 18, 7, Rgb(255, 255, 255, 0.9f));
    p.VerticalGradient(14, 86, 178, 130, Rgb(40, 140, 200), Rgb(24, 90, 160));
    // Six dashes, 28 pixels apart, alternate between y 100 and 112. The last runs from 164 to 178
    // and so ends at the opening's right edge.
    for (int i = 0; i < 6; ++i)
        p.Line({24.0f + 28 * i, 100.0f + (i % 2) * 12}, {38.0f + 28 * i, 100.0f + (i % 2) * 12}, 3, Rgb(190, 230, 250, 0.8f));
    p.Triangle({78, 92}, {134, 92}, {124, 104}, Rgb(150, 82, 48));
    p.Triangle({88, 92}, {104, 40}, {104, 92}, Rgb(250, 250, 245));
    p.Triangle({108, 92}, {108, 50}, {128, 92}, Rgb(240, 90, 80));
    p.Line({106, 38}, {106, 93}, 3, Rgb(110, 70, 40));
}

void PaintHills(SpritePainter& p) {
    p.VerticalGradient(14, 14, 178, 130, Rgb(150, 214, 255), Rgb(226, 246, 255));
    p.Circle(150, 40, 14, Rgb(255, 220, 90));
    // Both hills are discs centred below the opening, so only their upper arcs show. Each one tops
    // out at y 80: 150 - 70 and 160 - 80.
    p.Circle(44, 150, 70, Rgb(120, 200, 100));
    p.Circle(150, 160, 80, Rgb(90, 176, 86));
    // The trunk goes over the hill and under the three crown discs that follow, which hide its
    // upper end.
    p.Line({60, 96}, {60, 74}, 6, Rgb(130, 86, 50));
    p.Circle(60, 64, 16, Rgb(60, 150, 70));
    p.Circle(52, 72, 11, Rgb(70, 164, 78));
    p.Circle(70, 70, 12, Rgb(54, 140, 64));
    p.Circle(122, 96, 4, Rgb(255, 120, 140));
    p.Circle(134, 104, 4, Rgb(255, 230, 110));
    p.Circle(110, 108, 4, Rgb(255, 255, 255));
}

void PaintNight(SpritePainter& p) {
    p.VerticalGradient(14, 14, 178, 130, Rgb(28, 34, 88), Rgb(70, 66, 140));
    const Vector2 stars[] = {{30, 30}, {60, 48}, {92, 26}, {150, 70}, {168, 30}, {40, 70}, {120, 44}};
    for (Vector2 s : stars) p.Circle(s.x, s.y, 1.8f, Rgb(255, 250, 220));
    p.Circle(140, 38, 16, Rgb(255, 244, 190));
    // Bites a crescent out of the moon by covering it with the sky's top colour. If that colour
    // changes in the gradient above, it must change here as well, or the disc shows up against the
    // sky.
    p.Circle(148, 32, 14, Rgb(28, 34, 88));
    // A little castle.
    p.RoundedRect(56, 84, 136, 130, 0, Rgb(44, 40, 80));
    p.RoundedRect(50, 66, 74, 130, 0, Rgb(52, 46, 92));
    p.RoundedRect(118, 66, 142, 130, 0, Rgb(52, 46, 92));
    p.Triangle({46, 68}, {62, 46}, {78, 68}, Rgb(200, 80, 90));
    p.Triangle({114, 68}, {130, 46}, {146, 68}, Rgb(200, 80, 90));
    p.RoundedRect(88, 100, 104, 130, 7, Rgb(255, 206, 110));
    p.RoundedRect(58, 80, 66, 90, 3, Rgb(255, 214, 120));
    p.RoundedRect(126, 80, 134, 90, 3, Rgb(255, 214, 120));
}

// Arch-topped shape: a half circle of `radius` centred at (64, 64) over a rectangle down to the bottom.
float ArchCoverage(float x, float y, float radius) {
    // The distance to the outline, negative inside. At y = 64 both formulas give |x - 64| -
    // radius, so the curve meets the straight sides without a step. Nothing limits the shape
    // downward; the canvas edge does that.
    float d = y >= 64 ? std::fabs(x - 64) - radius : std::sqrt((x - 64) * (x - 64) + (y - 64) * (y - 64)) - radius;
    // Spreads the edge over one pixel. With a radius of 52, x = 115.5 gives 1, x = 116 gives 0.5
    // and x = 116.5 gives 0.
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

SpriteImage Door() {
    SpritePainter p(128, 192);
    p.Fill(Rgb(150, 144, 150));
    // Stones: a few darker blocks break the plain grey.
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 3; ++col) {
            // Odd rows shift left by half a stone, so the joints do not line up: their blocks
            // start from -24, 24 and 72 instead of 0, 48 and 96.
            float x = static_cast<float>(col * 48 - (row % 2) * 24), y = static_cast<float>(row * 24);
            p.RoundedRect(x + 2, y + 2, x + 46, y + 22, 4, row % 3 == col ? Rgb(136, 130, 138) : Rgb(160, 154, 160));
        }
    p.Mask([](float x, float y) { return ArchCoverage(x, y, 64); });

    SpritePainter wood(128, 192);
    for (int i = 0; i < 4; ++i) {
        // Four planks of 26 pixels fill 12 to 116, which is exactly the 64 - 52 to 64 + 52 that
        // the mask below leaves.
        float x = 12 + 26.0f * static_cast<float>(i);
        wood.RoundedRect(x + 1, 0, x + 25, 192, 3, i % 2 ? Rgb(156, 100, 58) : Rgb(142, 90, 52));
        wood.Line({x + 8, 30.0f + 37 * i}, {x + 8, 44.0f + 37 * i}, 2, Rgb(118, 74, 42, 0.6f));
    }
    wood.RoundedRect(10, 72, 118, 82, 3, Rgb(78, 70, 76));
    wood.RoundedRect(10, 150, 118, 160, 3, Rgb(78, 70, 76));
    for (float y : {77.0f, 155.0f})
        for (float x : {22.0f, 48.0f, 80.0f, 106.0f}) wood.Circle(x, y, 2.5f, Rgb(150, 146, 150));
    wood.Circle(98, 118, 6, Rgb(232, 188, 80));
    wood.Circle(97, 117, 3, Rgb(255, 240, 170));
    wood.Mask([](float x, float y) { return ArchCoverage(x, y, 52); });
    SpritePainter shade(128, 192);
    shade.Fill(Rgb(60, 36, 20, 0.5f));
    // Multiplying one arch by the inverse of a smaller one leaves a ring, here between radius 51
    // and 55. The wood drawn afterwards reaches 52, so it hides the seam and leaves about 3 pixels
    // of shadow on the stone.
    shade.Mask([](float x, float y) { return ArchCoverage(x, y, 55) * (1 - ArchCoverage(x, y, 51)); });
    p.Draw(shade);
    p.Draw(wood);
    return p.Finish("Door");
}

// The leaf alone, for doorways whose stone arch is built into the wall: it swings about its edge
// and must not carry a second arch with it. Planks fill the picture up to its round top (radius
// 64 about (64, 64)), with a darker rim where it meets the frame.
SpriteImage DoorLeaf() {
    SpritePainter wood(128, 224);
    wood.Fill(Rgb(92, 56, 32));
    for (int i = 0; i < 4; ++i) {
        float x = 32.0f * static_cast<float>(i);
        // Each plank stops a pixel short of its 32-pixel share on both sides, so the dark fill
        // shows through as a 2-pixel gap between neighbours.
        wood.RoundedRect(x + 1, 0, x + 31, 224, 3, i % 2 ? Rgb(156, 100, 58) : Rgb(142, 90, 52));
        wood.Line({x + 10, 40.0f + 43 * i}, {x + 10, 56.0f + 43 * i}, 2, Rgb(118, 74, 42, 0.6f));
    }
    wood.RoundedRect(4, 86, 124, 97, 3, Rgb(78, 70, 76));
    wood.RoundedRect(4, 176, 124, 187, 3, Rgb(78, 70, 76));
    for (float y : {91.5f, 181.5f})
        for (float x : {14.0f, 44.0f, 84.0f, 114.0f}) wood.Circle(x, y, 2.8f, Rgb(150, 146, 150));
    wood.Circle(106, 140, 7, Rgb(232, 188, 80));
    wood.Circle(105, 139, 3.5f, Rgb(255, 240, 170));
    SpritePainter rim(128, 224);
    rim.Fill(Rgb(60, 36, 20, 0.55f));
    // Covers everything beyond radius 60; the final mask at 64 then trims it to a rim 4 pixels
    // wide. The rim has to be drawn before that mask, or it would fill the corners outside the
    // arch again.
    rim.Mask([](float x, float y) { return 1 - ArchCoverage(x, y, 60); });
    wood.Draw(rim);
    wood.Mask([](float x, float y) { return ArchCoverage(x, y, 64); });
    return wood.Finish("DoorLeaf");
}

SpriteImage Star() {
    SpritePainter p(64, 64);
    const float cx = 32, cy = 33, outer = 30, inner = 13;
    Vector2 pts[10];
    for (int i = 0; i < 10; ++i) {
        // Starts at -pi/2, which is straight up, and turns 36 degrees a step. Even points take the
        // outer radius and odd ones the inner, so point 0 lands at (32, 3).
        float a = -1.5707963f + 3.14159265f * static_cast<float>(i) / 5.0f;
        float r = i % 2 ? inner : outer;
        pts[i] = {cx + r * std::cos(a), cy + r * std::sin(a)};
    }
    p.Polygon(pts, 10, Color::White());
    return p.Finish("Star");
}

SpriteImage Cloud() {
    SpritePainter p(256, 128);
    const Color c{1, 1, 1, 1};
    // The four shapes share one opaque colour, so they merge into a single outline.
    p.Ellipse(128, 84, 100, 30, c);
    p.Circle(90, 70, 34, c);
    p.Circle(138, 56, 44, c);
    p.Circle(184, 76, 28, c);
    return p.Finish("Cloud");
}

SpriteImage Coin() {
    SpritePainter p(64, 64);
    p.Circle(32, 32, 30, Rgb(214, 150, 30));
    // The face sits one pixel higher than the rim disc, which makes the rim look thicker below: 2
    // pixels show at the top (y 2 to 4) and 4 at the bottom (58 to 62).
    p.Circle(32, 31, 27, Rgb(255, 204, 60));
    p.Circle(32, 31, 20, Rgb(240, 176, 40));
    p.Circle(32, 30, 18, Rgb(255, 214, 80));
    p.Ellipse(24, 20, 8, 5, Rgb(255, 250, 210, 0.8f));
    return p.Finish("Coin");
}

// A wooden crate face: planks inside a frame with a cross brace. Tinted by the mesh's base colour.
SpriteImage Crate() {
    SpritePainter p(128, 128);
    p.Fill(Rgb(206, 150, 92));
    for (int i = 0; i < 4; ++i) {
        float y = 12 + 26.0f * static_cast<float>(i);
        p.RoundedRect(12, y + 1, 116, y + 25, 2, i % 2 ? Rgb(214, 160, 100) : Rgb(196, 140, 84));
    }
    p.Line({22, 106}, {106, 22}, 16, Rgb(176, 120, 68));
    // A narrower line over the same path leaves 3 pixels of the darker one on each side as an
    // outline.
    p.Line({22, 106}, {106, 22}, 10, Rgb(220, 168, 108));
    p.RoundedRect(0, 0, 128, 12, 0, Rgb(150, 98, 54));
    p.RoundedRect(0, 116, 128, 128, 0, Rgb(150, 98, 54));
    p.RoundedRect(0, 0, 12, 128, 0, Rgb(150, 98, 54));
    p.RoundedRect(116, 0, 128, 128, 0, Rgb(150, 98, 54));
    for (float x : {6.0f, 122.0f})
        for (float y : {6.0f, 122.0f}) p.Circle(x, y, 3, Rgb(110, 104, 100));
    return p.Finish("Crate");
}

} // namespace

void PaintBuiltinSprites(std::vector<SpriteImage>& out) {
    {
        SpritePainter p(8, 8);
        p.Fill(Color::White());
        out.push_back(p.Finish("White"));
    }
    {
        SpritePainter p(64, 64);
        p.Circle(32, 32, 30, Color::White());
        out.push_back(p.Finish("Circle"));
    }
    {
        SpritePainter p(64, 64);
        // Both ends are white and differ only in alpha, so the glow fades out without turning
        // grey.
        p.RadialGradient(32, 32, 32, {1, 1, 1, 1}, {1, 1, 1, 0});
        out.push_back(p.Finish("SoftCircle"));
    }
    {
        SpritePainter p(128, 128);
        p.RadialGradient(64, 64, 64, {0.05f, 0.04f, 0.08f, 0.7f}, {0.05f, 0.04f, 0.08f, 0});
        out.push_back(p.Finish("Shadow"));
    }
    {
        SpritePainter p(32, 32);
        p.RadialGradient(16, 16, 16, {1, 1, 1, 1}, {1, 1, 1, 0});
        // A solid core on top of the glow keeps the middle fully opaque out to radius 5.
        p.Circle(16, 16, 5, Color::White());
        out.push_back(p.Finish("Spark"));
    }
    out.push_back(Star());
    out.push_back(Cloud());
    out.push_back(Door());
    out.push_back(DoorLeaf());
    out.push_back(Coin());
    out.push_back(Crate());
    out.push_back(Framed("Cartoon_Sunset", PaintSunset));
    out.push_back(Framed("Cartoon_Sea", PaintSea));
    out.push_back(Framed("Cartoon_Hills", PaintHills));
    out.push_back(Framed("Cartoon_Night", PaintNight));
}

} // namespace platform
