#pragma once

namespace Quorvane::GameCore {

// Boot's way of bringing the level stream to life: the content is checked first and broken content is
// refused (engine::ContentError listing every problem) instead of being run; then a LevelHandler is
// made and kept for the life of the process, its subscriptions being the only way to reach it.
void BootLevelHandler();

} // namespace Quorvane::GameCore
