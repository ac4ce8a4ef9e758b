#pragma once
#include <vector>

#include "platform/gl/SpriteImage.h"

namespace platform {

// White icons for the interface, painted in code and tinted by the image that shows them:
//   "UI_Icon_MusicOn", "UI_Icon_MusicOff", "UI_Icon_SoundOn", "UI_Icon_SoundOff", "UI_Icon_Settings",
//   "UI_Icon_Close", "UI_Icon_Left", "UI_Icon_Right", "UI_Icon_Play", "UI_Icon_Pause", "UI_Icon_Lock",
//   "UI_Icon_Home", "UI_Icon_Retry", "UI_Icon_Star", "UI_Icon_Gift", "UI_Icon_Video".
void PaintUiIcons(std::vector<SpriteImage>& out);

} // namespace platform
