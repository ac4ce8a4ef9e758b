#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Coroutine.h"
#include "engine/ui/ClickEvent.h"
#include "core/events/FreeCoinEventData.h"
#include "ui/BaseScreenLayer.h"

namespace engine {
class FieldReader;
class GameObject;
} // namespace engine

namespace Quorvane::UI {

class FreeCoinButton;

// The coin gift offered over the start screen, in one of three forms worth 100 coins each: the
// one-time tutorial coin with a pulsing hint, the free coin due every five minutes, or coins for
// watching a rewarded advertisement. Each opening subscribes the offer's action to the button;
// taking the offer unsubscribes it.
//
// An offer left untaken when the start screen closes (HideScreen) is withdrawn with it: its action
// is unsubscribed and, for the tutorial, the hint stops and hides. Otherwise the next opening would
// add a second action and one tap would pay for both. For the same reason an opening withdraws
// whatever offer was still pending before it subscribes its own.
class FreeCoinScreenLayer final : public BaseScreenLayer<EventBusSystem::FreeCoinEventData> {
public:
    static constexpr int CoinValue = 100;

    void Awake() override;
    void StartSetupPanel() override;
    void ScreenOpenAction(EventBusSystem::FreeCoinEventData data) override;

    void HideScreen();
    void GetFreeCoin();
    void PlayRewardAd();
    void HideTutorial();

    // Actions of this screen still subscribed to the button.
    int PendingActionCount() const { return static_cast<int>(_pending.size()); }
    bool IsTutorialRunning() const { return _tutorialRoutine != 0; }

    static void ReadFields(FreeCoinScreenLayer& screen, engine::FieldReader& reader);

private:
    enum class Offer { FreeCoin, RewardAd, Tutorial };
    struct PendingAction {
        Offer offer;
        engine::ClickEvent::ListenerId id;
    };

    engine::Coroutine ShowCoinTutorial();
    void SubscribeOffer(Offer offer);
    void UnsubscribeOffer(Offer offer);
    void WithdrawPendingOffers();
    void StopTutorial();
    void HideVisual();
    static void SetShown(engine::GameObject* object, bool shown);

    engine::GameObject* _freePlank = nullptr;
    engine::GameObject* _adsPlank = nullptr;
    engine::GameObject* _tutorialBG = nullptr;
    engine::GameObject* _tutorial = nullptr;
    engine::ObjectRef<FreeCoinButton> _button;

    std::vector<PendingAction> _pending;
    engine::RoutineId _tutorialRoutine = 0;
};

} // namespace Quorvane::UI
