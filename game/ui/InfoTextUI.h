#pragma once
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/EventBusHelpers.h"

namespace Quorvane::UI {

// A number on the heads-up display that rewrites itself from its record T. It subscribes as soon
// as it is created, before boot, so it is first in line for its record. Until the first record it
// shows its authored text.
template <class T>
class InfoTextUI : public engine::Component {
public:
    void Awake() override {
        _infoText = GetComponent<engine::Text>();
        if (!_infoText) engine::Log::Warning("the label '" + gameObject().name() + "' has no text to write to");
        EventBusSystem::Subscribe<T>(this, &InfoTextUI::UpdateInfoTextByEvent);
    }

    void UpdateInfoTextByEvent(T data) {
        // Plain decimal, minus sign for negatives; rewriting reuses the text's room.
        if (engine::Text* text = _infoText.Get()) text->SetNumber(GetValueInData(data));
    }

    virtual int32_t GetValueInData(T data) = 0;

private:
    engine::ObjectRef<engine::Text> _infoText;
};

} // namespace Quorvane::UI
