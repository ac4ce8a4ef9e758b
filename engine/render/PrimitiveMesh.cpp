#include "engine/render/PrimitiveMesh.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

class TriangleWriter {
public:
    explicit TriangleWriter(std::vector<MeshVertex>& out) : _out(out) {}

    void Triangle(Vector3 a, Vector3 b, Vector3 c, Vector2 ta, Vector2 tb, Vector2 tc) {
        Vector3 n = Vector3::Cross(b - a, c - a);
        // Degenerate slivers (the poles of a sphere) would carry no usable normal.
        if (n.Magnitude() < 1e-9f) return;
        n = n.Normalized();
        _out.push_back({a, n, ta});
        _out.push_back({b, n, tb});
        _out.push_back({c, n, tc});
    }
    // a-b-c-d counter-clockwise seen from outside.
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector2 ta, Vector2 tb, Vector2 tc, Vector2 td) {
        Triangle(a, b, c, ta, tb, tc);
        Triangle(a, c, d, ta, tc, td);
    }

private:
    std::vector<MeshVertex>& _out;
};

void BuildCube(TriangleWriter& w) {
    // Each face: its outward axis and two in-plane axes (u to the right, v up, seen from outside).
    struct Face { Vector3 n, u, v; };
    const Face faces[6] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& f : faces) {
        Vector3 c = f.n * 0.5f, u = f.u * 0.5f, v = f.v * 0.5f;
        w.Quad(c - u - v, c + u - v, c + u + v, c - u + v, {0, 0}, {1, 0}, {1, 1}, {0, 1});
    }
}

void BuildPlane(TriangleWriter& w) {
    w.Quad({-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}, {0, 0}, {1, 0}, {1, 1}, {0, 1});
}

Vector3 OnCircle(float radius, float angle, float y) { return {radius * std::cos(angle), y, -radius * std::sin(angle)}; }

// A solid of revolution about y from a profile of (radius, height) points listed bottom to top.
// Rings of zero radius close the solid at the poles.
void BuildLathe(TriangleWriter& w, const Vector2* profile, int profileCount, int segments) {
    for (int s = 0; s < segments; ++s) {
        float a0 = kTau * static_cast<float>(s) / static_cast<float>(segments);
        float a1 = kTau * static_cast<float>(s + 1) / static_cast<float>(segments);
        float u0 = static_cast<float>(s) / static_cast<float>(segments);
        float u1 = static_cast<float>(s + 1) / static_cast<float>(segments);
        for (int i = 0; i + 1 < profileCount; ++i) {
            Vector2 p = profile[i], q = profile[i + 1];
            float v0 = static_cast<float>(i) / static_cast<float>(profileCount - 1);
            float v1 = static_cast<float>(i + 1) / static_cast<float>(profileCount - 1);
            Vector3 a = OnCircle(p.x, a0, p.y), b = OnCircle(p.x, a1, p.y);
            Vector3 c = OnCircle(q.x, a1, q.y), d = OnCircle(q.x, a0, q.y);
            w.Quad(a, b, c, d, {u0, v0}, {u1, v0}, {u1, v1}, {u0, v1});
        }
    }
}

void BuildCap(TriangleWriter& w, float radius, float y, bool up, int segments) {
    Vector3 centre{0, y, 0};
    for (int s = 0; s < segments; ++s) {
        float a0 = kTau * static_cast<float>(s) / static_cast<float>(segments);
        float a1 = kTau * static_cast<float>(s + 1) / static_cast<float>(segments);
        Vector3 p0 = OnCircle(radius, a0, y), p1 = OnCircle(radius, a1, y);
        Vector2 t0{0.5f + 0.5f * std::cos(a0), 0.5f + 0.5f * std::sin(a0)};
        Vector2 t1{0.5f + 0.5f * std::cos(a1), 0.5f + 0.5f * std::sin(a1)};
        if (up) w.Triangle(centre, p0, p1, {0.5f, 0.5f}, t0, t1);
        else w.Triangle(centre, p1, p0, {0.5f, 0.5f}, t1, t0);
    }
}

