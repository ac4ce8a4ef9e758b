/*
 * Turns a scene document into object trees in a scene. Loading and checking share BuildDocument,
 * which parses every description, creates the objects and finishes them. A load then wakes the
 * trees and returns their roots, while a check removes them again without waking anything.
 */
#include "engine/content/SceneLoader.h"

#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"
#include "engine/content/JsonDocument.h"
#include "content/ObjectTreeBuilder.h"
#include "engine/content/ResourcesStore.h"

namespace engine {

std::vector<GameObject*> SceneLoader::Load(Scene& scene) { return Load(scene, ResourcesStore::ScenePath()); }

std::vector<GameObject*> SceneLoader::Load(Scene& scene, const std::filesystem::path& file) {
    return Build(scene, file, true);
}

void SceneLoader::Check(Scene& scene, const std::filesystem::path& file, const Inspection& inspect) {
    Build(scene, file, false, inspect);
}

void SceneLoader::CheckText(Scene& scene, const std::string& file, const std::string& text, const Inspection& inspect) {
    BuildDocument(scene, file, ParseContentJson(text, file), false, inspect);
}

std::vector<GameObject*> SceneLoader::Build(Scene& scene, const std::filesystem::path& path, bool keep,
                                            const Inspection& inspect) {
    const std::string file = path.string();
    return BuildDocument(scene, file, ReadContentJson(path, file), keep, inspect);
}

std::vector<GameObject*> SceneLoader::BuildDocument(Scene& scene, const std::string& file, const nlohmann::json& doc,
                                                    bool keep, const Inspection& inspect) {
    const ComponentRegistry& registry = ResourcesStore::Registry();
    if (!doc.is_object()) throw ContentError(file, "", "expected {\"objects\": [...]}");
    RejectUnknownKeys(doc, {"objects"}, file, "");
    auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array()) throw ContentError(file, "objects", "expected an array");

    // Everything is parsed before anything is created, so a bad last entry throws with the scene
    // untouched. The list must stay in place until Finish is done, because the builder keeps
    // pointers to component entries.
    std::vector<ObjectDescription> descriptions;
    descriptions.reserve(objects->size());
    for (std::size_t i = 0; i < objects->size(); ++i)
        descriptions.push_back(
            ObjectDescription::Parse((*objects)[i], file, "objects[" + std::to_string(i) + "]", registry, ""));

    ObjectTreeBuilder builder(scene, registry, file);
    try {
        for (const auto& d : descriptions) builder.Create(d);
        builder.Finish();
        // Sees finished trees that are not yet awake. If it throws, they are abandoned as after
        // any other failure.
        if (inspect) inspect(builder.roots());
    } catch (...) {
        builder.Abandon();
        throw;
    }
    if (!keep) {
        builder.Abandon();
        return {};
    }
    std::vector<GameObject*> roots = builder.roots();
    // Waking starts only when all the trees are finished, so hooks in the first can rely on the
    // last having its fields.
    for (GameObject* root : roots) scene.WakeTree(*root);
    return roots;
}

} // namespace engine
