/*
 * Turns the scene into one frame's draw data: mesh instances go to the MeshBatch, sprites and
 * particles into _sprites, and the camera into _view. Collect drives it all, and its order
 * matters: the poser learns the figures before it is asked for mesh transforms, and the view is
 * set up before sprites and particles, which need its axes to face the camera. Names of missing
 * pictures are remembered across frames so that the log is not flooded.
 */
#include "platform/gl/SceneCollector.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderList.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/ViewEffects.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "platform/gl/GlSpriteAtlas.h"
#include "platform/gl/MeshBatch.h"
#include "platform/gl/ShadowPass.h"

namespace platform {
using engine::Color;
using engine::Vector3;

namespace {
void Store(float* dst, Vector3 v) {
    dst[0] = v.x;
    dst[1] = v.y;
    dst[2] = v.z;
}

void StoreColor(float* dst, Color c) {
    dst[0] = c.r;
    dst[1] = c.g;
    dst[2] = c.b;
    dst[3] = c.a;
}
} // namespace

void SceneCollector::Reserve(std::size_t sprites) {
    // Only sets storage aside; the lists grow past these sizes if a scene needs it.
    _sprites.reserve(sprites);
    _spriteRenderers.reserve(sprites);
    _particleSystems.reserve(256);
    _particles.Reserve(256);
}

void SceneCollector::WarnMissing(const std::string& sprite, const char* what, const std::string& owner) {
    // One warning per picture name for the collector's lifetime. A second owner of the same
    // missing name is not reported, whether mesh or sprite.
    if (std::find(_warnedSprites.begin(), _warnedSprites.end(), sprite) != _warnedSprites.end()) return;
    _warnedSprites.push_back(sprite);
    engine::Log::Warning("no sprite '" + sprite + "' for " + what + owner);
}

void SceneCollector::Collect(const engine::Scene& scene, int width, int height, ShadowPass& shadow, MeshBatch& meshes,
                             RenderStats& stats) {
    // Everything from the last frame is emptied first, camera and light included, so an object
    // that has since gone leaves no stale pointer behind.
    meshes.Clear();
    _sprites.clear();
    _particleSystems.clear();
    _camera = nullptr;
    _light = nullptr;
    _spriteRenderers.clear();
    const engine::ViewEffects& effects = engine::ViewEffects::Main();
    _poser.BeginFrame(effects.DrawTime(static_cast<float>(engine::Time::time)), effects);
    shadow.BeginFrame();

    const engine::RenderList& list = scene.renderList();
    // Applied to every kind of component below. A component may be enabled while its object, or a
    // parent of it, is not active.
    auto shown = [](const engine::Component& c) {
        return c.IsEnabled() && !c.gameObject().IsDestroyed() && c.gameObject().activeInHierarchy();
    };
    // Figures first, so that the poser knows every one before it is asked for their parts.
    for (const engine::Animator* animator : list.animators())
        if (shown(*animator)) _poser.AddFigure(*animator);
    const engine::GameObject* shifted = effects.shifted.Get();
    const float drawTime = effects.DrawTime(static_cast<float>(engine::Time::time));
    for (const engine::MeshRenderer* mesh : list.meshes()) {
        if (!shown(*mesh) || effects.Hides(mesh->transform())) continue;
        engine::Affine world = _poser.MeshToWorld(*mesh);
        // Moves only this frame's copy of the transform; the scene object stays where it is.
        if (shifted && mesh->transform().IsChildOf(&shifted->transform())) world.t = world.t + effects.shiftedBy;
        if (mesh->shape == engine::PrimitiveShape::Coin) SpinAndBob(world, drawTime);
        AddMesh(*mesh, world, shadow, meshes);
    }
    // Only listed here and turned into instances after SetupView, because billboards need the
    // camera's axes.
    for (const engine::SpriteRenderer* sprite : list.sprites())
        if (shown(*sprite) && !effects.Hides(sprite->transform())) _spriteRenderers.push_back(sprite);
    for (const engine::ParticleSystem* particles : list.particles())
        if (shown(*particles) && particles->isPlaying()) _particleSystems.push_back(particles);
    // The greatest depth wins. The test is strict, so among equals the first in the list stays.
    for (const engine::Camera* camera : list.cameras())
        if (shown(*camera) && (!_camera || camera->depth > _camera->depth)) _camera = camera;
    // The first shown light is the one kept; later ones are passed over.
    for (const engine::Light* light : list.lights())
        if (shown(*light) && !_light) _light = light;

    _poser.ForEachKnockedOutMesh(
        [&](const engine::MeshRenderer& mesh, const engine::Affine& world) { AddMesh(mesh, world, shadow, meshes); });
    // What hit, frozen where it was, glowing.
    const float glow = effects.GhostStrength(static_cast<float>(engine::Time::time));
    // Ghosts skip the shown test, so a mesh that is hidden or disabled by now still glows. Only
    // one that no longer exists is left out.
    if (glow > 0)
        for (std::size_t i = 0; i < effects.ghostCount; ++i)
            if (const engine::MeshRenderer* mesh = effects.ghost[i].mesh.Get())
                AddMesh(*mesh, effects.ghost[i].world, shadow, meshes, glow, effects.ghostGlow);
    SetupView(width, height);
    // After SetupView, which would otherwise write the camera's sky colours over these.
    if (effects.palette) {
        _view.skyTop = effects.skyTop;
        _view.skyBottom = effects.skyBottom;
    }
    // Written in both cases, so stars do not linger once the palette is switched off.
    _view.stars = effects.palette ? effects.stars : 0;

    for (const engine::SpriteRenderer* s : _spriteRenderers) AddSprite(*s);

    _particles.BeginFrame();
    const SpriteRegion* spark = _atlas.Find("Spark");
    // Without a picture for it, a spark becomes a plain white square rather than vanishing.
    if (!spark) spark = &_atlas.white();
    // Particles are appended behind the scene's sprites in the same list, and dust comes behind
    // them.
    for (const engine::ParticleSystem* p : _particleSystems) _particles.Add(*p, _view, *spark, _sprites, stats);
    _particles.EndFrame();
    if (const SpriteRegion* puff = _atlas.Find("SoftCircle")) _poser.AddDust(_sprites, *puff, _view.right, _view.up);
}

void SceneCollector::SpinAndBob(engine::Affine& world, float time) {
    // A coin turns about its upright axis and rises and falls a little; coins side by side keep a
    // step apart (by where they stand), so a row ripples rather than marching in step.
    const float phase = world.t.x * 1.3f + world.t.y * 0.7f;
    // Radians, turned into degrees for Euler below. A full turn takes 2 pi / 3.2, about 1.96 time
    // units, and two coins one unit apart in x are 1.3 radians out of step.
    const float angle = time * 3.2f + phase;
    const engine::Affine spin = engine::Affine::TRS({0, 0.06f * std::sin(time * 3.6f + phase), 0},
                                                    engine::Quaternion::Euler(0, angle * 57.2957795f, 0), {1, 1, 1});
    // The spin is applied from the left, so it turns about the world's origin. With its position
    // left in, a coin at x = 5 would circle the origin at radius 5; it is taken out first and
    // added back on top of the bob.
    const engine::Vector3 at = world.t;
    world.t = {};
    world = spin * world;
    world.t = world.t + at;
}

void SceneCollector::AddMesh(const engine::MeshRenderer& mesh, const engine::Affine& a, ShadowPass& shadow,
                             MeshBatch& meshes, float glow, engine::Color glowColor) {
    const auto& m = a.m;
    // Cofactors: the inverse transpose up to the determinant's size, which the shader's
    // normalize removes; only its sign (mirroring) must be put back.
    float cof[3][3] = {{m[1][1] * m[2][2] - m[1][2] * m[2][1], m[1][2] * m[2][0] - m[1][0] * m[2][2],
                        m[1][0] * m[2][1] - m[1][1] * m[2][0]},
                       {m[0][2] * m[2][1] - m[0][1] * m[2][2], m[0][0] * m[2][2] - m[0][2] * m[2][0],
                        m[0][1] * m[2][0] - m[0][0] * m[2][1]},
                       {m[0][1] * m[1][2] - m[0][2] * m[1][1], m[0][2] * m[1][0] - m[0][0] * m[1][2],
                        m[0][0] * m[1][1] - m[0][1] * m[1][0]}};
    // Expanded along the first row, reusing its cofactors.
    float det = m[0][0] * cof[0][0] + m[0][1] * cof[0][1] + m[0][2] * cof[0][2];
    float largest = 0;
    for (auto& row : cof)
        for (float v : row) largest = std::max(largest, std::fabs(v));
    // Squashed flat in two directions: nothing to see.
    if (largest < 1e-12f) return;
    // Scale (-1, 1, 1) has determinant -1 and cofactors 1, -1, -1 on the diagonal. Times the sign
    // they become -1, 1, 1, the right normals for a mirror in x. MeshBatch also needs the flag to
    // choose the winding.
    bool mirrored = det < 0;
    float sign = mirrored ? -1.0f : 1.0f;
    MeshInstance inst;
    float* rows[3] = {inst.row0, inst.row1, inst.row2};
    float* normals[3] = {inst.normal0, inst.normal1, inst.normal2};
    const float t[3] = {a.t.x, a.t.y, a.t.z};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            rows[i][j] = m[i][j];
            normals[i][j] = cof[i][j] * sign;
        }
        // Translation goes into the fourth column, where MeshBatch::Upload reads it to sort by
        // depth.
        rows[i][3] = t[i];
        normals[i][3] = 0;
    }
    const engine::Material& mat = mesh.material;
    StoreColor(inst.color, mat.baseColor);
    StoreColor(inst.emissive, mat.emissive);
    const float tints[3] = {glowColor.r, glowColor.g, glowColor.b};
    for (int i = 0; i < 3; ++i) {
        const float tint = tints[i];
        // At full glow the colour goes halfway to the tint: 0.2 towards 1 gives 0.6. At glow 0
        // nothing changes, and alpha is never touched.
        inst.color[i] += (tint - inst.color[i]) * 0.5f * glow;
        inst.emissive[i] += (tint - inst.emissive[i]) * 0.6f * glow;
    }
    const Caster caster = shadow.Classify(mesh, a);
    // Must follow StoreColor, which has just put the material's emissive alpha in this slot; the
    // caster kind takes its place.
    inst.emissive[3] = static_cast<float>(caster);
    // The white region doubles as the mark for "no texture": the pointer is compared at the end,
    // so a mesh whose picture is missing is grouped as untextured.
    const SpriteRegion* region = &_atlas.white();
    if (!mat.texture.empty()) {
        if (const SpriteRegion* r = _atlas.Find(mat.texture)) region = r;
        else WarnMissing(mat.texture, "the texture of ", mesh.gameObject().name());
    }
    // Mesh v runs up, picture rows run down: the picture's top goes to the mesh's top.
    inst.uvRect[0] = region->u0;
    // Stored as a start and a span, unlike the two corners in AddSprite. Starting at v1 and adding
    // the whole span v0 - v1 lands on v0.
    inst.uvRect[1] = region->v1;
    inst.uvRect[2] = region->u1 - region->u0;
    inst.uvRect[3] = region->v0 - region->v1;
    meshes.Add(mesh.shape, mirrored, region != &_atlas.white(), caster, inst);
}

