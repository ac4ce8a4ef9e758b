#include "app/bot/BotPlayer.h"

#include <charconv>

#include "app/GameApp.h"
#include "engine/ads/AdNetwork.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Quorvane::App {
namespace {

// A button's press animation takes 13 physics steps; the screen it opens follows at once or after a
// fade. A little longer than the animation keeps a second press from being dropped.
constexpr double kPressPause = 0.4;

} // namespace

BotPlayer::BotPlayer(GameApp& app) : _app(app), _observer(app.scene()) { _view.obstacles.reserve(64); }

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
    int value = -1;
    const char* begin = s.data();
    while (begin != s.data() + s.size() && (*begin < '0' || *begin > '9')) ++begin;
    auto [end, error] = std::from_chars(begin, s.data() + s.size(), value);
    (void)end;
    return error == std::errc() ? value : -1;
}

bool BotPlayer::TapAreaOn() const {
    engine::GameObject* area = _observer.FindShown(GameApp::TapAreaName);
    if (!area) return false;
    const auto* image = area->GetComponent<engine::Image>();
    return image && image->IsEnabled();
}

bool BotPlayer::HandleScreens() {
    // Popups first: they cover what lies under them.
    if (_observer.IsShown("ConfirmTapButton")) return Press("ConfirmTapButton");
    if (_observer.IsShown("CloseButton")) return Press("CloseButton");
    if (_observer.IsShown("FreeCoinButton")) return Press("FreeCoinButton");
    if (_observer.IsShown("PlayForCoinsButton")) {
        const int coins = ShownNumber("CoinsValue");
        const int price = ShownNumber("ContinueCost");
        if (price > 0 && coins >= price) return Press("PlayForCoinsButton");
        return Press("ReturnButton");
    }
    if (_observer.IsShown("StartButton")) return Press("StartButton");
    if (_observer.IsShown("PlayButton")) return Press("PlayButton");
    // A locked character on show hides the play button: step back to one that is owned.
    if (_observer.IsShown("BuyCharacterButton")) return Press("LeftButton");
    return false;
}

void BotPlayer::Act() {
    // An advertisement covers the game: a player waits for it to end.
    if (engine::AdNetwork::Get().IsShowingFullScreen()) return;
    if (engine::Time::timeScale == 0) return;

    if (_observer.Look(_view) && _view.standing && TapAreaOn()) {
        if (_planner.ShouldTap(_view) && _app.Tap()) ++_taps;
        return;
    }
    if (engine::Time::realtimeSinceStartup < _nextPress) return;
    HandleScreens();
}

} // namespace Quorvane::App
