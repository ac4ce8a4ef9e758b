/*
 * Builds a live object tree from a template, or a trial one that is destroyed again once the
 * template has proved to build. In both cases a failure abandons the builder's work before the
 * exception travels on.
 */
#include "engine/content/Instantiate.h"

#include <stdexcept>

#include "content/ObjectTreeBuilder.h"
#include "engine/scene/Scene.h"

namespace engine {

GameObject* Instantiate(const Template& original, Transform* parent) {
    if (!parent && !Scene::HasActive()) throw std::logic_error("Instantiate needs a scene to build in");
    Scene& scene = parent ? parent->scene() : Scene::Active();
    ObjectTreeBuilder builder(scene, original.registry(), original.file());
    GameObject* root = nullptr;
    try {
        root = builder.Create(original.root(), parent);
        builder.Finish();
    } catch (...) {
        builder.Abandon();
        throw;
    }
    // Comes after Finish, when fields and references are set; CheckTemplate never wakes its tree.
    scene.WakeTree(*root);
    return root;
}

void CheckTemplate(const Template& original, Scene& scene) {
    ObjectTreeBuilder builder(scene, original.registry(), original.file());
    try {
        builder.Create(original.root());
        builder.Finish();
    } catch (...) {
        builder.Abandon();
        throw;
    }
    builder.Abandon();
}

} // namespace engine
