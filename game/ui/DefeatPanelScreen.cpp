#include "ui/DefeatPanelScreen.h"

#include "engine/content/FieldReader.h"
#include "engine/content/StringTable.h"
#include "engine/scene/GameObject.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/EventBusHelpers.h"
#include "core/events/NoCoinPopupEventData.h"
#include "core/events/PLayAdvertismentEventData.h"
#include "core/events/PlayerSoundEffectsEventData.h"
#include "game/core/events/RestartEventData.h"
#include "core/events/SettingButtonInteractiveEventData.h"
#include "profile/GameAnalytics.h"
#include "game/profile/Profile.h"

namespace Quorvane::UI {

using namespace EventBusSystem;
using PlayerProfile::Profile;

namespace {
// Our images are filled with their colour (no sprite under it), so white as "ready" would wash a
// button out under its white label: the colours tint the authored one, taken on the first call.
void TintAuthored(engine::Image& image, engine::Color& authored, bool& taken, engine::Color tint) {
    if (!taken) {
        authored = image.color();
        taken = true;
    }
    image.SetColor({authored.r * tint.r, authored.g * tint.g, authored.b * tint.b, authored.a * tint.a});
}
} // namespace

void DefeatPanelScreen::StartSetupPanel() {
    BaseScreenLayer::StartSetupPanel();
    if (engine::Button* coins = _playForCoinsButton.Get()) coins->onClick.AddListener([this] { PlayForCoin(); });
    if (engine::Button* ads = _playForAdsButton.Get()) ads->onClick.AddListener([this] { PlayForAds(); });
    Subscribe<RewardAdEventData>(this, &DefeatPanelScreen::ChangeInteractAdsButton);
}

void DefeatPanelScreen::ScreenOpenAction(DefeatPanelEventData data) {
    BaseScreenLayer::ScreenOpenAction(data);
    // Only when the panel's visual root is its own object does the flip close the panel's object.
    if (!gameObject().activeSelf()) Post(SettingButtonInteractiveEventData(ObjectStatus::Disable));
    Profile::Instance().GetBestScore(false);
    SetupCoinsCostButton();
    CheckCanSeeAds();
}

void DefeatPanelScreen::SetupCoinsCostButton() {
    _currentCost = Profile::Instance().GetRestarCoinCost();
    const bool held = Profile::SavingHeldBack();
    if (held || _coinsHeld) {
        ShowCoinsHeld(held);
        return;
    }
    if (engine::Button* coins = _playForCoinsButton.Get())
        if (auto* text = coins->gameObject().GetComponentInChildren<engine::Text>(true)) text->SetNumber(_currentCost);
    TintCoinsButton(false);
}

void DefeatPanelScreen::TintCoinsButton(bool held) {
    engine::Button* coins = _playForCoinsButton.Get();
    auto* image = coins ? coins->GetComponent<engine::Image>() : nullptr;
    if (!image) return;
    // A price the purse cannot pay is greyed as well, yet still pressed: the press says why, with
    // the no-coins popup, where a button that looked ready would seem to ignore the player.
    const bool canPay = Profile::Instance().CheckCanBuy(_currentCost);
    TintAuthored(*image, _coinsAuthoredColor, _coinsColorTaken, held || !canPay ? AdsNotReady : AdsReady);
}

void DefeatPanelScreen::ShowCoinsHeld(bool held) {
    _coinsHeld = held;
    engine::Button* coins = _playForCoinsButton.Get();
    if (!coins) return;
    // Greyed as the ads button is while it cannot be had, yet still pressed: the moment the writes
    // land, a press buys the continue, before a frame has put the price back.
    TintCoinsButton(held);
    auto* word = coins->gameObject().GetComponentInChildren<engine::Text>(true);
    if (!word) return;
    if (!_coinsSizeTaken) {
        _coinsAuthoredSize = word->fontSize();
        _coinsSizeTaken = true;
    }
    // The reason is longer than a price: smaller, so it fits beside the coin.
    if (held) word->SetText(engine::StringTable::Get(SavingHeldReason));
    else word->SetNumber(_currentCost);
    word->SetFontSize(held ? _coinsAuthoredSize * 0.5f : _coinsAuthoredSize);
}

void DefeatPanelScreen::Update() {
    // Only while the reason shows: the frame's own retries land the waiting writes.
    if (_coinsHeld && engine::PlayerPrefs::PendingWriteCount() == 0) ShowCoinsHeld(false);
}

void DefeatPanelScreen::SetAdsButton(engine::Color colour, bool interactable) {
    engine::Button* ads = _playForAdsButton.Get();
    if (!ads) return;
    if (auto* image = ads->GetComponent<engine::Image>()) TintAuthored(*image, _adsAuthoredColor, _adsColorTaken, colour);
    ads->SetInteractable(interactable);
}

void DefeatPanelScreen::SetAdsReason(const char* reason) {
    engine::Button* ads = _playForAdsButton.Get();
    auto* word = ads ? ads->gameObject().GetComponentInChildren<engine::Text>(true) : nullptr;
    if (!word) return;
    if (!_adsWordTaken) {
        _adsAuthoredWord = word->text();
        _adsAuthoredSize = word->fontSize();
        _adsWordTaken = true;
    }
    // The reason is longer than the word it stands in for: smaller, so it fits the same room.
    word->SetText(reason ? engine::StringTable::Get(reason) : std::string_view(_adsAuthoredWord));
    word->SetFontSize(reason ? _adsAuthoredSize * 0.58f : _adsAuthoredSize);
}

void DefeatPanelScreen::CheckCanSeeAds() {
    SetAdsButton(AdsReady, true);
    SetAdsReason(nullptr);
    if (!Profile::Instance().RewardIsLoad()) {
        SetAdsButton(AdsNotReady, false);
        // A grey button says why: no network, or an advertisement still on its way.
        SetAdsReason(Profile::Instance().IsOnline() ? LoadingReason : OfflineReason);
    }
}

void DefeatPanelScreen::PlayForCoin() {
    Profile& profile = Profile::Instance();
    // The advertisement's continue comes within the second: a paid one now would be paid for twice
    // and restart the storey again under the player.
    if (profile.RewardContinueIsDue()) return;
    // While saving is held back a paid continue would not be stored: nothing of it is posted (no
    // coin record, no purse dropping and climbing back), and the button says why.
    if (Profile::SavingHeldBack()) {
        ShowCoinsHeld(true);
        return;
    }
    Post(PlayerSoundEffectsEventData(PlayerSoundEffects::Click));
    // The price charged is the one shown: read when the panel last got its record.
    if (!profile.CheckCanBuy(_currentCost)) {
        Post(NoCoinPopupEventData{});
        return;
    }
    // No continue that is not paid for: when the store refuses the price, the run stays over and the
    // save notice on screen says why.
    if (!profile.PayFor(_currentCost)) {
        ShowCoinsHeld(true);
        return;
    }
    Analytics::GameAnalytics::Instance().PlayerRestartLevelForCoins(_currentCost);
    Post(RestartEventData{});
    Post(DefeatPanelEventData{});
}

void DefeatPanelScreen::PlayForAds() { Post(PLayAdvertismentEventData(ADSType::AdToReward)); }

void DefeatPanelScreen::ChangeInteractAdsButton(RewardAdEventData data) {
    if (data.status != ObjectStatus::Enable) {
        SetAdsButton(AdsNotReady, false);
        SetAdsReason(Profile::Instance().IsOnline() ? LoadingReason : OfflineReason);
    }
}

void DefeatPanelScreen::ReadFields(DefeatPanelScreen& screen, engine::FieldReader& reader) {
    reader.ReadRef("_playForCoinsButton", screen._playForCoinsButton);
    reader.ReadRef("_playForAdsButton", screen._playForAdsButton);
}

} // namespace Quorvane::UI
