/*
 * Drives the pause panel from its four buttons. Clicks on the settings and exit buttons post a
 * SettingEventData record, and ScreenOpenAction answers it by refreshing both icons and setting
 * the time scale from the root's state. The music and sound buttons change the profile, which
 * holds the settings, and then redraw their icon from it. No copy of either setting is kept here.
 */
#include "ui/SettingLayerScreen.h"

#include <string>

#include "engine/content/FieldReader.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"
#include "game/core/EventBusHelpers.h"
#include "core/events/PlayerSoundEffectsEventData.h"
#include "core/events/PlayerStopMoveEventData.h"
#include "game/core/events/StartScreenEventData.h"
#include "game/profile/Profile.h"

namespace Quorvane::UI {

using namespace EventBusSystem;
using PlayerProfile::Profile;

// Each call adds another set of listeners, so it must run once. ReadFields has to come first,
// since a button that is unset here is skipped for good.
void SettingLayerScreen::StartSetupPanel() {
    BaseScreenLayer::StartSetupPanel();
    Subscribe<SettingButtonInteractiveEventData>(this, &SettingLayerScreen::ChangeInteractiveSettings);
    if (engine::Button* b = _settingButton.Get()) b->onClick.AddListener([this] { InvokeSettingPanel(); });
    if (engine::Button* b = _musicButton.Get()) b->onClick.AddListener([this] { InvokeMusic(); });
    if (engine::Button* b = _soundButton.Get()) b->onClick.AddListener([this] { InvokeSound(); });
    if (engine::Button* b = _exitButton.Get()) b->onClick.AddListener([this] { InvokeExitButton(); });
}

void SettingLayerScreen::ScreenOpenAction(SettingEventData data) {
    BaseScreenLayer::ScreenOpenAction(data);
    ShowMusicIcon();
    ShowSoundIcon();
    // The only place that stops the clock: physics, game time and the banner timer wait while open.
    engine::GameObject* root = visualUI.Get();
    // Read after the base action, which may have changed the root's active flag. An active root
    // gives 0; an inactive or missing one gives 1, so a screen without a root cannot freeze the
    // game.
    engine::Time::timeScale = (root && root->activeSelf()) ? 0.0f : 1.0f;
}

void SettingLayerScreen::ShowMusicIcon() {
    ChangeButtonIcon(_musicButton.Get(), Profile::Instance().CheckGameSettings(GameSettings::Music) ? MusicOnIcon : MusicOffIcon);
}

void SettingLayerScreen::ShowSoundIcon() {
    ChangeButtonIcon(_soundButton.Get(), Profile::Instance().CheckGameSettings(GameSettings::Sound) ? SoundOnIcon : SoundOffIcon);
}

// Does nothing without a button or an image on the button's own object. A missing atlas is handled
// like a missing icon: a warning, and the old sprite stays.
void SettingLayerScreen::ChangeButtonIcon(engine::Button* currentButton, std::string_view iconName) {
    if (!currentButton) return;
    auto* image = currentButton->GetComponent<engine::Image>();
    if (!image) return;
    const engine::Sprite* sprite = _gui ? _gui->GetSprite(iconName) : nullptr;
    if (!sprite) {
        // The button keeps the icon it had rather than turn into a blank panel.
        engine::Log::Warning("the settings screen's atlas has no icon '" + std::string(iconName) + "'");
        return;
    }
    image->SetSprite(sprite);
}

void SettingLayerScreen::InvokeSettingPanel() {
    Post(SettingEventData{});
    PlaySound();
}

// The icon is redrawn last because ShowMusicIcon reads the setting back from the profile.
void SettingLayerScreen::InvokeMusic() {
    Profile::Instance().SetGameSettings(GameSettings::Music);
    PlaySound();
    ShowMusicIcon();
}

void SettingLayerScreen::InvokeSound() {
    // The click comes after the switch: heard when sound has just come on, not when it has just gone.
    Profile::Instance().SetGameSettings(GameSettings::Sound);
    PlaySound();
    ShowSoundIcon();
}

// Posts the same record as the settings button, which closes the open panel and lets the clock run
// again. It goes out ahead of the start screen's record so that the menu does not open over a
// paused game.
void SettingLayerScreen::InvokeExitButton() {
    PlaySound();
    Post(SettingEventData{});
    Post(StartScreenEventData(ObjectStatus::Enable));
    Post(PlayerStopMoveEventData{});
}

// Any status other than Enable makes the settings button unresponsive; the panel itself is not
// closed.
void SettingLayerScreen::ChangeInteractiveSettings(SettingButtonInteractiveEventData data) {
    if (engine::Button* b = _settingButton.Get()) b->SetInteractable(data.status == ObjectStatus::Enable);
}

void SettingLayerScreen::PlaySound() { Post(PlayerSoundEffectsEventData(PlayerSoundEffects::Click)); }

void SettingLayerScreen::ReadFields(SettingLayerScreen& screen, engine::FieldReader& reader) {
    reader.ReadRecord("_gui", screen._gui);
    reader.ReadRef("_settingButton", screen._settingButton);
    reader.ReadRef("_musicButton", screen._musicButton);
    reader.ReadRef("_soundButton", screen._soundButton);
    reader.ReadRef("_exitButton", screen._exitButton);
}

} // namespace Quorvane::UI
