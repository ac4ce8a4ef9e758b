#pragma once
#include "game/core/MonoSingleton.h"

namespace Quorvane::GameCore {

// The boot component. It is not placed in the scene: InitializeGame creates it, and its creation
// builds the level handler and the character registry. A second one placed by hand would build a
// second pair, each answering every event, so the scene must not contain one.
class GameStartHandler final : public MonoSingleton<GameStartHandler> {
public:
    // The boot entry: the engine runs it once, after every scene component's creation hook and before
    // any start hook (engine::Scene::RunBootEntry).
    static void InitializeGame();

    void Awake() override;
};

} // namespace Quorvane::GameCore
