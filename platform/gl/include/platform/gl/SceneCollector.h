#pragma once
#include <string>
#include <vector>

#include "platform/gl/FigurePoser.h"
#include "platform/gl/FrameView.h"
#include "platform/gl/ParticleLook.h"
#include "platform/gl/SpriteInstance.h"

namespace engine {
class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class Scene;
class SpriteRenderer;
struct Affine;
} // namespace engine

namespace platform {

class GlSpriteAtlas;
class MeshBatch;
class ShadowPass;
struct RenderStats;

// Walks the scene's render list once a frame into what the passes draw: the view, the mesh
// copies (posed, classified for the shadow maps), and the sprites with the particles' sparks.
// Reads the scene, never writes it.
class SceneCollector {
public:
    explicit SceneCollector(const GlSpriteAtlas& atlas) : _atlas(atlas) {}
    void Reserve(std::size_t sprites);
    void Collect(const engine::Scene& scene, int width, int height, ShadowPass& shadow, MeshBatch& meshes,
                 RenderStats& stats);

    const FrameView& view() const { return _view; }
    const engine::Light* light() const { return _light; }
    const std::vector<SpriteInstance>& sprites() const { return _sprites; }

private:
    // `glow` (0 to 1) pulls the mesh's colours towards `glowColor`.
    void AddMesh(const engine::MeshRenderer& mesh, const engine::Affine& world, ShadowPass& shadow, MeshBatch& meshes,
                 float glow = 0, engine::Color glowColor = {});
    void AddSprite(const engine::SpriteRenderer& sprite);
    static void SpinAndBob(engine::Affine& world, float time);
    void SetupView(int width, int height);
    // Once per missing name, so that a broken content file says so without flooding the log.
    void WarnMissing(const std::string& sprite, const char* what, const std::string& owner);

    const GlSpriteAtlas& _atlas;
    FigurePoser _poser;
    ParticleLook _particles;
    FrameView _view;
    const engine::Camera* _camera = nullptr;
    const engine::Light* _light = nullptr;
    std::vector<SpriteInstance> _sprites;
    std::vector<const engine::SpriteRenderer*> _spriteRenderers;
    std::vector<const engine::ParticleSystem*> _particleSystems;
    std::vector<std::string> _warnedSprites;
};

} // namespace platform