void SceneCollector::AddSprite(const engine::SpriteRenderer& s) {
    // Nothing to draw, so it leaves before the lookup and an empty name raises no warning.
    if (s.sprite.empty() || s.color.a <= 0) return;
    const SpriteRegion* region = _atlas.Find(s.sprite);
    if (!region) {
        WarnMissing(s.sprite, "", s.gameObject().name());
        return;
    }
    engine::Affine a = s.transform().LocalToWorld();
    SpriteInstance inst;
    Vector3 centre = a.MultiplyPoint(s.offset);
    Vector3 ax, ay;
    // A billboard takes only size from its transform and its direction from the camera. Absolute
    // scales keep a mirrored parent from flipping the picture; flipX alone does that. Other
    // sprites follow the transform fully, rotation and mirroring included.
    if (s.billboard) {
        Vector3 scale = s.transform().lossyScale();
        ax = _view.right * (s.size.x * std::fabs(scale.x));
        ay = _view.up * (s.size.y * std::fabs(scale.y));
    } else {
        ax = a.MultiplyVector({s.size.x, 0, 0});
        ay = a.MultiplyVector({0, s.size.y, 0});
    }
    if (s.flipX) ax = -ax;
    _poser.PoseSprite(s, centre, ax, ay);
    Store(inst.center, centre);
    Store(inst.axisX, ax);
    Store(inst.axisY, ay);
    inst.uvRect[0] = region->u0;
    inst.uvRect[1] = region->v0;
    inst.uvRect[2] = region->u1;
    inst.uvRect[3] = region->v1;
    StoreColor(inst.color, s.color);
    inst.params[0] = s.billboard ? 0.35f : 1.0f;
    inst.params[1] = 0;
    // Particles put a fixed 1000 in this slot, where sprites carry their sorting order.
    inst.params[2] = static_cast<float>(s.sortingOrder);
    inst.params[3] = 0;
    _sprites.push_back(inst);
}

