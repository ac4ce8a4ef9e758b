#include "bot/BotPlayer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "GameApp.h"
#include "engine/ads/AdNetwork.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Quorvane::App {
namespace {

// A button's press animation takes 13 physics steps; the screen it opens follows at once or after a
// fade. A little longer than the animation keeps a second press from being dropped.
constexpr double kPressPause = 0.4;
// What follows an advertisement comes up to a second after it has closed.
constexpr double kAfterAdvertisementPause = 1.5;
// Screens change at the pace of buttons and fades: looking ten times a second is plenty.
constexpr double kScreenLookPause = 0.1;

} // namespace

BotPlayer::BotPlayer(GameApp& app, unsigned seed) : _app(app), _observer(app.scene()), _hand(seed) {
    _view.obstacles.reserve(64);
}

double BotPlayer::HandError() {
    // Box and Muller over the generator's own words, which the standard fixes bit for bit.
    constexpr double kTwoPi = 6.283185307179586;
    const double u1 = (static_cast<double>(_hand()) + 1.0) / 4294967297.0;
    const double u2 = static_cast<double>(_hand()) / 4294967296.0;
    const double z = std::sqrt(-2.0 * std::log(u1)) * std::cos(kTwoPi * u2);
    return HandSpread * std::clamp(z, -3.0, 3.0);
}

bool BotPlayer::Press(std::string_view button) {
    _nextPress = engine::Time::realtimeSinceStartup + kPressPause;
    if (!_app.Click(button)) return false;
    ++_presses;
    return true;
}

int BotPlayer::ShownNumber(std::string_view objectName) const {
    engine::GameObject* shown = _observer.FindShown(objectName);
    if (!shown) return -1;
    const auto* text = shown->GetComponentInChildren<engine::Text>();
    if (!text) return -1;
    const std::string& s = text->text();
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    while (begin != end && (*begin < '0' || *begin > '9')) ++begin;
    int value = -1;
    if (std::from_chars(begin, end, value).ec != std::errc()) return -1;
    return value;
}

bool BotPlayer::TapAreaOn() {
    // Looked up by name once: the tap area is part of the scene for good.
    if (!_tapArea) _tapArea = _app.scene().Find(GameApp::TapAreaName, true);
    engine::GameObject* area = _tapArea.Get();
    if (!area || !area->activeInHierarchy()) return false;
    const auto* image = area->GetComponent<engine::Image>();
    return image && image->IsEnabled();
}

bool BotPlayer::HandleScreens() {
    // What is on show, popups first (they cover what lies under them). A press the game refuses (a
    // button not yet interactable) moves on to the next choice rather than trying the same forever.
    auto tryPress = [this](std::string_view button) { return _observer.IsShown(button) && Press(button); };
    if (tryPress("ConfirmTapButton") || tryPress("CloseButton") || tryPress("FreeCoinButton")) return true;
    if (_observer.IsShown("PlayForCoinsButton")) {
        const int coins = ShownNumber("CoinsValue");
        const int price = ShownNumber("ContinueCost");
        if (price > 0 && coins >= price && Press("PlayForCoinsButton")) return true;
        return tryPress("ReturnButton");
    }
    if (tryPress("StartButton") || tryPress("PlayButton")) return true;
    // A locked character on show hides the play button: step back to one that is owned.
    return _observer.IsShown("BuyCharacterButton") && tryPress("LeftButton");
}

void BotPlayer::Run() {
    const double now = engine::Time::time;
    if (_tapAt >= 0) {
        if (now + 1e-9 < _tapAt) return;
        _tapAt = -1;
        if (_app.Tap()) ++_taps;
        return;
    }
    const int takeOff = _planner.BestTakeOff(_view);
    if (takeOff < 0) return;
    const double due = takeOff * static_cast<double>(engine::Time::fixedDeltaTime);
    if (due > SettleAhead) return;
    _tapAt = now + std::max(0.0, due + HandError());
    if (_tapAt <= now + 1e-9) {
        _tapAt = -1;
        if (_app.Tap()) ++_taps;
    }
}

void BotPlayer::Act() {
    // An advertisement covers the game: a player waits for it to end, and for the game to go on
    // after it (a run starts a second after an interstitial closes).
    if (engine::AdNetwork::Get().IsShowingFullScreen()) {
        _nextPress = engine::Time::realtimeSinceStartup + kAfterAdvertisementPause;
        return;
    }
    if (engine::Time::timeScale == 0) return;

    if (_observer.Look(_view) && _view.standing && TapAreaOn()) {
        Run();
        return;
    }
    // Off its feet (jumping, climbing, dead): a take-off it had settled on is gone.
    _tapAt = -1;
    const double now = engine::Time::realtimeSinceStartup;
    if (now < _nextPress || now < _nextScreenLook) return;
    _nextScreenLook = now + kScreenLookPause;
    HandleScreens();
}

} // namespace Quorvane::App
