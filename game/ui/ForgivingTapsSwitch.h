#pragma once
#include <string_view>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class FieldReader;
class Image;
class Text;
} // namespace engine

namespace Quorvane::UI {

// The settings screen's switch for the "Forgiving taps" assist, on the object of its engine button:
// a click flips the stored choice and plays the click; the caption and the pill's colour show the
// choice each time the screen opens. Off by default.
//
// Authored: _caption, the text that names the choice.
class ForgivingTapsSwitch final : public engine::Component {
public:
    // Ids of the string tables (content/strings).
    static constexpr std::string_view OnCaption = "settings.forgivingTapsOn";
    static constexpr std::string_view OffCaption = "settings.forgivingTapsOff";

    void Start() override;
    void OnEnable() override { Show(); }

    void Toggle();
    void Show();

    static void ReadFields(ForgivingTapsSwitch& toggle, engine::FieldReader& reader);

private:
    engine::ObjectRef<engine::Text> _caption;
};

} // namespace Quorvane::UI
