#pragma once
#include "game/core/Enums.h"
#include "ui/AnimationButton.h"

namespace engine {
class FieldReader;
}

namespace Quorvane::UI {

// Steps the shop to the previous (Left) or next (Right) character. A button authored with None
// does nothing but dip and click.
class ChangeCharacterButton final : public AnimationButton {
public:
    void ButtonAction() override;

    ButtonDirection Direction() const { return _direction; }
    void SetDirection(ButtonDirection direction) { _direction = direction; }

    static void ReadFields(ChangeCharacterButton& button, engine::FieldReader& reader);

private:
    ButtonDirection _direction = ButtonDirection::None;
};

} // namespace Quorvane::UI
