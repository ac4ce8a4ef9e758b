#pragma once
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace Quorvane::GameCharacter {

// The one character the player controls.
class PlayerCharacter : public engine::Component {
public:
    static constexpr float StartYaw = -90.0f;

    // Puts the body on the spawn point of the first storey, facing the way every run starts.
    void SetPlayerTransform(engine::Transform& spawnPoint) {
        const engine::Quaternion facing = engine::Quaternion::Euler(0.0f, StartYaw, 0.0f);
        if (auto* body = GetComponent<engine::Rigidbody>()) {
            body->SetPosition(spawnPoint.position());
            body->SetRotation(facing);
        } else {
            transform().SetPosition(spawnPoint.position());
            transform().SetRotation(facing);
        }
    }
};

} // namespace Quorvane::GameCharacter
