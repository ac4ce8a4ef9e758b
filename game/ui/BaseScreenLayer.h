#pragma once
#include "engine/core/Object.h"
#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/core/EventBusHelpers.h"
#include "core/links/VisualLink.h"

namespace Quorvane::UI {

// The contract of every screen: one visual root (the object marked with a VisualLink, on the
// screen's object or among its active descendants when the screen is created) that the screen's
// own record T opens and closes. Each record flips the root; the record's content is not read, so
// posters alternate. Every screen starts closed unless its StartSetupPanel says otherwise.
template <class T>
class BaseScreenLayer : public engine::Component {
public:
    void Awake() override {
        if (auto* link = gameObject().template GetComponentInChildren<Links::VisualLink>()) {
            visualUI = &link->gameObject();
        } else {
            // Authored content always has one; without it the screen simply never shows.
            engine::Log::Warning("the screen '" + gameObject().name() + "' has no visual root (VisualLink)");
        }
    }

    // Final: screens extend StartSetupPanel, which runs here right after the subscription.
    void Start() final {
        EventBusSystem::Subscribe<T>(this, &BaseScreenLayer::ScreenOpenAction);
        StartSetupPanel();
    }

    virtual void ScreenOpenAction(T /*data*/) {
        if (engine::GameObject* root = visualUI.Get()) root->SetActive(!root->activeSelf());
    }

    virtual void StartSetupPanel() {
        if (engine::GameObject* root = visualUI.Get()) root->SetActive(false);
    }

    engine::GameObject* VisualUI() const { return visualUI.Get(); }
    bool IsOpen() const {
        engine::GameObject* root = visualUI.Get();
        return root && root->activeSelf();
    }

protected:
    engine::ObjectRef<engine::GameObject> visualUI;
};

} // namespace Quorvane::UI
