/*
 * Turns the event records of a bot session into figures per run, per pattern and per death, all
 * kept in one BalanceData. The opening fade starts a run; the other handlers ignore records that
 * come while no run is open, and the start screen files the finished one. The pattern name taken
 * on arrival is shared state: stair and hit records that follow are credited to it, so an arrival
 * has to be handled before them. A hit also searches the storey for the collider nearest to the
 * runner, which names the cause of death.
 */
#include "bot/RunRecorder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>
#include <vector>

#include "bot/SceneObserver.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/character/EnemyCharacter.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/EventBus.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/CoinEventData.h"
#include "game/core/events/HitEventData.h"
#include "game/core/events/MoveLevelEventData.h"
#include "game/core/events/RestartEventData.h"
#include "game/core/events/StairEventData.h"
#include "game/core/events/StartGameFadeScreenEventData.h"
#include "game/core/events/StartLevelEventData.h"
#include "game/core/events/StartScreenEventData.h"
#include "game/hazards/BombTrigger.h"
#include "game/hazards/BoxTrigger.h"
#include "game/hazards/CannonProjectile.h"
#include "game/hazards/HitTrigger.h"
#include "game/hazards/LevelCannon.h"
#include "game/level/Level.h"

namespace Quorvane::App {
namespace {

using namespace EventBusSystem;

// The larger of the gaps along x and y, with z ignored. Overlapping boxes give a negative number:
// overlaps of 0.2 and 0.6 give -0.2, so a real touch ranks nearer than a near miss.
float Gap(const engine::Bounds& a, const engine::Bounds& b) {
    const float x = std::max(b.min.x - a.max.x, a.min.x - b.max.x);
    const float y = std::max(b.min.y - a.max.y, a.min.y - b.max.y);
    return std::max(x, y);
}

// The module a component belongs to: its ancestor right under the storey.
std::string ModuleName(const engine::Component& component, const engine::GameObject& storey) {
    // The climb also stops at a transform without a parent, so it ends even if the storey is not
    // among the ancestors.
    const engine::Transform* t = &component.transform();
    while (t->parent() && &t->parent()->gameObject() != &storey) t = t->parent();
    return t->gameObject().name();
}

template <class T>
void Unsubscribe(int hash) {
    // The record type and the listener's hash together pick out the entry to remove, so the hash
    // must be the one used when subscribing.
    EventBus::Instance().UnregisterListenerEvent(typeid(T), hash);
}

// A ball whose centre is lower than this above its storey's floor rolls at the runner's feet.
constexpr float FloorBallHeight = 0.7f;

} // namespace

RunRecorder::RunRecorder(SceneObserver& observer) : engine::Object(OutsideTheGame{}), _observer(observer) {
    _data.patternOrder = _patterns.Names();
    _data.hazardPatterns = _patterns.HazardNames();
    // Indexing creates the entry, so a pattern that no run ever reaches still appears in the
    // results.
    for (const std::string& name : _data.patternOrder) _data.patterns[name];
    // Each subscription here has its counterpart in the destructor; a new handler needs both.
    Subscribe<StartGameFadeScreenEventData>(this, &RunRecorder::RunBegins);
    Subscribe<StairEventData>(this, &RunRecorder::StairTaken);
    Subscribe<MoveLevelEventData>(this, &RunRecorder::StoreyArrived);
    Subscribe<StartLevelEventData>(this, &RunRecorder::StoreyCounted);
    Subscribe<HitEventData>(this, &RunRecorder::Hit);
    Subscribe<RestartEventData>(this, &RunRecorder::Continued);
    Subscribe<CoinEventData>(this, &RunRecorder::Coins);
    Subscribe<StartScreenEventData>(this, &RunRecorder::StartScreen);
}

RunRecorder::~RunRecorder() {
    // Without these calls the bus would keep handlers that point into a destroyed recorder.
    const int hash = GetInstanceID();
    Unsubscribe<StartGameFadeScreenEventData>(hash);
    Unsubscribe<StairEventData>(hash);
    Unsubscribe<MoveLevelEventData>(hash);
    Unsubscribe<StartLevelEventData>(hash);
    Unsubscribe<HitEventData>(hash);
    Unsubscribe<RestartEventData>(hash);
    Unsubscribe<CoinEventData>(hash);
    Unsubscribe<StartScreenEventData>(hash);
}

void RunRecorder::Progress() { _lastProgress = engine::Time::time; }

void RunRecorder::Arrive() {
    GameCore::Level* storey = _observer.CurrentStorey();
    // With no storey under the runner the arrival is still counted, under "unknown", and so are
    // the deaths that follow it.
    _storeyPattern = storey ? _patterns.NameOf(*storey) : std::string("unknown");
    ++_data.patterns[_storeyPattern].reached;
}


void RunRecorder::RunBegins(const StartGameFadeScreenEventData&) {
    // A fade with a run still open (a run left through the settings screen's exit, say) closes it.
    if (_inRun) _data.runs.push_back(_run);
    // Cleared here and not when a run ends, so CurrentStoreys() still gives the finished run's
    // count until the next fade.
    _run = {};
    _inRun = true;
    _alive = true;
    _runStart = engine::Time::time;
    Progress();
    // The level handler heard this record first: the tower is built and the runner on its first storey.
    Arrive();
}

// The stair is credited to the storey being left: _storeyPattern changes only at the next
// Arrive().
void RunRecorder::StairTaken(const StairEventData& data) {
    if (!_inRun || data.status != ObjectStatus::Enable) return;
    BalanceData::Pattern& pattern = _data.patterns[_storeyPattern];
    ++pattern.passed;
    ++_data.storeysClimbed;
    // Counted over all runs of the session, from 1, since the counter has just been raised; 0
    // therefore means not passed yet. A pattern first passed on the seventh climb keeps 7.
    if (pattern.firstPassedAt == 0) pattern.firstPassedAt = _data.storeysClimbed;
}

void RunRecorder::StoreyArrived(const MoveLevelEventData& data) {
    // Disable: a storey has settled where the runner stands.
    if (!_inRun || data.status != ObjectStatus::Disable) return;
    Arrive();
}

void RunRecorder::StoreyCounted(const StartLevelEventData&) {
    if (!_inRun) return;
    // This count belongs to the run and is what a death records as its storey; storeysClimbed,
    // raised at the stair, spans the session.
    ++_run.storeys;
    Progress();
}

void RunRecorder::ShotOf(const GameCore::CannonProjectile& ball, GameCore::Level& storey, BalanceData::Death& death) {
    // Balls fly straight at a constant speed from their muzzle, so the way flown tells how long ago
    // this one was fired, whichever of the balls in flight it was.
    const engine::Bounds box = ball.Collider()->bounds();
    const engine::Vector3 at = (box.min + box.max) * 0.5f;
    // Measured from the storey's floor: with the floor at 10, a centre at 10.5 is a floor ball and
    // one at 11 is not.
    death.floorBall = at.y - storey.transform().position().y < FloorBallHeight;
    std::vector<GameCore::LevelCannon*> cannons;
    storey.gameObject().GetComponentsInChildren(cannons, true);
    float nearest = std::numeric_limits<float>::max();
    for (GameCore::LevelCannon* cannon : cannons)
        if (engine::Transform* muzzle = cannon->FirePoint()) {
            const engine::Vector3 d = at - muzzle->position();
            // A level flight keeps the muzzle's height, so only muzzles within 0.3 of the ball's
            // height can have fired it. Of those the nearest along x is taken.
            if (std::fabs(d.y) < 0.3f) nearest = std::min(nearest, std::fabs(d.x));
        }
    // Distance over speed gives the time: 3 units flown at a force of 6 make 0.5. Without a
    // matching muzzle, or with no force, sinceShot keeps the -1 that DeathCause set.
    if (nearest < std::numeric_limits<float>::max() && ball.Force() > 0) death.sinceShot = nearest / ball.Force();
}

std::string RunRecorder::DeathCause(BalanceData::Death& death) {
    // A reference into the death: the kind is written there as the search goes on, while the
    // return value carries the kind with its module name.
    std::string& kind = death.kind;
    kind = "unknown";
    GameCharacter::PlayerCharacter* runner = _observer.Runner();
    GameCore::Level* storey = _observer.CurrentStorey();
    auto* runnerBox = runner ? runner->GetComponent<engine::BoxCollider>() : nullptr;
    // Both the kind and the returned cause are then "unknown".
    if (!storey || !runnerBox) return kind;
    const engine::Bounds body = runnerBox->bounds();

    // What touched the runner is what lies nearest to it (a ball has just burst, a walker has just
    // been switched off: their boxes are still where they were).
    std::vector<engine::Component*> components;
    storey->gameObject().GetComponentsInChildren(components, true);
    float nearest = std::numeric_limits<float>::max();
    std::string cause = kind;
    for (engine::Component* c : components) {
        const engine::Collider* collider = nullptr;
        std::string what;
        if (auto* hit = dynamic_cast<GameCore::HitTrigger*>(c)) {
            collider = hit->TriggerCollider();
            // A hit volume below a box is told apart from a plain one, as both are the same
            // component type.
            what = c->gameObject().GetComponentInParent<GameCore::BoxTrigger>() ? "HitTrigger (box trap)" : "HitTrigger";
        } else if (auto* bomb = dynamic_cast<GameCore::BombTrigger*>(c)) {
            collider = bomb->TriggerCollider();
            what = "BombTrigger";
        } else if (auto* walker = dynamic_cast<GameCharacter::EnemyCharacter*>(c)) {
            collider = walker->Collider();
            what = "EnemyCharacter";
        } else if (auto* ball = dynamic_cast<GameCore::CannonProjectile*>(c)) {
            if (!ball->gameObject().activeInHierarchy()) continue;
            collider = ball->Collider();
            what = "CannonProjectile";
        }
        // The collider's own enabled flag is not asked, so one turned off by the touch still
        // competes. Components of other kinds have no collider set and drop out here.
        if (!collider || !c->gameObject().activeInHierarchy()) continue;
        const float gap = Gap(body, collider->bounds());
        // Strictly less, so among equal gaps the first component found wins.
        if (gap < nearest) {
            nearest = gap;
            kind = what;
            cause = what + " · " + ModuleName(*c, storey->gameObject());
            // An earlier candidate may have been a ball and filled these. They are reset for each
            // nearer one, then ShotOf fills them again if that is a ball too.
            death.floorBall = false;
            death.sinceShot = -1;
            if (auto* ball = dynamic_cast<GameCore::CannonProjectile*>(c)) ShotOf(*ball, *storey, death);
        }
    }
    return cause;
}

void RunRecorder::Hit(const HitEventData&) {
    // A ball still in flight may hit the runner again while it lies dead: one death.
    if (!_inRun || !_alive) return;
    // Stays false until a continue or a new run, which is what keeps one death from being counted
    // twice.
    _alive = false;
    ++_run.deaths;
    ++_data.patterns[_storeyPattern].deaths;
    BalanceData::Death death;
    // Runs are numbered from 1, and the open one is not in the list yet: after two finished runs
    // this is 3.
    death.run = CompletedRuns() + 1;
    death.storey = _run.storeys;
    death.pattern = _storeyPattern;
    // DeathCause also fills the kind and the ball fields of the same death, so it has to run
    // before the death is moved into the list.
    death.cause = DeathCause(death);
    _data.deaths.push_back(std::move(death));
    Progress();
}

void RunRecorder::Continued(const RestartEventData&) {
    if (!_inRun) return;
    _alive = true;
    ++_run.continues;
    // A continue answers the latest death, which is the last in the list; back() needs the list
    // not to be empty.
    if (!_data.deaths.empty()) _data.deaths.back().continued = true;
    Progress();
}

void RunRecorder::Coins(const CoinEventData& data) {
    if (!_inRun) return;
    // Spending arrives as a negative value and is stored as a positive sum: -30 raises coinsSpent
    // by 30.
    if (data.value > 0) _run.coinsEarned += data.value;
    else _run.coinsSpent -= data.value;
}

void RunRecorder::StartScreen(const StartScreenEventData& data) {
    if (!_inRun || data.objectStatus != ObjectStatus::Enable) return;
    // Game time since the opening fade, set before the run is copied into the list.
    _run.seconds = engine::Time::time - _runStart;
    _data.runs.push_back(_run);
    _inRun = false;
    Progress();
}

} // namespace Quorvane::App
