#pragma once
#include <vector>

#include "platform/gl/SpriteImage.h"

namespace platform {

// The eight characters' pictures, painted in code:
//   "Skin_<Name>"       the texture on each figure's textured part (multiplied by its colour);
//   "Character_<Name>"  a head-and-shoulders portrait for the shop,
// for Archer, Mage, Gladiator, Pharaon, Pirate, Jack, Sparck and Joker.
void PaintCharacterArt(std::vector<SpriteImage>& out);

} // namespace platform