void BuildSphere(TriangleWriter& w, float radius, float yBelow, float yAbove, int segments, int rings) {
    // rings must be even, so that the equator is a ring of its own.
    // Rings of the lower half sit below yBelow, those of the upper half above yAbove: a capsule is a
    // sphere pulled apart at its equator.
    std::vector<Vector2> profile;
    profile.reserve(static_cast<std::size_t>(rings) + 2);
    for (int i = 0; i <= rings; ++i) {
        float t = std::numbers::pi_v<float> * (static_cast<float>(i) / static_cast<float>(rings) - 0.5f);
        float r = radius * std::cos(t), y = radius * std::sin(t);
        if (i == 0 || i == rings) r = 0;
        if (2 * i == rings) {
            // The equator ring is doubled for the capsule's straight middle.
            profile.push_back({r, yBelow});
            if (yAbove != yBelow) profile.push_back({r, yAbove});
        } else {
            profile.push_back({r, y + (2 * i < rings ? yBelow : yAbove)});
        }
    }
    BuildLathe(w, profile.data(), static_cast<int>(profile.size()), segments);
}

void BuildTorus(TriangleWriter& w, int segments, int sides) {
    const float major = 0.35f, minor = 0.15f;
    auto point = [&](int s, int k) {
        float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
        float b = kTau * static_cast<float>(k) / static_cast<float>(sides);
        float r = major + minor * std::cos(b);
        return Vector3{r * std::cos(a), minor * std::sin(b), -r * std::sin(a)};
    };
    for (int s = 0; s < segments; ++s)
        for (int k = 0; k < sides; ++k) {
            Vector2 t00{static_cast<float>(s) / static_cast<float>(segments), static_cast<float>(k) / static_cast<float>(sides)};
            Vector2 t11{static_cast<float>(s + 1) / static_cast<float>(segments),
                        static_cast<float>(k + 1) / static_cast<float>(sides)};
            w.Quad(point(s, k), point(s + 1, k), point(s + 1, k + 1), point(s, k + 1), t00, {t11.x, t00.y}, t11,
                   {t00.x, t11.y});
        }
}

void BuildCoin(TriangleWriter& w) {
    // A bevelled disc about y, turned afterwards to face z.
    const int segments = 20;
    const float h = 0.06f, bevel = 0.035f;
    const Vector2 profile[] = {{0, -h}, {0.5f - bevel, -h}, {0.5f, -h + bevel}, {0.5f, h - bevel}, {0.5f - bevel, h}, {0, h}};
    std::vector<MeshVertex> disc;
    TriangleWriter dw(disc);
    BuildLathe(dw, profile, 6, segments);
    for (auto& v : disc) {
        // (x, y, z) -> (x, -z, y): the disc's axis turns from y to z.
        auto turn = [](Vector3 p) { return Vector3{p.x, -p.z, p.y}; };
        v.position = turn(v.position);
        v.normal = turn(v.normal);
    }
    for (std::size_t i = 0; i + 2 < disc.size(); i += 3)
        w.Triangle(disc[i].position, disc[i + 1].position, disc[i + 2].position, disc[i].uv, disc[i + 1].uv, disc[i + 2].uv);
}

} // namespace

void PrimitiveMesh::Build(PrimitiveShape shape, std::vector<MeshVertex>& out) {
    out.clear();
    TriangleWriter w(out);
    switch (shape) {
    case PrimitiveShape::Cube: BuildCube(w); break;
    case PrimitiveShape::Plane: BuildPlane(w); break;
    case PrimitiveShape::Sphere: BuildSphere(w, 0.5f, 0, 0, 16, 10); break;
    case PrimitiveShape::Capsule: BuildSphere(w, 0.5f, -0.5f, 0.5f, 16, 10); break;
    case PrimitiveShape::Cylinder: {
        const Vector2 profile[] = {{0.5f, -0.5f}, {0.5f, 0.5f}};
        BuildLathe(w, profile, 2, 16);
        BuildCap(w, 0.5f, 0.5f, true, 16);
        BuildCap(w, 0.5f, -0.5f, false, 16);
        break;
    }
    case PrimitiveShape::Cone: {
        const Vector2 profile[] = {{0.5f, -0.5f}, {0, 0.5f}};
        BuildLathe(w, profile, 2, 16);
        BuildCap(w, 0.5f, -0.5f, false, 16);
        break;
    }
    case PrimitiveShape::Coin: BuildCoin(w); break;
    case PrimitiveShape::Torus: BuildTorus(w, 20, 8); break;
    }
}

} // namespace engine
