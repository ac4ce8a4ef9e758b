#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

// Loads the scene file ({"objects":[ ...object descriptions, as in templates... ]}) into a scene:
// builds every root object, applies the fields, resolves the references (paths may also start at
// the top: "/Canvas/StartButton"), then wakes everything (creation hooks) and returns the roots.
// The caller then runs the boot entry (Scene::RunBootEntry) before the first Tick runs the start hooks.
// A content fault is a ContentError naming file and field, and the scene is left as it was.
class SceneLoader {
public:
    // content/scene.json under the resources store's content root.
    static std::vector<GameObject*> Load(Scene& scene);
    static std::vector<GameObject*> Load(Scene& scene, const std::filesystem::path& file);
    // For the content checker: builds the file into `scene` and removes it again without running any
    // hook. Throws the ContentError Load would.
    // `inspect`, when given, sees the roots of the complete, unwoken build before it is removed.
    using Inspection = std::function<void(const std::vector<GameObject*>& roots)>;
    static void Check(Scene& scene, const std::filesystem::path& file, const Inspection& inspect = {});
    // Check() on the text of a scene file, named `file` in messages (the content fuzzer's way in).
    static void CheckText(Scene& scene, const std::string& file, const std::string& text, const Inspection& inspect = {});

private:
    static std::vector<GameObject*> Build(Scene& scene, const std::filesystem::path& file, bool keep,
                                          const Inspection& inspect = {});
    static std::vector<GameObject*> BuildDocument(Scene& scene, const std::string& file, const nlohmann::json& doc,
                                                  bool keep, const Inspection& inspect);
};

} // namespace engine
