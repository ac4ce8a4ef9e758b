/*
 * Keeps the player's saved progress and settings, and turns game events into what the screen
 * shows. Coin, level-start and fade-screen events arrive over the bus, change the purse or the
 * score, and go out again as UI events carrying the value read back from the module. Purchases run
 * through PayFor, which puts the goods and the coin change inside one store purchase. The ad
 * controller and the internet connection may be absent, and questions that depend on them are then
 * answered with no. Counters and one-time flags live in the store, so they outlast the process.
 */
#include "game/profile/Profile.h"

#include <algorithm>

#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "profile/IAdController.h"
#include "game/profile/IInternetConnection.h"
#include "audio/ISoundSwitch.h"
#include "game/core/EventBusHelpers.h"
#include "core/events/FreeCoinEventData.h"
#include "core/events/RateUsEventData.h"
#include "core/events/ShowBestScoreUIEventData.h"
#include "core/events/ShowCoinsUIEventData.h"
#include "core/events/ShowScoreUIEventData.h"
#include "profile/GameAnalytics.h"

namespace Quorvane::PlayerProfile {

using namespace EventBusSystem;
using engine::PlayerPrefs;

Profile* Profile::_instance = nullptr;

namespace {
// A function-local static is built on the first call, so a factory can be installed during static
// initialisation without depending on the order of source files. It starts empty, and
// CreateAdMobControllerIsLoaded then leaves the profile without a controller.
Profile::AdControllerFactory& AdControllerFactoryHook() {
    static Profile::AdControllerFactory factory;
    return factory;
}
} // namespace

Profile& Profile::Instance() {
    // Never freed: the bus keeps the profile's handlers for the whole process, static tear-down included.
    if (_instance == nullptr) _instance = new Profile();
    return *_instance;
}

// The bus handlers hold the raw instance pointer, so they must be unregistered before the delete.
// The three event types have to match the Subscribe calls in the constructor; one left out would
// later be called on freed memory.
void Profile::ResetInstanceForTests() {
    if (_instance == nullptr) return;
    EventBus& bus = EventBus::Instance();
    const int hash = _instance->GetInstanceID();
    bus.UnregisterListenerEvent(typeid(CoinEventData), hash);
    bus.UnregisterListenerEvent(typeid(StartLevelEventData), hash);
    bus.UnregisterListenerEvent(typeid(StartGameFadeScreenEventData), hash);
    delete _instance;
    _instance = nullptr;
}

// The constructor runs the factory, so install it before the first Instance(). Setting another one
// later does not by itself replace a controller already held.
void Profile::SetAdControllerFactory(AdControllerFactory factory) { AdControllerFactoryHook() = std::move(factory); }

// _instance is assigned only after this constructor returns. Whatever runs from here, the ad
// controller factory included, must not call Instance(), or it would start building another
// profile.
Profile::Profile() {
    // The modules are members, created above in their declared order.
    Subscribe<CoinEventData>(this, &Profile::CoinEventCallback);
    Subscribe<StartLevelEventData>(this, &Profile::ScoreEventCallback);
    Subscribe<StartGameFadeScreenEventData>(this, &Profile::StartGameEventCallback);
    ChangeMusicInGame();
    ChangeSoundInGame();
    CreateAdMobControllerIsLoaded();
}

void Profile::CreateAdMobControllerIsLoaded() {
    const AdControllerFactory& factory = AdControllerFactoryHook();
    if (!factory) return;
    _adController = factory();
    // The interface is not itself an engine object, hence the cast across to one. A null
    // controller or one that is not an engine object yields null here, and no id is recorded.
    if (const auto* object = dynamic_cast<const engine::Object*>(_adController)) _adControllerId = object->GetInstanceID();
}

// Liveness is checked by id, without touching the pointer, because the object may already have
// been destroyed. An id of 0 means there is nothing to check, and the pointer is returned as it
// is.
GameCore::IAdController* Profile::AdController() const {
    if (_adController == nullptr) return nullptr;
    if (_adControllerId != 0 && !engine::Object::IsAlive(_adControllerId)) return nullptr;
    return _adController;
}

// Looked up in the active scene on each call, so no pointer is left over when the scene changes.
GameCore::IInternetConnection* Profile::Connection() const {
    if (!engine::Scene::HasActive()) return nullptr;
    return engine::Scene::Active().FindObjectOfType<GameCore::IInternetConnection>(true);
}

bool Profile::IsOnline() const {
    const GameCore::IInternetConnection* connection = Connection();
    return connection != nullptr && connection->IsConnection();
}

void Profile::ApplyMute(GameSettings setting, bool mute) {
    if (!engine::Scene::HasActive()) return;
    _soundSwitches.clear();
    // Inactive handlers too: one activated later must not come up with the wrong switch.
    engine::Scene::Active().FindObjectsOfType<GameCore::ISoundSwitch>(_soundSwitches, true);
    for (GameCore::ISoundSwitch* handler : _soundSwitches)
        if (handler->SoundSwitchSetting() == setting) handler->SoundHandlerActivity(mute);
    // Emptied again so that no pointers to scene objects outlive the call.
    _soundSwitches.clear();
}

// Only a stored 1 means on. A 0 or any other value mutes, the same reading CheckGameSettings uses.
void Profile::ChangeMusicInGame() { ApplyMute(GameSettings::Music, _musicProfile.LoadModuleValueEvent() != 1); }

void Profile::ChangeSoundInGame() { ApplyMute(GameSettings::Sound, _soundProfile.LoadModuleValueEvent() != 1); }

// The flag is written by UpdatePlayerTry once the try count reaches TryAdsThreshold, so early
// tries get no interstitial however ready the ad is.
bool Profile::CheckCanPlayInterstitialAd() const {
    const GameCore::IAdController* controller = AdController();
    return controller != nullptr && IsOnline() && PlayerPrefs::HasKey(CanShowTryAdsKey) &&
           controller->InterstitialIsLoaded();
}

bool Profile::CheckCanPlayRewardAd() const {
    const GameCore::IAdController* controller = AdController();
    return controller != nullptr && IsOnline() && controller->RewardIsLoaded();
}

bool Profile::RewardContinueIsDue() const {
    const GameCore::IAdController* controller = AdController();
    return controller != nullptr && controller->RewardContinueIsDue();
}

// With four characters stored, a saved index of 4 falls back to 0 while 3 is kept. An empty string
// gives no length to compare with, so the index is returned unchanged.
int32_t Profile::LastCharacterID() const {
    const int32_t index = PlayerPrefs::GetInt(LastIndexKey, 0);
    if (index < 0) return 0;
    // An index past the characters the player can have is damage; the first character is always owned.
    const std::u16string characters = _characterProfile.LoadModuleValueEvent();
    if (!characters.empty() && static_cast<std::size_t>(index) >= characters.size()) return 0;
    return index;
}

void Profile::SetLastCharacterIndex(int32_t index) { PlayerPrefs::SetInt(LastIndexKey, index); }

// Makes at most one offer per call, in a fixed order: tutorial coin, free coin, coin for an
// advertisement, then the rating request. The last two need a live connection.
void Profile::StartScreenActivity() {
    GameCore::IInternetConnection* connection = Connection();
    auto freeCoinDue = [connection] { return connection != nullptr && connection->CheckNextFreeCoinTime(); };

    if (!PlayerPrefs::HasKey(FreeCoinTutorialKey) && freeCoinDue()) {
        Post(FreeCoinEventData(FreeCoinType::TutorialCoin));
        PlayerPrefs::SetInt(FreeCoinTutorialKey, 1);
        return;
    }
    // Asked again when the step above asked: that call re-armed the timer, and this one sees it.
    if (freeCoinDue()) {
        Post(FreeCoinEventData(FreeCoinType::FreeCoin));
        return;
    }
    if (connection == nullptr || !connection->IsConnection()) return;
    if (const GameCore::IAdController* controller = AdController(); controller && controller->CoinRewardIsLoaded()) {
        Post(FreeCoinEventData(FreeCoinType::AdsCoin));
        return;
    }
    RateUsActivity();
}

// The stored flag keeps the request to one showing for as long as the store survives.
void Profile::RateUsActivity() {
    if (_playerTry.LoadModuleValueEvent() < RateUsThreshold || PlayerPrefs::HasKey(RateUsKey)) return;
    Post(RateUsEventData(ObjectStatus::Enable));
    PlayerPrefs::SetInt(RateUsKey, 1);
}

// Counts as well as reads: each call stores a count one higher and returns it, so call it once per
// ad shown. The cap before the addition keeps a full counter at INT32_MAX instead of overflowing.
int32_t Profile::GetShowedTryAdsCount() {
    const int32_t count = std::min(_tryProfile.LoadModuleValueEvent(), INT32_MAX - 1) + 1;
    _tryProfile.SaveModuleValueEvent(count);
    return count;
}

int32_t Profile::GetShowedRewardAdsCount() {
    const int32_t count = std::min(_rewardProfile.LoadModuleValueEvent(), INT32_MAX - 1) + 1;
    _rewardProfile.SaveModuleValueEvent(count);
    return count;
}

bool Profile::CheckGameSettings(GameSettings setting) const {
    switch (setting) {
        case GameSettings::Music: return _musicProfile.LoadModuleValueEvent() == 1;
        case GameSettings::Sound: return _soundProfile.LoadModuleValueEvent() == 1;
    }
    return false;
}

// Flips the setting rather than taking a value. A stored 1 becomes 0, and anything else, a damaged
// 7 for example, becomes 1. The save comes first because the mute step reads the value back from
// the module.
void Profile::SetGameSettings(GameSettings setting) {
    switch (setting) {
        case GameSettings::Music:
            _musicProfile.SaveModuleValueEvent(_musicProfile.LoadModuleValueEvent() != 1 ? 1 : 0);
            ChangeMusicInGame();
            return;
        case GameSettings::Sound:
            _soundProfile.SaveModuleValueEvent(_soundProfile.LoadModuleValueEvent() != 1 ? 1 : 0);
            ChangeSoundInGame();
            return;
    }
}

// With onStart set, no defeat is logged or counted; the score comparison below runs either way.
void Profile::GetBestScore(bool onStart) {
    const int32_t score = _scoreProfile.GetCurrentScore();
    const int32_t best = _bestScoreProfile.GetBestScore();
    if (!onStart) {
        // Only the first defeat of a run counts a try; defeats after a continue are logged apart.
        if (_isOneLive) {
            Analytics::GameAnalytics::Instance().MaxLevelByOneLive(score);
            UpdatePlayerTry();
            _isOneLive = false;
        } else {
            Analytics::GameAnalytics::Instance().MaxLevelInPlayerTry(score);
        }
    }
    // A tie is not a new best: with both at 12, the 12 is shown and nothing is written.
    if (score > best) {
        _bestScoreProfile.SetNewBestScore(score);
        Post(ShowBestScoreUIEventData(score));
    } else {
        Post(ShowBestScoreUIEventData(best));
    }
}

void Profile::UpdatePlayerTry() {
    const int32_t tries = std::min(_playerTry.LoadModuleValueEvent(), INT32_MAX - 1) + 1;
    // Tested against the raised count, so the try that reaches the threshold already opens
    // interstitials. Later tries write the same 1 again.
    if (tries >= TryAdsThreshold) PlayerPrefs::SetInt(CanShowTryAdsKey, 1);
    _playerTry.SaveModuleValueEvent(tries);
    Analytics::GameAnalytics::Instance().PlayerTrysInGame(tries);
}

void Profile::CharacterUnlock(int32_t id) {
    if (StoreCharacterUnlock(id)) Analytics::GameAnalytics::Instance().UnlockCharacter(id);
}

bool Profile::BuyCharacter(int32_t id, int32_t cost) {
    // A character the unlock string cannot hold is not sold: nothing is charged for it.
    if (!PayFor(cost, [this, id] { return StoreCharacterUnlock(id); })) return false;
    Analytics::GameAnalytics::Instance().UnlockCharacter(id);
    return true;
}

// A short string grows to fit the id. With "100" stored and id 5, it becomes six long, positions 3
// and 4 hold null characters, which CheckCharacter reads as locked, and position 5 holds 1.
bool Profile::StoreCharacterUnlock(int32_t id) {
    if (id < 0 || id >= MaxCharacterCount) return false;
    std::u16string characters = _characterProfile.LoadModuleValueEvent();
    const auto position = static_cast<std::size_t>(id);
    if (characters.size() <= position) characters.resize(position + 1, u'\0');
    characters[position] = u'1';
    _characterProfile.SaveModuleValueEvent(characters);
    return true;
}

bool Profile::CheckCharacter(int32_t id) const {
    if (id < 0) return false;
    const std::u16string characters = _characterProfile.LoadModuleValueEvent();
    const auto position = static_cast<std::size_t>(id);
    return position < characters.size() && characters[position] == u'1';
}

void Profile::SetupCharacterProfile(int32_t characterLenght) {
    std::u16string characters = _characterProfile.LoadModuleValueEvent();
    if (!characters.empty()) {
        // The first character is everyone's from the start; a save that lost it gets it back, and
        // nothing else changes.
        if (characters[0] != u'1') {
            characters[0] = u'1';
            _characterProfile.SaveModuleValueEvent(characters);
        }
        return;
    }
    // The lower bound of 1 guarantees that the first position exists. A length of 5 gives "10000",
    // and 0 gives "1".
    const auto length = static_cast<std::size_t>(std::clamp<int32_t>(characterLenght, 1, MaxCharacterCount));
    characters.assign(length, u'0');
    characters[0] = u'1';
    _characterProfile.SaveModuleValueEvent(characters);
}

void Profile::StartGameEventCallback(StartGameFadeScreenEventData) {
    // Reset before posting, so the screen does not show the last run's score.
    _scoreProfile.ResetCurrentScore();
    Post(ShowCoinsUIEventData(_coinsProfile.GetCurrentPlayerCoins()));
    Post(ShowScoreUIEventData(_scoreProfile.GetCurrentScore()));
}

bool Profile::SavingHeldBack() {
    // Asked again first, as the frame would: a store that takes writes again lets the purchase through.
    return PlayerPrefs::PendingWriteCount() > 0 && !PlayerPrefs::RetryPendingWrites();
}

bool Profile::PayFor(int32_t cost, const std::function<bool()>& goods) {
    // The coin record, the purse dropping and climbing back: none of it for a purchase that cannot
    // be stored now.
    if (SavingHeldBack()) return false;
    PlayerPrefs::BeginPurchase();
    try {
        // The goods come before the charge, so a refusal ends the purchase before any coin event
        // is posted. An empty function means there is only a charge.
        if (goods && !goods()) {
            PlayerPrefs::AbandonPurchase();
            return false;
        }
        // Through the bus like every coin change, so whoever counts coins sees this one too.
        Post(CoinEventData(-cost));
    } catch (...) {
        PlayerPrefs::AbandonPurchase();
        throw;
    }
    if (PlayerPrefs::CommitPurchase()) return true;
    // The coin handler sends the display a count during the purchase. After a failed commit the
    // purse is read again, so the display matches what it holds now.
    Post(ShowCoinsUIEventData(_coinsProfile.GetCurrentPlayerCoins()));
    return false;
}

void Profile::CoinEventCallback(CoinEventData data) {
    // The value is signed: a purchase costing 50 arrives as -50.
    _coinsProfile.ChangeCoinValue(data.value);
    Post(ShowCoinsUIEventData(_coinsProfile.GetCurrentPlayerCoins()));
}

void Profile::ScoreEventCallback(StartLevelEventData) {
    _scoreProfile.AddRuntimeCurrentScore();
    Post(ShowScoreUIEventData(_scoreProfile.GetCurrentScore()));
}

} // namespace Quorvane::PlayerProfile
