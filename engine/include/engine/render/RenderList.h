#pragma once
#include <algorithm>
#include <vector>

namespace engine {

class Animator;
class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class SpriteRenderer;

// What a front end may draw, kept by the scene as the physics world keeps its colliders: a drawing
// component joins when it wakes and leaves when it is destroyed, so the renderer walks these lists
// instead of every component of every object. Entries stay in the order they joined. Membership says
// nothing of visibility: the renderer still skips disabled components and inactive objects.
class RenderList {
public:
    RenderList() {
        _meshes.reserve(2048);
        _sprites.reserve(512);
        _particles.reserve(64);
        _animators.reserve(64);
    }

    void Add(MeshRenderer& c) { _meshes.push_back(&c); }
    void Add(SpriteRenderer& c) { _sprites.push_back(&c); }
    void Add(ParticleSystem& c) { _particles.push_back(&c); }
    void Add(Camera& c) { _cameras.push_back(&c); }
    void Add(Light& c) { _lights.push_back(&c); }
    void Add(Animator& c) { _animators.push_back(&c); }
    void Remove(const MeshRenderer& c) { Erase(_meshes, &c); }
    void Remove(const SpriteRenderer& c) { Erase(_sprites, &c); }
    void Remove(const ParticleSystem& c) { Erase(_particles, &c); }
    void Remove(const Camera& c) { Erase(_cameras, &c); }
    void Remove(const Light& c) { Erase(_lights, &c); }
    void Remove(const Animator& c) { Erase(_animators, &c); }

    const std::vector<MeshRenderer*>& meshes() const { return _meshes; }
    const std::vector<SpriteRenderer*>& sprites() const { return _sprites; }
    const std::vector<ParticleSystem*>& particles() const { return _particles; }
    const std::vector<Camera*>& cameras() const { return _cameras; }
    const std::vector<Light*>& lights() const { return _lights; }
    // Figures the renderer poses from their animation state.
    const std::vector<Animator*>& animators() const { return _animators; }

private:
    // Order is kept: among equals (sprites at one depth, cameras of one depth) the earlier wins.
    template <class T> static void Erase(std::vector<T*>& list, const T* c) {
        auto it = std::find(list.begin(), list.end(), c);
        if (it != list.end()) list.erase(it);
    }

    std::vector<MeshRenderer*> _meshes;
    std::vector<SpriteRenderer*> _sprites;
    std::vector<ParticleSystem*> _particles;
    std::vector<Camera*> _cameras;
    std::vector<Light*> _lights;
    std::vector<Animator*> _animators;
};

} // namespace engine
