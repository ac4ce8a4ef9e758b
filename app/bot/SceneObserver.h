#pragma once
#include <string_view>
#include <vector>

#include "bot/BotSnapshot.h"
#include "engine/core/Object.h"

namespace engine {
class Component;
class GameObject;
class Scene;
} // namespace engine
namespace Quorvane::GameCore {
class CannonProjectile;
class GameTrigger;
class Level;
} // namespace Quorvane::GameCore
namespace Quorvane::GameCharacter {
class EnemyCharacter;
class PlayerCharacter;
} // namespace Quorvane::GameCharacter

namespace Quorvane::App {

// The bot's eyes: what a player sees of the scene at one moment, gathered into a BotSnapshot. The
// runner's box, motion and footing; the storey it is on; and on that storey the walls, the stair,
// the unbroken boxes and every armed deadly thing (spikes, bombs, walkers, cannon balls in flight),
// each as its box in the plane of the run. Nothing hidden: no timers, no generator.
class SceneObserver {
public:
    explicit SceneObserver(engine::Scene& scene);

    // Fills `view`; false when there is no runner to see. What lies on the storey is gathered only
    // while the runner stands and could jump.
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
    // What a storey holds, sorted by kind once and kept until the storey or the scene changes: a storey
    // is filled when it is built, and only a box's trap or a pool growing adds objects while it stands.
    struct Contents {
        std::vector<GameCore::GameTrigger*> walls, stairs, boxes, hits, bombs;
        std::vector<GameCharacter::EnemyCharacter*> walkers;
    };

    void RefreshStoreys();
    void Sort(GameCore::Level& storey);

    engine::Scene& _scene;
    engine::ObjectRef<GameCharacter::PlayerCharacter> _runner;
    std::vector<GameCore::Level*> _storeys;
    int _objectsSeen = -1;
    std::vector<engine::Component*> _components;
    Contents _contents;
    const GameCore::Level* _sorted = nullptr;
    int _sortedObjects = -1;
    // Balls fly from the pools into any storey: all of them, looked at one by one.
    std::vector<GameCore::CannonProjectile*> _balls;
};

} // namespace Quorvane::App
