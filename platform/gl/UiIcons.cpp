/*
 * Paints the interface's icons as white shapes on square pictures and appends them to the caller's
 * list. PaintUiIcons hands Icon a name and a paint function; Icon runs it on a fresh painter and
 * returns the finished image. Shapes act in call order, so holes and gaps are cut after the shape
 * they go through and before anything that must survive them.
 */
#include "UiIcons.h"

#include <cmath>

#include "SpritePainter.h"

namespace platform {
using engine::Color;
using engine::Vector2;

namespace {
// The coordinates below are plain pixels laid out for this size; changing it alone would not scale
// the drawings.
constexpr int kSize = 128;
constexpr float kPi = 3.14159265f;
const Color kWhite = Color::White();

void Note(SpritePainter& p) {
    // Two beamed eighth notes.
    p.Ellipse(42, 92, 16, 12, kWhite);
    p.Ellipse(90, 82, 16, 12, kWhite);
    p.Line({55, 90}, {55, 30}, 8, kWhite);
    p.Line({103, 80}, {103, 20}, 8, kWhite);
    // The beam spans x 51 to 107, the outer edges of the two stems: 55 - 4 and 103 + 4.
    const Vector2 beam[] = {{51, 26}, {107, 14}, {107, 30}, {51, 42}};
    p.Polygon(beam, 4, kWhite);
}

void Speaker(SpritePainter& p) {
    p.RoundedRect(14, 48, 40, 80, 4, kWhite);
    const Vector2 cone[] = {{34, 50}, {66, 22}, {66, 106}, {34, 78}};
    p.Polygon(cone, 4, kWhite);
}

// Call it after the picture it crosses. The gap is cut first, or it would wipe out the line: 26
// wide against 10 leaves 8 clear pixels on each side.
void Slash(SpritePainter& p) {
    p.EraseLine({18, 18}, {110, 110}, 26);
    p.Line({20, 20}, {108, 108}, 10, kWhite);
}

void Gear(SpritePainter& p) {
    for (int i = 0; i < 8; ++i) {
        // Eight teeth, 45 degrees apart. They start at radius 30, inside the disc of radius 38, so
        // their inner ends disappear under it.
        float a = kPi * static_cast<float>(i) / 4.0f;
        p.Line({64 + 30 * std::cos(a), 64 + 30 * std::sin(a)}, {64 + 50 * std::cos(a), 64 + 50 * std::sin(a)}, 18, kWhite);
    }
    p.Circle(64, 64, 38, kWhite);
    // Cut last, because the disc would fill the hole.
    p.Erase(64, 64, 16);
}

void Star(SpritePainter& p) {
    Vector2 pts[10];
    for (int i = 0; i < 10; ++i) {
        // Starts straight up, as y grows downwards, and steps 36 degrees, alternating outer radius
        // 56 and inner 24. Point 0 lands at (64, 12); the lowest points reach only about y 113,
        // which is why the centre sits at 68 and not 64.
        float a = -kPi / 2 + kPi * static_cast<float>(i) / 5.0f;
        float r = i % 2 ? 24.0f : 56.0f;
        pts[i] = {64 + r * std::cos(a), 68 + r * std::sin(a)};
    }
    p.Polygon(pts, 10, kWhite);
}

template <class F>
SpriteImage Icon(const char* name, F paint) {
    SpritePainter p(kSize, kSize);
    paint(p);
    return p.Finish(name);
}
} // namespace

void PaintUiIcons(std::vector<SpriteImage>& out) {
    out.push_back(Icon("UI_Icon_MusicOn", [](SpritePainter& p) { Note(p); }));
    out.push_back(Icon("UI_Icon_MusicOff", [](SpritePainter& p) {
        Note(p);
        Slash(p);
    }));
    out.push_back(Icon("UI_Icon_SoundOn", [](SpritePainter& p) {
        Speaker(p);
        // Both waves are centred on the mouth of the cone at x 66 and open to the right, their
        // angles lying evenly about +x.
        p.Arc(66, 64, 24, -0.9f, 0.9f, 9, kWhite);
        p.Arc(66, 64, 44, -0.85f, 0.85f, 9, kWhite);
    }));
    out.push_back(Icon("UI_Icon_SoundOff", [](SpritePainter& p) {
        Speaker(p);
        p.Line({82, 46}, {114, 82}, 10, kWhite);
        p.Line({82, 82}, {114, 46}, 10, kWhite);
    }));
    out.push_back(Icon("UI_Icon_Settings", Gear));
    out.push_back(Icon("UI_Icon_Close", [](SpritePainter& p) {
        p.Line({30, 30}, {98, 98}, 18, kWhite);
        p.Line({30, 98}, {98, 30}, 18, kWhite);
    }));
    out.push_back(Icon("UI_Icon_Left", [](SpritePainter& p) {
        p.Line({80, 22}, {40, 64}, 18, kWhite);
        p.Line({40, 64}, {80, 106}, 18, kWhite);
    }));
    out.push_back(Icon("UI_Icon_Right", [](SpritePainter& p) {
        p.Line({48, 22}, {88, 64}, 18, kWhite);
        p.Line({88, 64}, {48, 106}, 18, kWhite);
    }));
    out.push_back(Icon("UI_Icon_Play", [](SpritePainter& p) { p.Triangle({38, 20}, {106, 64}, {38, 108}, kWhite); }));
    out.push_back(Icon("UI_Icon_Pause", [](SpritePainter& p) {
        p.RoundedRect(32, 22, 56, 106, 6, kWhite);
        p.RoundedRect(72, 22, 96, 106, 6, kWhite);
    }));
    out.push_back(Icon("UI_Icon_Lock", [](SpritePainter& p) {
        // Angles run clockwise on screen, so pi to 2 pi passes over the top. The two lines carry
        // the ends from y 54 down into the body, which begins at y 60.
        p.Arc(64, 54, 24, kPi, 2 * kPi, 12, kWhite);
        p.Line({40, 54}, {40, 64}, 12, kWhite);
        p.Line({88, 54}, {88, 64}, 12, kWhite);
        p.RoundedRect(26, 60, 102, 114, 12, kWhite);
        p.Erase(64, 82, 8);
        p.EraseLine({64, 84}, {64, 100}, 7);
    }));
    out.push_back(Icon("UI_Icon_Home", [](SpritePainter& p) {
        p.Triangle({14, 62}, {64, 16}, {114, 62}, kWhite);
        p.RoundedRect(28, 58, 100, 112, 6, kWhite);
        // The painter erases only circles and lines, so a door-shaped hole is painted on a second
        // picture of the same size and cut out. It runs to y 116, past the wall's end at 112, to
        // leave the doorway open at the bottom.
        SpritePainter door(kSize, kSize);
        door.RoundedRect(52, 76, 76, 116, 5, kWhite);
        p.CutOut(door);
    }));
    out.push_back(Icon("UI_Icon_Retry", [](SpritePainter& p) {
        p.Arc(64, 66, 38, -0.6f, 4.3f, 14, kWhite);
        // Must equal the arc's first angle: the arrowhead is placed around that end, near (95,
        // 45). The arc covers 4.9 radians, about 281 degrees, and leaves the rest as the gap.
        float a = -0.6f;
        Vector2 tip{64 + 38 * std::cos(a), 66 + 38 * std::sin(a)};
        p.Triangle({tip.x - 20, tip.y - 6}, {tip.x + 16, tip.y - 16}, {tip.x + 8, tip.y + 20}, kWhite);
    }));
    out.push_back(Icon("UI_Icon_Star", Star));
    out.push_back(Icon("UI_Icon_Gift", [](SpritePainter& p) {
        p.RoundedRect(20, 54, 108, 112, 8, kWhite);
        p.RoundedRect(14, 38, 114, 56, 6, kWhite);
        p.EraseLine({64, 38}, {64, 112}, 10);
        // Box and lid overlap between y 54 and 56; this cut, from 55.5 to 60.5, separates them
        // with a visible seam.
        p.EraseLine({20, 58}, {108, 58}, 5);
        p.Ellipse(48, 28, 16, 10, kWhite);
        p.Ellipse(80, 28, 16, 10, kWhite);
    }));
    out.push_back(Icon("UI_Icon_Video", [](SpritePainter& p) {
        p.RoundedRect(12, 32, 88, 96, 12, kWhite);
        p.Triangle({84, 64}, {118, 38}, {118, 90}, kWhite);
        // A triangular hole also needs its own picture to cut with.
        SpritePainter play(kSize, kSize);
        play.Triangle({38, 46}, {66, 64}, {38, 82}, kWhite);
        p.CutOut(play);
    }));
}

} // namespace platform
