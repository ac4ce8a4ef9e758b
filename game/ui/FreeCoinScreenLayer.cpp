/*
 * Runs one coin offer at a time through a shared button. An opening record withdraws what is
 * pending, shows the parts for its coin type and subscribes one action; a tap runs that action,
 * which hides the root, posts a record and drops its own subscription. _pending pairs each
 * subscribed offer with its listener id, so actions can be removed singly or all together. The
 * tutorial hint is a coroutine whose id sits in _tutorialRoutine, where 0 means none.
 */
#include "ui/FreeCoinScreenLayer.h"

#include <algorithm>

#include "engine/content/FieldReader.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/CoinEventData.h"
#include "core/events/PLayAdvertismentEventData.h"
#include "profile/GameAnalytics.h"
#include "ui/FreeCoinButton.h"

namespace Quorvane::UI {
namespace {
// The hint eases towards 0.75 or 1.1 but turns at 0.76 or 1.09. Each step covers only a fraction
// of the remaining distance, so waiting for the exact target could leave the pulse stuck just
// short of it.
constexpr float kHintLarge = 1.1f;
constexpr float kHintSmall = 0.75f;
constexpr float kTurnSmall = 0.76f;
constexpr float kTurnLarge = 1.09f;
constexpr float kHintSpeed = 2.0f;
} // namespace

using namespace EventBusSystem;

void FreeCoinScreenLayer::Awake() {
    BaseScreenLayer::Awake();
    // A button set through ReadFields is kept; the children are searched only when there is none.
    if (!_button) _button = gameObject().GetComponentInChildren<FreeCoinButton>();
    if (!_button) engine::Log::Warning("the free-coin screen '" + gameObject().name() + "' has no FreeCoinButton");
}

void FreeCoinScreenLayer::SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

void FreeCoinScreenLayer::HideVisual() { SetShown(visualUI.Get(), false); }

void FreeCoinScreenLayer::StartSetupPanel() {
    BaseScreenLayer::StartSetupPanel();
    SetShown(_tutorial, false);
    SetShown(_adsPlank, false);
    SetShown(_tutorialBG, false);
}

void FreeCoinScreenLayer::ScreenOpenAction(FreeCoinEventData data) {
    WithdrawPendingOffers();
    SetShown(visualUI.Get(), true);
    switch (data.coinType) {
    case FreeCoinType::AdsCoin:
        SetShown(_adsPlank, true);
        SetShown(_freePlank, false);
        SubscribeOffer(Offer::RewardAd);
        break;
    case FreeCoinType::FreeCoin:
        SetShown(_adsPlank, false);
        SetShown(_freePlank, true);
        SubscribeOffer(Offer::FreeCoin);
        break;
    case FreeCoinType::TutorialCoin:
        _tutorialRoutine = StartCoroutine(ShowCoinTutorial());
        SubscribeOffer(Offer::Tutorial);
        break;
    default:
        // An unknown type undoes the SetActive above and subscribes nothing.
        HideVisual();
        break;
    }
}

void FreeCoinScreenLayer::HideScreen() {
    HideVisual();
    WithdrawPendingOffers();
}

void FreeCoinScreenLayer::GetFreeCoin() {
    HideVisual();
    Post(CoinEventData(CoinValue));
    Analytics::GameAnalytics::Instance().FreeCoinAnalyticsEvent();
    UnsubscribeOffer(Offer::FreeCoin);
}

void FreeCoinScreenLayer::PlayRewardAd() {
    // The coins come from the advertisement's placement once the reward is earned, not from here.
    Post(PLayAdvertismentEventData(ADSType::AdCoinReward));
    HideVisual();
    UnsubscribeOffer(Offer::RewardAd);
}

void FreeCoinScreenLayer::HideTutorial() {
    StopTutorial();
    SetShown(_tutorial, false);
    SetShown(_tutorialBG, false);
    HideVisual();
    UnsubscribeOffer(Offer::Tutorial);
    Analytics::GameAnalytics::Instance().CompliteTutorialFreeCoin();
    Post(CoinEventData(CoinValue));
}

// Without a button it returns before recording anything, so _pending lists only listeners that
// were really added.
void FreeCoinScreenLayer::SubscribeOffer(Offer offer) {
    FreeCoinButton* button = _button.Get();
    if (!button) return;
    engine::ClickEvent::ListenerId id = 0;
    switch (offer) {
    case Offer::FreeCoin: id = button->FreeCoinActivityEvent.AddListener([this] { GetFreeCoin(); }); break;
    case Offer::RewardAd: id = button->FreeCoinActivityEvent.AddListener([this] { PlayRewardAd(); }); break;
    case Offer::Tutorial: id = button->FreeCoinActivityEvent.AddListener([this] { HideTutorial(); }); break;
    }
    _pending.push_back({offer, id});
}

// Removes the first entry for the offer. An offer that is not pending is ignored, so an action may
// be called without a subscription behind it.
void FreeCoinScreenLayer::UnsubscribeOffer(Offer offer) {
    auto it = std::find_if(_pending.begin(), _pending.end(), [offer](const PendingAction& a) { return a.offer == offer; });
    if (it == _pending.end()) return;
    if (FreeCoinButton* button = _button.Get()) button->FreeCoinActivityEvent.RemoveListener(it->id);
    _pending.erase(it);
}

// Entries are left in place during the loop and cleared afterwards; calling UnsubscribeOffer here
// would erase from the vector being walked.
void FreeCoinScreenLayer::WithdrawPendingOffers() {
    for (const PendingAction& action : _pending) {
        if (action.offer == Offer::Tutorial) {
            StopTutorial();
            SetShown(_tutorial, false);
            SetShown(_tutorialBG, false);
        }
        if (FreeCoinButton* button = _button.Get()) button->FreeCoinActivityEvent.RemoveListener(action.id);
    }
    _pending.clear();
}

void FreeCoinScreenLayer::StopTutorial() {
    if (_tutorialRoutine != 0) StopCoroutine(_tutorialRoutine);
    _tutorialRoutine = 0;
}

// Has no exit of its own: it pulses until StopTutorial stops it. revet holds the direction, false
// while shrinking and true while growing.
engine::Coroutine FreeCoinScreenLayer::ShowCoinTutorial() {
    SetShown(_tutorialBG, true);
    SetShown(_tutorial, true);
    bool revet = false;
    co_await engine::WaitForFixedUpdate();
    for (;;) {
        if (_tutorial) {
            engine::Transform& hint = _tutorial->transform();
            const float target = revet ? kHintLarge : kHintSmall;
            // With a fixed step of 0.02 s the factor is 0.04, so a scale of 1.0 heading for 0.75
            // becomes 0.99. The cap at 1 keeps a step longer than 0.5 s from overshooting the
            // target.
            const float factor = std::min(1.0f, kHintSpeed * engine::Time::fixedDeltaTime);
            engine::Vector3 scale = hint.localScale();
            scale.x += (target - scale.x) * factor;
            scale.y += (target - scale.y) * factor;
            hint.SetLocalScale(scale);
            // Only x decides the turn; y follows the same target.
            if (scale.x <= kTurnSmall) revet = true;
            if (scale.x >= kTurnLarge) revet = false;
        }
        co_await engine::WaitForFixedUpdate();
    }
}

void FreeCoinScreenLayer::ReadFields(FreeCoinScreenLayer& screen, engine::FieldReader& reader) {
    reader.ReadObject("_freePlank", screen._freePlank);
    reader.ReadObject("_adsPlank", screen._adsPlank);
    reader.ReadObject("_tutorialBG", screen._tutorialBG);
    reader.ReadObject("_tutorial", screen._tutorial);
    reader.ReadRef("_button", screen._button);
}

} // namespace Quorvane::UI
