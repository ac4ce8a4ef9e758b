#pragma once
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/PlayerCharacter.h"
#include "game/character/ITriggerIgnorObject.h"
#include "tests/game/CharacterTestFixture.h"

namespace chartest {

// Stands for what coins, chests and stairs let pass (a cannon ball, an enemy).
class Ghost final : public engine::Component, public Quorvane::GameCore::ITriggerIgnorObject {};

// A player standing on the floor at the origin, and small bodies to push into the volumes under test.
class TriggerFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        WritePlayerContent();
        Quorvane::PlayerProfile::Profile::Instance();
        Spawn("Ground");
        player = SpawnComponent<Quorvane::GameCharacter::PlayerCharacter>("Player");
        Frames(1);
    }

    // A 0.4 box on a body, parked out of the way until it is moved.
    engine::GameObject* MakeBody(const std::string& name, bool ignorable) {
        engine::GameObject* go = scene->CreateGameObject(name);
        go->transform().SetPosition({0, 20, 0});
        go->AddComponent<engine::Rigidbody>();
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->size = {0.4f, 0.4f, 0.4f};
        box->isTrigger = true;
        if (ignorable) go->AddComponent<Ghost>();
        return go;
    }
    // Puts the player's body (its feet) at `at` and runs the physics step that notices.
    void PlacePlayer(engine::Vector3 at) {
        player->Body()->SetPosition(at);
        Frames(1);
    }
    void Place(engine::GameObject* body, engine::Vector3 at) {
        body->transform().SetPosition(at);
        Frames(1);
    }

    Quorvane::GameCharacter::PlayerCharacter* player = nullptr;
};

} // namespace chartest
