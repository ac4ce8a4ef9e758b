/*
 * Turns a finished press into a character change record carrying the button's direction.
 */
#include "ui/ChangeCharacterButton.h"

#include "engine/content/FieldReader.h"
#include "game/core/EventBusHelpers.h"
#include "core/events/CharacterChangeEventData.h"

namespace Quorvane::UI {

void ChangeCharacterButton::ButtonAction() {
    // None is also the field's default, so a button whose direction was never set posts nothing.
    if (_direction != ButtonDirection::None)
        EventBusSystem::Post(EventBusSystem::CharacterChangeEventData(_direction));
}

void ChangeCharacterButton::ReadFields(ChangeCharacterButton& button, engine::FieldReader& reader) {
    reader.Read("_direction", button._direction);
}

} // namespace Quorvane::UI
