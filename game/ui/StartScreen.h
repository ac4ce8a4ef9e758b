#pragma once
#include <string>
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/routine/Coroutine.h"
#include "core/events/CharacterChangeEventData.h"
#include "core/events/ShowCoinsUIEventData.h"
#include "game/core/events/StartScreenEventData.h"
#include "core/events/UnlockCharacterEventData.h"
#include "ui/BaseScreenLayer.h"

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
//
// Optional, authored: _characterName (a text that names the character shown), _coinsMissing (a text
// under the buy button that says how many coins a locked character still needs, rewritten whenever
// the purse changes) and _unlockBanner (an inactive object shown for UnlockShowSeconds after a
// purchase, while the picture's card pops, so an unlock is a moment of its own).
class StartScreen final : public BaseScreenLayer<EventBusSystem::StartScreenEventData> {
public:
    void StartSetupPanel() override;
    void ScreenOpenAction(EventBusSystem::StartScreenEventData data) override;

    void ChangeCharacter(EventBusSystem::CharacterChangeEventData data);
    void UnlockCharacter(EventBusSystem::UnlockCharacterEventData data);
    void CharacterImageSwitch();
    void PurseChanged(EventBusSystem::ShowCoinsUIEventData data);

    static constexpr float UnlockShowSeconds = 1.4f;
    static constexpr float UnlockPopScale = 1.18f;
    bool IsShowingUnlock() const { return _unlockRoutine != 0; }

    int32_t CurrentCharacterIndex() const { return _currentCharacterIndex; }
    int32_t MaxCharacterIndex() const { return _maxCharacterIndex; }

    static void ReadFields(StartScreen& screen, engine::FieldReader& reader);

    // An arrow at the end of the list, greyed: it leads nowhere.
    static constexpr engine::Color ArrowDimColor{0.74f, 0.76f, 0.82f, 1};

private:
    void ShowCaption(int32_t coins);
    void ShowArrows();
    engine::Coroutine UnlockMoment();

    Data::CharacterImageData* _characterImageData = nullptr;
    engine::ObjectRef<FreeCoinScreenLayer> _freeCoinScreen;
    engine::ObjectRef<engine::GameObject> _characterCostGO;
    engine::ObjectRef<PlayButton> _playButton;
    engine::ObjectRef<BuyCharacterButton> _buyButton;
    engine::ObjectRef<engine::Image> _characterIcon;
    engine::ObjectRef<engine::Text> _characterCost;
    engine::ObjectRef<engine::Text> _characterName;
    engine::ObjectRef<engine::Text> _coinsMissing;
    std::string _captionScratch;
    engine::GameObject* _unlockBanner = nullptr;
    engine::RoutineId _unlockRoutine = 0;
    int32_t _currentCharacterIndex = 0;
    int32_t _maxCharacterIndex = 0;
    engine::ObjectRef<engine::Image> _leftArrow, _rightArrow;
    engine::Color _arrowColor{1, 1, 1, 1};
    bool _arrowsFound = false;
};

} // namespace Quorvane::UI