void SceneCollector::SetupView(int width, int height) {
    // A window of height 0 would divide by zero, so it counts as square.
    float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    if (_camera) {
        const engine::Transform& t = _camera->transform();
        // The shake is added before the view matrix is built, so the matrix and _view.position
        // agree.
        _view.position = t.position() + _poser.ViewShake();
        engine::Quaternion q = t.rotation();
        _view.right = q * Vector3::Right();
        _view.up = q * Vector3::Up();
        _view.forward = q * Vector3::Forward();
        _view.view = Mat4::View(_view.position, q);
        // Keeps the projection valid whatever the camera holds: near 0 and far 0 become 0.01 and
        // 0.11. The field of view is held within 1 to 179 degrees for the same reason.
        float nearPlane = std::max(0.01f, _camera->nearClipPlane);
        float farPlane = std::max(nearPlane + 0.1f, _camera->farClipPlane);
        _view.projection = Mat4::Perspective(std::clamp(_camera->fieldOfView, 1.0f, 179.0f), aspect, nearPlane, farPlane);
        _view.skyTop = _camera->skyTopColor;
        _view.skyBottom = _camera->skyBottomColor;
        _view.fogStart = _camera->fogStart;
        _view.fogEnd = _camera->fogEnd;
    } else {
        // No camera in the scene: a plain view of the origin, so that something shows.
        engine::Camera defaults;
        _view.position = {0, 2, -10};
        _view.right = Vector3::Right();
        _view.up = Vector3::Up();
        _view.forward = Vector3::Forward();
        _view.view = Mat4::View(_view.position, engine::Quaternion::Identity());
        // Lens, sky and fog come from a default-built camera, so this view follows any change to
        // those defaults.
        _view.projection = Mat4::Perspective(defaults.fieldOfView, aspect, defaults.nearClipPlane, defaults.farClipPlane);
        _view.skyTop = defaults.skyTopColor;
        _view.skyBottom = defaults.skyBottomColor;
        _view.fogStart = defaults.fogStart;
        _view.fogEnd = defaults.fogEnd;
    }
    // Built last, for both branches: the view applies to a point first, then the projection.
    _view.viewProjection = _view.projection * _view.view;
}

} // namespace platform
