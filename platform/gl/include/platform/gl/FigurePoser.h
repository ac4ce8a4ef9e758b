#pragma once
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "platform/gl/CharacterPose.h"
#include "platform/gl/SpriteInstance.h"
#include "platform/gl/SpriteRegion.h"

namespace engine {
class Animator;
class SpriteRenderer;
struct ViewEffects;
} // namespace engine

namespace platform {

// The renderer's half of animation: the animators say which state a figure is in and for how long,
// this turns that into where its parts are drawn. Characters (animators with a Run or Move state,
// FigureStates.h) swing their limbs, lean, squash and stretch; doors (DoorOpen and DoorClosed)
// swing their leaf about its hinge; chests (ChestOpen) hop and fling their lid. The scene is never
// written: poses exist only in the picture, and only this frame's scene makes them, so a picture
// drawn once (headless) shows what a window shows at the same moment.
//
// Each frame the renderer calls BeginFrame, then AddFigure for every animator of the scene's render
// list (all of them before any part is asked about), asks for the matrices
// of the meshes and sprites,. Nothing is allocated once the lists have grown.
class FigurePoser {
public:
    FigurePoser();

    void BeginFrame(float gameTime, const engine::ViewEffects& effects);
    void AddFigure(const engine::Animator& animator);
    // The mesh's world matrix: its own, or posed when it is a part of a character.
    engine::Affine MeshToWorld(const engine::MeshRenderer& mesh);
    // A sprite's centre and axes (world space), swung when it is a door's leaf.
    void PoseSprite(const engine::SpriteRenderer& sprite, engine::Vector3& centre, engine::Vector3& axisX,
                    engine::Vector3& axisY);
    // The knocked-out figure's meshes, though switched off: `emit(mesh, world)` for each.
    template <class Emit>
    void ForEachKnockedOutMesh(Emit&& emit);
    // Dust kicked up where characters took off, as soft camera-facing puffs.
    void AddDust(std::vector<SpriteInstance>& out, const SpriteRegion& puff, engine::Vector3 viewRight,
                 engine::Vector3 viewUp) const;
    // Added to the camera's position this frame.
    engine::Vector3 ViewShake() const { return _shake; }

private:
    enum class Kind { Character, Door, Chest };
    struct Figure {
        const engine::GameObject* root = nullptr;
        const engine::Animator* animator = nullptr;
        Kind kind = Kind::Character;
        engine::Affine world, inverse;
        CharacterPose pose;
        CharacterMotion motion;
        float swing = 0;
    };
    const Figure* FigureOf(const engine::GameObject& part);
    void ComputeKnockedOut();

    std::vector<Figure> _figures;
    const engine::GameObject* _lastPart = nullptr;
    int _lastFigure = -1;
    engine::Vector3 _shake{};
    // The knocked-out figure of the view effects, when there is one to draw.
    const engine::GameObject* _knockedOut = nullptr;
    engine::Affine _knockedOutWorld;
    CharacterPose _knockedOutPose;
    std::vector<const engine::Transform*> _walk;
};

template <class Emit>
void FigurePoser::ForEachKnockedOutMesh(Emit&& emit) {
    if (!_knockedOut) return;
    const engine::Affine rootInverse = _knockedOut->transform().LocalToWorld().Inverse();
    // Depth first through the switched-off model, the root's own renderers first.
    _walk.clear();
    _walk.push_back(&_knockedOut->transform());
    while (!_walk.empty()) {
        const engine::Transform* t = _walk.back();
        _walk.pop_back();
        for (engine::Transform* child : t->children()) _walk.push_back(child);
        const engine::GameObject& go = t->gameObject();
        if (go.IsDestroyed()) continue;
        const PartRole role = ClassifyPart(go.name(), t == &_knockedOut->transform() ? engine::Vector3{} : t->localPosition());
        const engine::Affine pose = _knockedOutWorld * PoseMatrix(_knockedOutPose, role) * rootInverse;
        for (const auto& owned : go.components()) {
            auto* mesh = dynamic_cast<const engine::MeshRenderer*>(owned.get());
            if (!mesh || !mesh->IsEnabled()) continue;
            emit(*mesh, pose * mesh->MeshToWorld());
        }
    }
}

} // namespace platform
