#pragma once
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "game/character/Character.h"
#include "game/core/Enums.h"
#include "game/character/ITriggerIgnorObject.h"
#include "game/core/IActivebleLevelObject.h"

namespace engine {
class Collider;
class FieldReader;
} // namespace engine

namespace Quorvane::GameCharacter {

// An enemy walking a storey while the storey is the player's, turned round by walls and boxes;
// touching the player ends the run. Its storey's scenario resets it when the storey is built, starts it
// when the storey becomes current and stops it when the tower moves or a hit ends the run; a storey
// restart also takes its model and collider away. Coins, chests and stairs let it pass.
//
// Its ground check is the base one (always ground), so it never falls, not even off an edge.
class EnemyCharacter final : public Character, public GameCore::IActivebleLevelObject, public GameCore::ITriggerIgnorObject {
public:
    // Keeps the placement it was made with, which every rebuild of its storey restores.
    void Awake() override;
    void ChangeDirection() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void ObjectCreate() override;
    void Activation() override;
    void Deactivation() override;

    // Shows or hides the model, and arms or disarms the collider with it.
    void ActiveEnemyCollision(ObjectStatus status);

    engine::BoxCollider* Collider() const { return _collider; }
    engine::Vector3 StartPosition() const { return _startPosition; }
    float StartAngleY() const { return _startAngleY; }
    float StartVisualAngleY() const { return _startVisualAngleY; }

    static void ReadFields(EnemyCharacter& enemy, engine::FieldReader& reader) { ReadCharacterFields(enemy, reader); }

private:
    bool ModelShown() const;

    engine::BoxCollider* _collider = nullptr;
    engine::Vector3 _startPosition{};
    float _startAngleY = 0.0f;
    float _startVisualAngleY = 0.0f;
};

} // namespace Quorvane::GameCharacter
