/*
 * A switch whose state lives in the profile, not in the component. A click flips the profile's
 * value, and Show reads it back to choose the caption and the colour.
 */
#include "ui/ForgivingTapsSwitch.h"

#include "engine/content/StringTable.h"
#include "engine/content/FieldReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/EventBusHelpers.h"
#include "core/events/PlayerSoundEffectsEventData.h"
#include "game/profile/Profile.h"

namespace Quorvane::UI {

using PlayerProfile::Profile;

namespace {
// On is the settings screen's blue; off a quiet grey. Both carry white text at better than 4.5:1.
constexpr engine::Color OnColor{0.12f, 0.36f, 0.78f, 1};
constexpr engine::Color OffColor{0.38f, 0.4f, 0.47f, 1};
} // namespace

void ForgivingTapsSwitch::Start() {
    // The button is looked up on this same object; without one the state is still shown but no
    // click is heard.
    if (auto* button = GetComponent<engine::Button>()) button->onClick.AddListener([this] { Toggle(); });
    Show();
}

void ForgivingTapsSwitch::Toggle() {
    Profile& profile = Profile::Instance();
    profile.SetForgivingTaps(!profile.ForgivingTaps());
    EventBusSystem::Post(EventBusSystem::PlayerSoundEffectsEventData(PlayerSoundEffects::Click));
    // Comes after the profile is set, because Show takes the state from there.
    Show();
}

void ForgivingTapsSwitch::Show() {
    // A call before the component has started changes nothing; Start ends with its own Show, which
    // paints the stored state.
    if (!HasStarted()) return;
    const bool on = Profile::Instance().ForgivingTaps();
    if (engine::Text* caption = _caption.Get()) caption->SetText(engine::StringTable::Get(on ? OnCaption : OffCaption));
    if (auto* image = GetComponent<engine::Image>()) image->SetColor(on ? OnColor : OffColor);
}

void ForgivingTapsSwitch::ReadFields(ForgivingTapsSwitch& toggle, engine::FieldReader& reader) {
    reader.ReadRef("_caption", toggle._caption);
}

} // namespace Quorvane::UI
