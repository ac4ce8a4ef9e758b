#pragma once

namespace engine {
class ComponentRegistry;
}

namespace Quorvane::UI {

// Makes the game's buttons, tap area, screens and labels nameable in content files, with the record
// type of the shop table. Most find their image, text or visual root on their own object when
// created; the authored fields are:
//   ChangeCharacterButton  _direction "Left" | "Right" | "None"
//   StartScreen            _characterImageData (record), _freeCoinScreen (path)
//   FreeCoinScreenLayer    _freePlank, _adsPlank, _tutorialBG, _tutorial, _button (paths)
//   DefeatPanelScreen      _playForCoinsButton, _playForAdsButton (paths to Buttons)
//   SettingLayerScreen     _gui (atlas record), _settingButton, _musicButton, _soundButton, _exitButton
//   RateUsScreenLayer      _rateButton, _closeButton
//   CharacterImageData     _characterItems: [{imageOffset, imageScale, characterImage, unlockCost}]
void RegisterUiTypes(engine::ComponentRegistry& registry);

} // namespace Quorvane::UI
