#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "core/events/DefeatPanelEventData.h"
#include "core/events/RewardAdEventData.h"
#include "ui/BaseScreenLayer.h"

namespace engine {
class Button;
class FieldReader;
} // namespace engine

namespace Quorvane::UI {

// The panel a defeat opens: continue on the same storey for coins (the price grows with the score
// and is shown on the coins button), continue for a rewarded advertisement (grey while none is
// ready), or return to the start screen (ReturnOutDefeatPanelMainMenuButton). Every delivery of its
// record, opening or closing, re-reads the price and re-checks the advertisement.
//
// Authored: _playForCoinsButton (its first text, inactive ones included, shows the price) and
// _playForAdsButton, both engine buttons.
class DefeatPanelScreen final : public BaseScreenLayer<EventBusSystem::DefeatPanelEventData> {
public:
    static constexpr engine::Color AdsReady{1, 1, 1, 1};
    static constexpr engine::Color AdsNotReady{0.5f, 0.5f, 0.5f, 1};

    void StartSetupPanel() override;
    void ScreenOpenAction(EventBusSystem::DefeatPanelEventData data) override;

    void SetupCoinsCostButton();
    void CheckCanSeeAds();
    void PlayForCoin();
    void PlayForAds();
    void ChangeInteractAdsButton(EventBusSystem::RewardAdEventData data);

    int32_t CurrentCost() const { return _currentCost; }

    static void ReadFields(DefeatPanelScreen& screen, engine::FieldReader& reader);

    // What the ads button says while it cannot be pressed, in place of its authored word.
    // Ids of the string tables (content/strings).
    static constexpr const char* OfflineReason = "defeat.offline";
    static constexpr const char* LoadingReason = "defeat.loading";
    // What the coins button says in place of the price while a continue cannot be bought because
    // saving is held back (a full disk, another program holding the store).
    static constexpr const char* SavingHeldReason = "defeat.savingHeld";

    // Saving came back: the coins button shows the price again.
    void Update() override;
    bool CoinsHeldBack() const { return _coinsHeld; }

private:
    void SetAdsButton(engine::Color colour, bool interactable);
    // The ads button's word: its authored one when ready, otherwise why it is grey.
    void SetAdsReason(const char* reason);
    // The coins button's word: the price, or why the continue cannot be bought now.
    void ShowCoinsHeld(bool held);
    // Grey while the continue cannot be had for coins: saving held back, or too few of them.
    void TintCoinsButton(bool held);

    engine::ObjectRef<engine::Button> _playForCoinsButton;
    engine::ObjectRef<engine::Button> _playForAdsButton;
    // The ads button's authored colour: the ready and not-ready colours tint it, as a tint would a sprite.
    engine::Color _adsAuthoredColor{};
    bool _adsColorTaken = false;
    std::string _adsAuthoredWord;
    float _adsAuthoredSize = 0;
    bool _adsWordTaken = false;
    int32_t _currentCost = 0;
    bool _coinsHeld = false;
    engine::Color _coinsAuthoredColor{};
    bool _coinsColorTaken = false;
    float _coinsAuthoredSize = 0;
    bool _coinsSizeTaken = false;
};

} // namespace Quorvane::UI
