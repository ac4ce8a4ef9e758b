/*
 * Builds a notice panel in code and keeps it in step with the store's save problem. Create makes
 * the root canvas, the panel and its two lines, then hands the panel and the detail line to the
 * component. Update retries waiting writes each frame, and touches the panel only when the problem
 * differs from _shown, the last one displayed.
 */
#include "ui/SaveStatusBanner.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace Quorvane::UI {

namespace {

constexpr float kPanelHeight = 84;

// The last Stretch value is the room left below the line. The title (top 6, height 40) leaves 84 -
// 6 - 40 = 38, and the detail (top 46, height 32) leaves 6, so the two meet at 46 without
// overlapping.
engine::Text& AddLine(engine::Scene& scene, engine::GameObject& panel, const char* name, float top, float height,
                      float fontSize, engine::Color colour) {
    engine::GameObject* line = scene.CreateGameObject(name, &panel.transform());
    line->AddComponent<engine::UiRect>()->Stretch(24, top, 24, kPanelHeight - top - height);
    auto* text = line->AddComponent<engine::Text>();
    text->SetFontSize(fontSize);
    text->SetColor(colour);
    return *text;
}

} // namespace

SaveStatusBanner& SaveStatusBanner::Create(engine::Scene& scene) {
    engine::GameObject* root = scene.CreateGameObject("SaveStatus");
    root->AddComponent<engine::Canvas>()->SetSortingOrder(SortingOrder);

    // Near the bottom, above the banner advertisement's strip: clear of the score, the panels' titles
    // and their buttons.
    engine::GameObject* panel = scene.CreateGameObject("SaveStatusPanel", &root->transform());
    panel->AddComponent<engine::UiRect>()->Place({0.5f, 1}, {680, kPanelHeight}, {0, -92}, {0.5f, 1});
    auto* backdrop = panel->AddComponent<engine::Image>();
    backdrop->SetColor({0.55f, 0.08f, 0.10f, 0.92f});
    backdrop->SetCornerRadius(24);
    // A notice, not a button: taps go to whatever is under it.
    backdrop->SetRaycastTarget(false);
    AddLine(scene, *panel, "SaveStatusTitle", 6, 40, 30, {1, 1, 1, 1}).SetText(Title());
    engine::Text& detail = AddLine(scene, *panel, "SaveStatusDetail", 46, 32, 22, {1, 0.88f, 0.80f, 1});
    // Starts hidden to match the empty _shown; Update would otherwise see no change and leave the
    // panel up.
    panel->SetActive(false);

    // The component goes on the root, which this class never deactivates, and not on the panel it
    // switches.
    auto* banner = root->AddComponent<SaveStatusBanner>();
    banner->_panel = panel;
    banner->_detail = &detail;
    return *banner;
}

std::string_view SaveStatusBanner::Explanation(engine::StoreFailure failure) {
    switch (failure) {
        case engine::StoreFailure::DiskFull: return engine::StringTable::Get("save.diskFull");
        case engine::StoreFailure::Locked: return engine::StringTable::Get("save.locked");
        case engine::StoreFailure::Other: break;
    }
    // Reached for Other and for any value the switch does not name.
    return engine::StringTable::Get("save.other");
}

void SaveStatusBanner::Update() {
    if (!engine::PlayerPrefs::IsInstalled()) return;
    // The retry comes before the problem is read, so the notice reflects the state after this
    // frame's attempt.
    if (engine::PlayerPrefs::PendingWriteCount() > 0) engine::PlayerPrefs::RetryPendingWrites();
    const std::optional<engine::StoreFailure> problem = engine::PlayerPrefs::SaveProblem();
    // Two empty optionals compare equal, so a healthy store ends here. A change from DiskFull to
    // Locked passes and rewrites the detail while the panel stays up.
    if (problem == _shown) return;
    _shown = problem;
    if (engine::Text* detail = _detail.Get(); detail && problem) detail->SetText(Explanation(*problem));
    if (engine::GameObject* panel = _panel.Get()) panel->SetActive(problem.has_value());
}

bool SaveStatusBanner::IsShown() const {
    const engine::GameObject* panel = _panel.Get();
    return panel && panel->activeSelf();
}

} // namespace Quorvane::UI
