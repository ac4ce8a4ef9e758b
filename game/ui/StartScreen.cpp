/*
 * Runs the menu's character browser from bus records. Set-up prepares the profile, finds the
 * widgets below the screen and subscribes; after that, browsing changes the index and a purchase
 * changes the profile, and both end in CharacterImageSwitch, which redraws the display from those
 * two and the shop table. A change of the purse rewrites only the caption. The shown index goes to
 * the profile when the screen closes, not while browsing. StartSetupPanel has to come first, since
 * it fills the index range and the widget references the other methods use.
 */
#include "ui/StartScreen.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/content/FieldReader.h"
#include "engine/content/StringTable.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/EventBusHelpers.h"
#include "core/events/NoCoinPopupEventData.h"
#include "core/events/PlayerSoundEffectsEventData.h"
#include "core/events/RemoveAllLevelEventData.h"
#include "core/links/CharacterCostLink.h"
#include "core/links/CharacterIconLinks.h"
#include "game/profile/Profile.h"
#include "ui/BuyCharacterButton.h"
#include "ui/ChangeCharacterButton.h"
#include "ui/CharacterImageData.h"
#include "ui/FreeCoinScreenLayer.h"
#include "ui/PlayButton.h"

namespace Quorvane::UI {

using namespace EventBusSystem;
using PlayerProfile::Profile;

void StartScreen::StartSetupPanel() {
    Profile& profile = Profile::Instance();
    profile.GetBestScore(true);
    profile.SetIsOneLive(true);

    if (_characterImageData) {
        _maxCharacterIndex = _characterImageData->GetLength();
    } else {
        engine::Log::Warning("the start screen '" + gameObject().name() + "' has no character table; only the first character is offered");
        _maxCharacterIndex = 0;
    }
    // _maxCharacterIndex is the last index itself, not a count, hence the + 1: with 4, browsing
    // covers 0 to 4 and the profile is set up for 5 characters. Without a table it is 0, which
    // still makes one character.
    profile.SetupCharacterProfile(_maxCharacterIndex + 1);

    engine::GameObject& self = gameObject();
    if (auto* icon = self.GetComponentInChildren<Links::CharacterIconLinks>()) _characterIcon = icon->GetComponent<engine::Image>();
    if (auto* cost = self.GetComponentInChildren<Links::CharacterCostLink>()) {
        _characterCostGO = &cost->gameObject();
        // The price text is looked up before its object is switched off, because these searches
        // rely on the objects being active.
        _characterCost = cost->gameObject().GetComponentInChildren<engine::Text>();
        cost->gameObject().SetActive(false);
    }
    _playButton = self.GetComponentInChildren<PlayButton>();
    _buyButton = self.GetComponentInChildren<BuyCharacterButton>();
    if (BuyCharacterButton* buy = _buyButton.Get()) buy->gameObject().SetActive(false);

    // A stored choice outside the table (a table made shorter since) falls back to the nearest end.
    _currentCharacterIndex = std::clamp(profile.LastCharacterID(), 0, _maxCharacterIndex);
    // The first draw needs the clamped index and the references found above. It decides anew
    // whether the price and the buy button show, so hiding them earlier is only a starting state.
    CharacterImageSwitch();

    BaseScreenLayer::StartSetupPanel();

    Subscribe<CharacterChangeEventData>(this, &StartScreen::ChangeCharacter);
    Subscribe<UnlockCharacterEventData>(this, &StartScreen::UnlockCharacter);
    // Only a screen with the caption follows the purse; nothing else here depends on the coin
    // count between redraws.
    if (_coinsMissing) Subscribe<ShowCoinsUIEventData>(this, &StartScreen::PurseChanged);
    if (_unlockBanner) _unlockBanner->SetActive(false);
}

// Redraws from the index, the profile and the table and keeps no state about the character, so it
// can be called again after a change to any of them. Each widget is tested on its own: a screen
// that lacks one still shows the rest.
void StartScreen::CharacterImageSwitch() {
    const int32_t i = _currentCharacterIndex;
    const bool unlocked = Profile::Instance().CheckCharacter(i);
    const int32_t cost = _characterImageData ? _characterImageData->GetCharacterCostByIndex(i) : 0;

    if (engine::Image* icon = _characterIcon.Get()) {
        if (_characterImageData) {
            icon->SetSpriteName(_characterImageData->GetCharacterImageByIndex(i));
            icon->transform().SetLocalPosition(_characterImageData->GetImageOffsetByIndex(i));
            icon->transform().SetLocalScale(_characterImageData->GetImageScaleByIndex(i));
        }
        // A locked character shows as a silhouette.
        icon->SetColor(unlocked ? engine::Color{1, 1, 1, 1} : engine::Color{0, 0, 0, 1});
    }
    if (engine::GameObject* costObject = _characterCostGO.Get()) costObject->SetActive(!unlocked);
    if (engine::Text* costText = _characterCost.Get()) costText->SetNumber(cost);
    if (PlayButton* play = _playButton.Get()) play->gameObject().SetActive(unlocked);
    if (BuyCharacterButton* buy = _buyButton.Get()) buy->gameObject().SetActive(!unlocked);
    if (engine::Text* name = _characterName.Get()) {
        // A pointer avoids copying the name. Both a missing table and an empty name end in the
        // enum's name for the index.
        const std::string* shown = _characterImageData ? &_characterImageData->GetDisplayNameByIndex(i) : nullptr;
        if (shown && !shown->empty()) name->SetText(*shown);
        else name->SetText(EnumName(static_cast<CharacterName>(i)));
    }
    ShowArrows();
    ShowCaption(Profile::Instance().Coins());
}

// The arrows are searched for on the first call only, and their colour is read then, before this
// method has dimmed either one; a later reading could take the grey for the normal colour. With a
// last index of 3, index 0 dims the left arrow and 3 the right; with a single character both are
// dim.
void StartScreen::ShowArrows() {
    // At either end of the list the arrow that leads nowhere is greyed out; its press still does what
    // it always did (the index stays, the display refreshes).
    if (!_arrowsFound) {
        _arrowsFound = true;
        std::vector<ChangeCharacterButton*> arrows;
        gameObject().GetComponentsInChildren(arrows, true);
        for (ChangeCharacterButton* arrow : arrows) {
            // The first arrow with an image wins for each direction; further ones are not
            // recoloured.
            if (arrow->Direction() == ButtonDirection::Left && !_leftArrow) _leftArrow = arrow->GetComponent<engine::Image>();
            if (arrow->Direction() == ButtonDirection::Right && !_rightArrow) _rightArrow = arrow->GetComponent<engine::Image>();
        }
        // Both arrows share one normal colour, taken from the left one and from the right one only
        // if there is no left.
        if (engine::Image* left = _leftArrow.Get()) _arrowColor = left->color();
        else if (engine::Image* right = _rightArrow.Get()) _arrowColor = right->color();
    }
    const engine::Color dim = ArrowDimColor;
    if (engine::Image* left = _leftArrow.Get()) left->SetColor(_currentCharacterIndex > 0 ? _arrowColor : dim);
    if (engine::Image* right = _rightArrow.Get()) right->SetColor(_currentCharacterIndex < _maxCharacterIndex ? _arrowColor : dim);
}

// The amount comes from the record, so the caption agrees with the count just announced.
void StartScreen::PurseChanged(ShowCoinsUIEventData data) { ShowCaption(data.coins); }

void StartScreen::ShowCaption(int32_t coins) {
    engine::Text* caption = _coinsMissing.Get();
    if (!caption) return;
    const int32_t i = _currentCharacterIndex;
    const bool unlocked = Profile::Instance().CheckCharacter(i);
    caption->gameObject().SetActive(!unlocked);
    if (unlocked) return;
    const int32_t cost = _characterImageData ? _characterImageData->GetCharacterCostByIndex(i) : 0;
    // With a cost of 100, a purse of 70 gives 30 and the plural text, 99 gives 1 and the singular,
    // and 100 or more gives zero or less and the text for having enough.
    const int32_t missing = cost - coins;
    // Rewritten in place: the caption and its scratch keep their room, so browsing does not allocate.
    if (missing <= 0) {
        caption->SetText(engine::StringTable::Get("shop.haveCoins"));
        return;
    }
    // The count is positive here, so it has at most 10 digits and fits with its terminator.
    char count[16];
    std::snprintf(count, sizeof count, "%d", missing);
    caption->SetText(engine::StringTable::Format(_captionScratch, missing == 1 ? "shop.missingOne" : "shop.missingMany", {count}));
}

engine::Coroutine StartScreen::UnlockMoment() {
    if (_unlockBanner) _unlockBanner->SetActive(true);
    // The card the picture sits on swells, not the picture, whose scale is the shop table's.
    engine::Transform* picture = _characterIcon ? _characterIcon->transform().parent() : nullptr;
    // The scale at rest is read before the first step. Every step multiplies this value and not
    // the current scale, so the swelling does not add up, and the end can restore it exactly.
    const engine::Vector3 rest = picture ? picture->localScale() : engine::Vector3{1, 1, 1};
    // Unscaled time keeps the moment running at its own pace even when game time is slowed or
    // stopped.
    for (float t = 0; t < UnlockShowSeconds; t += engine::Time::unscaledDeltaTime) {
        // A quick swell and a slower settle: the new character steps forward.
        const float rise = 0.18f;
        // k climbs from 0 to 1 in the first 0.18 s and falls back to 0 over the next 0.5 s. At
        // 0.43 s it is 0.5, so the card stands at 1.09 times its size; from 0.68 s until 1.4 s
        // only the banner is left to see.
        const float k = t < rise ? t / rise : std::max(0.0f, 1.0f - (t - rise) / 0.5f);
        const float s = 1.0f + (UnlockPopScale - 1.0f) * k;
        if (picture) picture->SetLocalScale({rest.x * s, rest.y * s, rest.z});
        co_await engine::WaitForNextFrame();
    }
    if (picture) picture->SetLocalScale(rest);
    if (_unlockBanner) _unlockBanner->SetActive(false);
    // Clearing the id is what makes IsShowingUnlock false again after a moment that ran to its
    // end.
    _unlockRoutine = 0;
}

void StartScreen::ChangeCharacter(CharacterChangeEventData data) {
    // Browsing on cuts an unlock's moment short: the next character is shown as it is.
    if (_unlockRoutine != 0) {
        StopCoroutine(_unlockRoutine);
        _unlockRoutine = 0;
        if (_unlockBanner) _unlockBanner->SetActive(false);
    }
    // The direction's numeric value is the step. The clamp stops at both ends instead of wrapping
    // round, so a press there leaves the index unchanged.
    _currentCharacterIndex =
        std::clamp(_currentCharacterIndex + static_cast<int32_t>(data.direction), 0, _maxCharacterIndex);
    CharacterImageSwitch();
}

void StartScreen::UnlockCharacter(UnlockCharacterEventData) {
    Profile& profile = Profile::Instance();
    const int32_t cost = _characterImageData ? _characterImageData->GetCharacterCostByIndex(_currentCharacterIndex) : 0;
    // Too few coins leads to the popup only; neither the profile nor the display changes.
    if (!profile.CheckCanBuy(cost)) {
        Post(NoCoinPopupEventData{});
        return;
    }
    // The character and its price are stored together or not at all; a refusal shows the save notice.
    if (!profile.BuyCharacter(_currentCharacterIndex, cost)) return;
    Post(PlayerSoundEffectsEventData(PlayerSoundEffects::Unlock));
    // Redrawn after the purchase is stored, so that CheckCharacter already reports the character
    // as owned and Play replaces the buy button.
    CharacterImageSwitch();
    if (_unlockRoutine != 0) StopCoroutine(_unlockRoutine);
    _unlockRoutine = 0;
    // On an inactive screen the purchase still counts, but its moment is left out.
    if (gameObject().activeInHierarchy()) _unlockRoutine = StartCoroutine(UnlockMoment());
}

void StartScreen::ScreenOpenAction(StartScreenEventData data) {
    BaseScreenLayer::ScreenOpenAction(data);
    Profile& profile = Profile::Instance();
    // Every status other than Enable takes the closing path below.
    if (data.objectStatus == ObjectStatus::Enable) {
        // The tower goes before the profile decides on a gift, so nothing of the old run shows behind it.
        Post(RemoveAllLevelEventData{});
        profile.StartScreenActivity();
        return;
    }
    // An authored reference is kept; the search runs only when there is none yet.
    if (!_freeCoinScreen) _freeCoinScreen = gameObject().GetComponentInChildren<FreeCoinScreenLayer>();
    if (FreeCoinScreenLayer* freeCoin = _freeCoinScreen.Get()) freeCoin->HideScreen();
    profile.SetLastCharacterIndex(_currentCharacterIndex);
    profile.SetIsOneLive(true);
}

// The strings are the keys used in content files, so a renamed key has to be changed in the
// authored scenes too.
void StartScreen::ReadFields(StartScreen& screen, engine::FieldReader& reader) {
    reader.ReadRecord("_characterImageData", screen._characterImageData);
    reader.ReadRef("_freeCoinScreen", screen._freeCoinScreen);
    reader.ReadRef("_characterName", screen._characterName);
    reader.ReadRef("_coinsMissing", screen._coinsMissing);
    reader.ReadObject("_unlockBanner", screen._unlockBanner);
}

} // namespace Quorvane::UI
