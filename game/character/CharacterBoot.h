#pragma once

namespace Quorvane::GameCharacter {

// Boot's way of making the character registry: made and kept for the life of the process, its two
// subscriptions being the only way to reach it. Called right after the level handler is made.
void BootCharacterHashRegistor();

} // namespace Quorvane::GameCharacter
