/*
 * Reads the live scene and reduces it to plain numbers the planner can play forward. Look() is the
 * main path: it reads the runner, finds its storey, sorts that storey's components by kind and
 * copies each armed collider's box into the snapshot. The storey, ball and content lists are
 * caches of raw pointers, gathered again when the scene's object count changes. What is armed,
 * where it is and how fast it moves is read afresh on every look.
 */
#include "bot/SceneObserver.h"

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/character/EnemyCharacter.h"
#include "game/character/PlayerCharacter.h"
#include "game/hazards/BombTrigger.h"
#include "game/hazards/BoxTrigger.h"
#include "game/hazards/CannonProjectile.h"
#include "game/hazards/HitTrigger.h"
#include "game/hazards/StairTrigger.h"
#include "game/hazards/WallTrigger.h"
#include "game/level/Level.h"

namespace Quorvane::App {
namespace {

// Accepts null, so callers can pass a trigger's collider unchecked.
bool Armed(const engine::Collider* collider) {
    return collider && collider->IsEnabled() && collider->gameObject().activeInHierarchy();
}

// Leaves the velocity at its default; Look() fills it in for walkers and balls.
BotObstacle Box(ObstacleKind kind, const engine::Collider& collider) {
    const engine::Bounds b = collider.bounds();
    BotObstacle o;
    o.kind = kind;
    o.minX = b.min.x;
    o.maxX = b.max.x;
    o.minY = b.min.y;
    o.maxY = b.max.y;
    return o;
}

} // namespace

SceneObserver::SceneObserver(engine::Scene& scene) : _scene(scene) {
    // Room set aside to spare reallocations, not a limit.
    _components.reserve(512);
    _storeys.reserve(16);
}

GameCharacter::PlayerCharacter* SceneObserver::Runner() {
    // The search runs only while the reference is empty, so a runner not found now is looked for
    // again at the next call.
    if (!_runner) _runner = _scene.FindObjectOfType<GameCharacter::PlayerCharacter>(true);
    return _runner.Get();
}

bool SceneObserver::RunnerShown() {
    GameCharacter::PlayerCharacter* runner = Runner();
    return runner && runner->VisualPosition() && runner->VisualPosition()->gameObject().activeSelf();
}

void SceneObserver::RefreshStoreys() {
    // Storeys are made once and recycled; new objects (a pool growing, a box's trap) are the only
    // reason to look again.
    if (_scene.ObjectCount() == _objectsSeen) return;
    // One count guards both lists, and its initial -1 matches no scene, so the first call fills
    // them. Look() reads the balls only after CurrentStorey() has come through here.
    _objectsSeen = _scene.ObjectCount();
    _storeys.clear();
    _scene.FindObjectsOfType(_storeys, true);
    _balls.clear();
    _scene.FindObjectsOfType(_balls, true);
}

void SceneObserver::Sort(GameCore::Level& storey) {
    // The contents hold for one storey at one object count; a change in either sorts again. Look()
    // forces the same by clearing _sorted.
    if (_sorted == &storey && _sortedObjects == _scene.ObjectCount()) return;
    _sorted = &storey;
    _sortedObjects = _scene.ObjectCount();
    _contents = {};
    _components.clear();
    storey.gameObject().GetComponentsInChildren(_components, true);
    for (engine::Component* c : _components) {
        // The first matching type takes the component, and one that matches none is left out.
        if (auto* wall = dynamic_cast<GameCore::WallTrigger*>(c)) _contents.walls.push_back(wall);
        else if (auto* stair = dynamic_cast<GameCore::StairTrigger*>(c)) _contents.stairs.push_back(stair);
        else if (auto* crate = dynamic_cast<GameCore::BoxTrigger*>(c)) _contents.boxes.push_back(crate);
        else if (auto* hit = dynamic_cast<GameCore::HitTrigger*>(c)) _contents.hits.push_back(hit);
        else if (auto* bomb = dynamic_cast<GameCore::BombTrigger*>(c)) _contents.bombs.push_back(bomb);
        else if (auto* walker = dynamic_cast<GameCharacter::EnemyCharacter*>(c)) _contents.walkers.push_back(walker);
    }
}

GameCore::Level* SceneObserver::CurrentStorey() {
    GameCharacter::PlayerCharacter* runner = Runner();
    if (!runner) return nullptr;
    RefreshStoreys();
    const float feet = runner->transform().position().y;
    GameCore::Level* best = nullptr;
    for (GameCore::Level* storey : _storeys) {
        if (!storey->gameObject().activeInHierarchy()) continue;
        const float y = storey->YPosition();
        // The half unit lets feet slightly below a floor still count as on it: with feet at 10 and
        // floors at 6, 10.3 and 14, the storey at 10.3 is chosen.
        if (y <= feet + 0.5f && (!best || y > best->YPosition())) best = storey;
    }
    return best;
}

engine::GameObject* SceneObserver::FindShown(std::string_view objectName) const {
    // Walks the scene's whole object list and returns the first match, so with several shown
    // objects of one name the list's order decides.
    for (engine::GameObject* go : _scene.objects())
        if (!go->IsDestroyed() && go->name() == objectName && go->activeInHierarchy()) return go;
    return nullptr;
}

bool SceneObserver::IsShown(std::string_view objectName) const { return FindShown(objectName) != nullptr; }

bool SceneObserver::Look(BotSnapshot& view) {
    // Emptied before any early return, so a failed look leaves no obstacles from the one before.
    view.obstacles.clear();
    GameCharacter::PlayerCharacter* runner = Runner();
    if (!runner) return false;
    auto* box = runner->GetComponent<engine::BoxCollider>();
    if (!box) return false;
    const engine::Bounds b = box->bounds();
    view.minX = b.min.x;
    view.maxX = b.max.x;
    view.minY = b.min.y;
    view.maxY = b.max.y;
    const engine::Vector3 velocity = runner->Body() ? runner->Body()->velocity : engine::Vector3{};
    view.velocityX = velocity.x;
    view.velocityY = velocity.y;
    // A forward direction with no x part counts as facing right.
    view.facing = runner->transform().forward().x >= 0 ? 1 : -1;
    view.runSpeed = runner->CharacterSpeed();
    view.standing = runner->IsGrounded() && runner->IsCanMove() && RunnerShown();

    GameCore::Level* storey = CurrentStorey();
    // This also guards the code below: past the next check the storey is never null.
    if (!storey) view.standing = false;
    // Off its feet the runner cannot jump: nothing to weigh. A storey is sorted again once the runner
    // stands on it (it may have been rebuilt since it was last looked at).
    if (!view.standing) {
        _sorted = nullptr;
        // Still a successful look: the runner's box and motion are filled in, while floorY keeps
        // its former value.
        return true;
    }
    view.floorY = storey->YPosition();
    Sort(*storey);
    auto add = [&view](ObstacleKind kind, const std::vector<GameCore::GameTrigger*>& triggers) {
        for (GameCore::GameTrigger* t : triggers)
            if (Armed(t->TriggerCollider())) view.obstacles.push_back(Box(kind, *t->TriggerCollider()));
    };
    // The order matters to the planner, which goes through the obstacles as listed and ends safe
    // at a stair. With stairs before spikes and bombs, entering a stair and a spike in the same
    // step counts as reaching the stair.
    add(ObstacleKind::Wall, _contents.walls);
    add(ObstacleKind::Stair, _contents.stairs);
    add(ObstacleKind::Box, _contents.boxes);
    add(ObstacleKind::Spike, _contents.hits);
    add(ObstacleKind::Bomb, _contents.bombs);
    for (GameCharacter::EnemyCharacter* walker : _contents.walkers) {
        if (!Armed(walker->Collider())) continue;
        BotObstacle o = Box(ObstacleKind::Enemy, *walker->Collider());
        // A walker that may not move keeps the default velocity, whatever its body says.
        if (walker->IsCanMove() && walker->Body()) o.velocityX = walker->Body()->velocity.x;
        view.obstacles.push_back(o);
    }
    // Balls in flight at the runner's height: those of its storey (a storey's balls fly inside it).
    for (GameCore::CannonProjectile* ball : _balls) {
        if (!Armed(ball->Collider())) continue;
        BotObstacle o = Box(ObstacleKind::Ball, *ball->Collider());
        // Keeps balls that reach into the band from the floor to 4 above it. With the floor at 10,
        // a ball spanning 9.2 to 9.8 is dropped, as is one whose underside is at 14.1.
        if (o.maxY < view.floorY || o.minY > view.floorY + 4.0f) continue;
        if (ball->Body()) {
            o.velocityX = ball->Body()->velocity.x;
            o.velocityY = ball->Body()->velocity.y;
        }
        view.obstacles.push_back(o);
    }
    return true;
}

} // namespace Quorvane::App
