#pragma once
#include <cstdint>

#include "engine/core/Object.h"
#include "game/core/events/CharacterChangeEventData.h"
#include "game/core/events/StartScreenEventData.h"
#include "game/core/events/UnlockCharacterEventData.h"
#include "game/ui/BaseScreenLayer.h"

namespace engine {
class FieldReader;
class GameObject;
class Image;
class Text;
} // namespace engine

namespace Quorvane::Data {
class CharacterImageData;
}

namespace Quorvane::UI {

class BuyCharacterButton;
class FreeCoinScreenLayer;
class PlayButton;

// The main menu between runs, with the character shop: one character shown at a time, locked ones
// as a black silhouette with their price and a buy button, unlocked ones with Play. Opening it
// clears the tower and lets the profile offer free coins or the rate-us prompt; closing it hides
// the free-coin offer and stores the character shown, which the run then wears.
//
// Authored: _characterImageData (the shop table) and, optionally, _freeCoinScreen. The picture (the
// image on the CharacterIconLinks object), the price (the CharacterCostLink object and its first
// text), the Play and buy buttons are found on or below the screen's object at set-up, so they must
// be active then.
class StartScreen final : public BaseScreenLayer<EventBusSystem::StartScreenEventData> {
public:
    void StartSetupPanel() override;
    void ScreenOpenAction(EventBusSystem::StartScreenEventData data) override;

    void ChangeCharacter(EventBusSystem::CharacterChangeEventData data);
    void UnlockCharacter(EventBusSystem::UnlockCharacterEventData data);
    void CharacterImageSwitch();

    int32_t CurrentCharacterIndex() const { return _currentCharacterIndex; }
    int32_t MaxCharacterIndex() const { return _maxCharacterIndex; }

    static void ReadFields(StartScreen& screen, engine::FieldReader& reader);

private:
    Data::CharacterImageData* _characterImageData = nullptr;
    engine::ObjectRef<FreeCoinScreenLayer> _freeCoinScreen;
    engine::ObjectRef<engine::GameObject> _characterCostGO;
    engine::ObjectRef<PlayButton> _playButton;
    engine::ObjectRef<BuyCharacterButton> _buyButton;
    engine::ObjectRef<engine::Image> _characterIcon;
    engine::ObjectRef<engine::Text> _characterCost;
    int32_t _currentCharacterIndex = 0;
    int32_t _maxCharacterIndex = 0;
};

} // namespace Quorvane::UI
