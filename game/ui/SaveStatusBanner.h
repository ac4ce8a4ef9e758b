#pragma once
#include <optional>
#include <string_view>

#include "engine/content/StringTable.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/store/StoreError.h"

namespace engine {
class GameObject;
class Scene;
class Text;
} // namespace engine

namespace Quorvane::UI {

// Keeps the player's progress flowing to the store and says so on screen when it cannot.
//
// Every frame it gives the changes the store refused (a full disk, another program's lock) another
// try, and while any is still waiting it shows a notice above everything else, with what the player
// can do about it; the notice goes once the changes are stored. Boot puts one in the scene, on a
// canvas of its own, so no content file has to carry it.
class SaveStatusBanner final : public engine::Component {
public:
    static constexpr int SortingOrder = 1000;
    static std::string_view Title() { return engine::StringTable::Get("save.title"); }

    static SaveStatusBanner& Create(engine::Scene& scene);

    // The line under the title for each reason.
    static std::string_view Explanation(engine::StoreFailure failure);

    void Update() override;
    bool IsShown() const;

private:
    engine::ObjectRef<engine::GameObject> _panel;
    engine::ObjectRef<engine::Text> _detail;
    std::optional<engine::StoreFailure> _shown;
};

} // namespace Quorvane::UI
