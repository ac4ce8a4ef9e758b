#pragma once
#include <vector>

#include "platform/gl/SpriteImage.h"

namespace platform {

// The eight characters' pictures, painted in code:
//   "Skin_<Name>"       the texture on each figure's textured part (multiplied by its colour);
//   "Character_<Name>"  a head-and-shoulders portrait for the shop,
// for Archer, Mage, Gladiator, Pharaon, Pirate, Jack, Sparck and Joker. Only those that `present`
// (the content's pictures) lacks: the content's PNGs replace them all, and painting them at every
// start only to throw them away cost the start-up its longest task.
void PaintCharacterArt(std::vector<SpriteImage>& out, const std::vector<SpriteImage>& present = {});

} // namespace platform
