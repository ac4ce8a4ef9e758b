#pragma once
#include <vector>

#include "platform/gl/SpriteImage.h"

namespace platform {

// The pictures painted in code, by name:
//   "White", "Circle", "SoftCircle", "Shadow", "Star", "Spark", "Cloud", "Door", "DoorLeaf",
//   "Coin", "Crate", "Cartoon_Sunset", "Cartoon_Sea", "Cartoon_Hills", "Cartoon_Night".
// Files in the content's sprite folder with the same names replace them.
void PaintBuiltinSprites(std::vector<SpriteImage>& out);

} // namespace platform
