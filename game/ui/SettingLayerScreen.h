#pragma once
#include <string_view>

#include "engine/core/Object.h"
#include "core/events/SettingButtonInteractiveEventData.h"
#include "core/events/SettingEventData.h"
#include "ui/BaseScreenLayer.h"

namespace engine {
class Button;
class FieldReader;
class SpriteAtlas;
} // namespace engine

namespace Quorvane::UI {

// The pause panel, opened and closed by the settings button on the play screen. While it is open
// the game stands still (time scale 0); it switches music and sound, showing each switch as an
// icon, and its exit button leaves the run for the start screen. The settings button is held off
// whenever the game must not be interrupted (the start fade, a climb, a death).
//
// Authored: _gui (the atlas with the icons) and the four engine buttons; each icon is the image on
// its button's own object.
class SettingLayerScreen final : public BaseScreenLayer<EventBusSystem::SettingEventData> {
public:
    static constexpr std::string_view MusicOnIcon = "UI_Icon_MusicOn";
    static constexpr std::string_view MusicOffIcon = "UI_Icon_MusicOff";
    static constexpr std::string_view SoundOnIcon = "UI_Icon_SoundOn";
    static constexpr std::string_view SoundOffIcon = "UI_Icon_SoundOff";

    void StartSetupPanel() override;
    void ScreenOpenAction(EventBusSystem::SettingEventData data) override;

    void ChangeButtonIcon(engine::Button* currentButton, std::string_view iconName);
    void InvokeSettingPanel();
    void InvokeMusic();
    void InvokeSound();
    void InvokeExitButton();
    void ChangeInteractiveSettings(EventBusSystem::SettingButtonInteractiveEventData data);
    void PlaySound();

    static void ReadFields(SettingLayerScreen& screen, engine::FieldReader& reader);

private:
    void ShowMusicIcon();
    void ShowSoundIcon();

    engine::SpriteAtlas* _gui = nullptr;
    engine::ObjectRef<engine::Button> _settingButton;
    engine::ObjectRef<engine::Button> _musicButton;
    engine::ObjectRef<engine::Button> _soundButton;
    engine::ObjectRef<engine::Button> _exitButton;
};

} // namespace Quorvane::UI
