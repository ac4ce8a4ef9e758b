#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "game/core/Enums.h"
#include "game/core/events/CoinEventData.h"
#include "game/core/events/StartGameFadeScreenEventData.h"
#include "game/core/events/StartLevelEventData.h"
#include "game/profile/AdvertismentRewardProfileModule.h"
#include "game/profile/AdvertismentTryProfileModule.h"
#include "game/profile/BestScoreProfileModule.h"
#include "game/profile/CharacterProfileModule.h"
#include "game/profile/CoinsProfileModule.h"
#include "game/profile/GameMusicProfileModule.h"
#include "game/profile/ForgivingTapsProfileModule.h"
#include "game/profile/GameSoundProfileModule.h"
#include "game/profile/PlayerTryProfileModule.h"
#include "game/profile/ScoreProfileModule.h"

namespace Quorvane::GameCore {
class IAdController;
class IInternetConnection;
class ISoundSwitch;
} // namespace Quorvane::GameCore

namespace Quorvane::PlayerProfile {

// The owner of the player's persistent state and of the decisions that rest on it: coins, scores,
// characters owned and chosen, the music and sound switches, the counters that gate the ads and the
// rate-us prompt, and which gift the start screen offers. A plain object, created on the first
// Instance() (boot does that, before the analytics wrapper) and kept to the end of the process.
//
// What it needs from the scene it finds there by type when it needs it: the sound handlers
// (GameCore::ISoundSwitch) and the connectivity checker (GameCore::IInternetConnection). With no
// checker the game counts as offline; with no ad controller no ad is ever ready.
class Profile final : public engine::Object {
public:
    // Makes the ad controller (a component on a new scene object of its own) and hands back its
    // interface. The profile calls it once, last in its construction.
    using AdControllerFactory = std::function<GameCore::IAdController*()>;

    static constexpr std::string_view LastIndexKey = "LastIndex";
    static constexpr std::string_view CanShowTryAdsKey = "CanShowTryAds";
    static constexpr std::string_view FreeCoinTutorialKey = "FreeCoinTutorial";
    static constexpr std::string_view RateUsKey = "RateUs";
    // The try from which the interstitial may be offered, and the tries before the rate-us prompt.
    static constexpr int32_t TryAdsThreshold = 4;
    static constexpr int32_t RateUsThreshold = 10;
    // No character table is anywhere near this long; an index beyond it is a bad call, not a purchase.
    static constexpr int32_t MaxCharacterCount = 1024;

    static Profile& Instance();
    // Tests only: withdraws the profile's three subscriptions and drops it, so the next Instance()
    // makes a new one over whatever store and scene are there then.
    static void ResetInstanceForTests();
    // Until the ad controller exists, the default makes none. Set it before the first Instance().
    static void SetAdControllerFactory(AdControllerFactory factory);

    // Whether the interstitial may be shown before a run.
    bool InterstitialIsLoad() const { return CheckCanPlayInterstitialAd(); }
    // Whether the continue-reward ad may be offered.
    bool RewardIsLoad() const { return CheckCanPlayRewardAd(); }
    // A continue earned with an advertisement is on its way: nothing else may end the defeat.
    bool RewardContinueIsDue() const;

    // The index of the character last chosen.
    int32_t LastCharacterID() const;
    void SetLastCharacterIndex(int32_t index);
    // Marks a fresh run (the start screen sets it at its set-up and when it closes).
    void SetIsOneLive(bool isOneLive) { _isOneLive = isOneLive; }

    void StartScreenActivity();
    void RateUsActivity();
    int32_t GetShowedTryAdsCount();
    int32_t GetShowedRewardAdsCount();

    bool CheckGameSettings(GameSettings setting) const;
    void SetGameSettings(GameSettings setting);

    bool CheckCanBuy(int32_t cost) const { return _coinsProfile.CheckSpendCost(cost); }
    // Charges `cost` for what `goods` writes (nothing for a continue): the purse change and the goods
    // are stored together, at once, or not at all. False when the goods refuse (they answer false:
    // then nothing is charged, and nothing posted) or the store refused them; then nothing was charged
    // or granted and the purse shows what it holds. While saving is held back and the store still
    // refuses, nothing is tried and nothing posted: SavingHeldBack() says so. The caller checks
    // CheckCanBuy first.
    bool PayFor(int32_t cost, const std::function<bool()>& goods = {});
    // Writes wait for a store that refuses them (a full disk, a lock held by another program), and a
    // fresh try just now was refused too: a purchase now would not be stored.
    static bool SavingHeldBack();
    int32_t Coins() const { return _coinsProfile.GetCurrentPlayerCoins(); }
    // The last connectivity check found the game online.
    bool IsOnline() const;
    int32_t GetRestarCoinCost() const { return CoinsProfileModule::GetRestartCost(_scoreProfile.GetCurrentScore()); }

    // The assist that keeps a tap made just before landing for the landing; off unless chosen.
    bool ForgivingTaps() const { return _forgivingTapsProfile.Load(); }
    void SetForgivingTaps(bool on) { _forgivingTapsProfile.Save(on); }

    void GetBestScore(bool onStart);
    void UpdatePlayerTry();

    void CharacterUnlock(int32_t id);
    // The shop's purchase: character `id` and its price stored together, as PayFor does. The
    // unlock is told to analytics only once both are stored, so a refused save reports no unlock.
    bool BuyCharacter(int32_t id, int32_t cost);
    bool CheckCharacter(int32_t id) const;
    void SetupCharacterProfile(int32_t characterLenght);

    void StartGameEventCallback(EventBusSystem::StartGameFadeScreenEventData data);
    void CoinEventCallback(EventBusSystem::CoinEventData data);
    void ScoreEventCallback(EventBusSystem::StartLevelEventData data);

private:
    Profile();

    void CreateAdMobControllerIsLoaded();
    void ChangeMusicInGame();
    void ChangeSoundInGame();
    bool CheckCanPlayInterstitialAd() const;
    bool CheckCanPlayRewardAd() const;

    // The ad controller while it exists.
    GameCore::IAdController* AdController() const;
    // The scene's connectivity checker, if there is one.
    GameCore::IInternetConnection* Connection() const;
    void ApplyMute(GameSettings setting, bool mute);
    // Marks character id as owned in the unlock string; false for an id outside it.
    bool StoreCharacterUnlock(int32_t id);

    static Profile* _instance;

    // Declared in the order they are created, which is the order their keys are first written.
    PlayerTryProfileModule _playerTry;
    CoinsProfileModule _coinsProfile;
    ScoreProfileModule _scoreProfile;
    BestScoreProfileModule _bestScoreProfile;
    CharacterProfileModule _characterProfile;
    GameMusicProfileModule _musicProfile;
    GameSoundProfileModule _soundProfile;
    AdvertismentRewardProfileModule _rewardProfile;
    AdvertismentTryProfileModule _tryProfile;
    ForgivingTapsProfileModule _forgivingTapsProfile;

    GameCore::IAdController* _adController = nullptr;
    // The controller's identity hash when it is an engine object: a destroyed one counts as absent.
    int _adControllerId = 0;
    bool _isOneLive = false;
    std::vector<GameCore::ISoundSwitch*> _soundSwitches;  // scratch for the scene search
};

} // namespace Quorvane::PlayerProfile
