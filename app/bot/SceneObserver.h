#pragma once
#include <string_view>
#include <vector>

#include "app/bot/BotSnapshot.h"
#include "engine/core/Object.h"

namespace engine {
class Component;
class GameObject;
class Scene;
} // namespace engine
namespace Quorvane::GameCore {
class Level;
}
namespace Quorvane::GameCharacter {
class PlayerCharacter;
}

namespace Quorvane::App {

// The bot's eyes: what a player sees of the scene at one moment, gathered into a BotSnapshot. The
// runner's box, motion and footing; the storey it is on; and on that storey the walls, the stair,
// the unbroken boxes and every armed deadly thing (spikes, bombs, walkers, cannon balls in flight),
// each as its box in the plane of the run. Nothing hidden: no timers, no generator.
class SceneObserver {
public:
    explicit SceneObserver(engine::Scene& scene);

    // Fills `view`; false when there is no runner to see.
    bool Look(BotSnapshot& view);

    GameCharacter::PlayerCharacter* Runner();
    // The storey the runner is on (the highest whose floor is not above its feet), or null.
    GameCore::Level* CurrentStorey();
    // Whether the runner is shown (it vanishes when it dies).
    bool RunnerShown();
    // Whether an object of this name is shown on screen now.
    bool IsShown(std::string_view objectName) const;
    engine::GameObject* FindShown(std::string_view objectName) const;

private:
    void RefreshStoreys();

    engine::Scene& _scene;
    engine::ObjectRef<GameCharacter::PlayerCharacter> _runner;
    std::vector<GameCore::Level*> _storeys;
    int _objectsSeen = -1;
    std::vector<engine::Component*> _components;
};

} // namespace Quorvane::App
