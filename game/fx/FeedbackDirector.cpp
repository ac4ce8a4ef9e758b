/*
 * Turns the game's event records into extra feedback: sky palettes, coin count-ups, tap marks, the
 * blow of a hit and new-best celebrations. Observe stamps times and places into members, and
 * PrepareView, Dress and Paint later work out from those stamps how far each effect has run, so no
 * effect needs a running timer of its own. PrepareView writes to the shared engine::ViewEffects,
 * Dress alters interface commands already in the draw list, and Paint draws on top through the
 * canvas. Observe has to see a record before the game acts on it, because it reads the player and
 * the hazards as they stood at that moment.
 */
#include "game/fx/FeedbackDirector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/content/StringTable.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/IAudioBackend.h"
#include "engine/content/ResourcesStore.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/ICanvas2D.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ViewEffects.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiDrawList.h"
#include "game/character/EnemyCharacter.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/EventHolder.h"
#include "scenery/CloudGenerator.h"
#include "game/core/events/CoinEventData.h"
#include "game/core/events/HitEventData.h"
#include "core/events/PlayerSoundEffectsEventData.h"
#include "game/core/events/RestartEventData.h"
#include "core/events/ShowBestScoreUIEventData.h"
#include "core/events/ShowCoinsUIEventData.h"
#include "core/events/ShowScoreUIEventData.h"
#include "game/core/events/StartGameFadeScreenEventData.h"
#include "game/core/events/StartScreenEventData.h"
#include "core/events/TapEventData.h"
#include "core/links/CharacterIconLinks.h"
#include "core/links/FloorLink.h"
#include "game/hazards/BombTrigger.h"
#include "game/hazards/CannonProjectile.h"
#include "game/hazards/HitTrigger.h"
#include "game/level/GameLevelInfoData.h"
#include "game/profile/GameSoundProfileModule.h"
#include "ui/Coins.h"

namespace Quorvane::FX {
using namespace EventBusSystem;
using engine::Color;
using engine::Vector3;

namespace {

constexpr double kPopSeconds = 0.8;
constexpr double kCountSeconds = 0.5;
// Used in place of kCountSeconds for a gift between runs, and also as the life of the flying coins
// in PaintPops, so the count and the flight share one length.
constexpr double kGiftCountSeconds = 1.1;
constexpr double kNewBestSeconds = 1.6;
constexpr double kFlashSeconds = 0.35;
constexpr float kShakeSeconds = 0.45f;
constexpr float kShakeAmplitude = 0.14f;
constexpr double kRingSeconds = 0.45;
constexpr double kTakeOffSeconds = 0.35;
constexpr double kLandingSeconds = 0.4;
constexpr double kPaletteBlendSeconds = 1.5;

// Morning, noon, sunset, dusk, a starry night, and the night above the clouds.
struct Palette {
    // The first two are the ends of the sky's gradient, the other two tint the light. Ambient may
    // pass 1, as in the second palette, to lift the scene above its normal brightness.
    Color top, bottom, sun, ambient;
    // Not limited to 1: the last palette uses 1.8.
    float stars;
    // Share of the clouds to hide, from 0 for none to 1 for all. CloudThinned decides which ones.
    float cloudThinning;
};
// Ordered by height climbed, since PaletteOf uses the position as the band number. Another entry
// extends the climb without further changes, because the clamps take their limit from the array's
// size.
constexpr std::array<Palette, 6> kPalettes = {{
    {{0.337f, 0.612f, 0.925f}, {0.839f, 0.925f, 0.988f}, {1, 1, 1}, {1, 1, 1}, 0, 0},
    {{0.2f, 0.46f, 0.92f}, {0.66f, 0.86f, 1.0f}, {1, 1, 0.96f}, {1.02f, 1.02f, 1.05f}, 0, 0},
    {{0.36f, 0.3f, 0.64f}, {1.0f, 0.6f, 0.36f}, {1.0f, 0.7f, 0.48f}, {0.96f, 0.76f, 0.72f}, 0, 0.35f},
    {{0.14f, 0.12f, 0.36f}, {0.64f, 0.34f, 0.5f}, {0.78f, 0.55f, 0.7f}, {0.72f, 0.6f, 0.82f}, 0.35f, 0.7f},
    {{0.02f, 0.035f, 0.13f}, {0.1f, 0.13f, 0.32f}, {0.5f, 0.55f, 0.85f}, {0.52f, 0.56f, 0.82f}, 1, 1},
    {{0.0f, 0.0f, 0.04f}, {0.2f, 0.08f, 0.3f}, {0.62f, 0.5f, 0.9f}, {0.58f, 0.5f, 0.78f}, 1.8f, 1},
}};

// Matches the exact record type only, so the static_cast below it always fits. The pointer leads
// into the holder and must not be kept beyond it.
template <class T>
const T* As(const IEventHolder& holder) {
    if (holder.Type() != typeid(T)) return nullptr;
    return &static_cast<const EventHolder<T>&>(holder).Record();
}

// Game time, used for nearly all the stamps here. A negative stamp means that the thing has not
// happened, which is why resets write -1.
double Now() { return engine::Time::time; }
float Clamp01(double x) { return static_cast<float>(std::clamp(x, 0.0, 1.0)); }
// Cubic ease: fast at first, then settling. Halfway through, at 0.5, the result is already 0.875.
float EaseOut(float x) { return 1 - (1 - x) * (1 - x) * (1 - x); }
Color Mix(Color a, Color b, float k) {
    return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}
// Distance between two boxes in the x-y plane, with depth ignored. It is the larger of the two
// axis gaps, not the diagonal: 0.3 apart in x and overlapping by 0.5 in y gives 0.3. Boxes that
// overlap on both axes give a negative result, so a deeper overlap counts as nearer.
float Gap(const engine::Bounds& a, const engine::Bounds& b) {
    const float x = std::max(b.min.x - a.max.x, a.min.x - b.max.x);
    const float y = std::max(b.min.y - a.max.y, a.min.y - b.max.y);
    return std::max(x, y);
}
// The point (cx, cy) stays where it is while the rectangle grows or shrinks around it, which lets
// callers pin an edge or a corner.
void ScaleAbout(engine::PixelRect& r, float cx, float cy, float sx, float sy) {
    r.x = cx + (r.x - cx) * sx;
    r.y = cy + (r.y - cy) * sy;
    r.width *= sx;
    r.height *= sy;
}

} // namespace

FeedbackDirector::FeedbackDirector(engine::Scene& scene) : _scene(scene) {
    // The view state is global and not owned by this object, so anything left in it from before
    // would otherwise show in the new scene.
    engine::ViewEffects::Main().Clear();
    _meshScratch.reserve(engine::ViewEffects::MaxGhostMeshes * 2);
    _slabs.reserve(16);
}

// Each band lasts PaletteStoreys storeys. The clamp keeps every higher score in the last palette
// and a negative one in the first.
int FeedbackDirector::PaletteOf(int32_t score) {
    return std::clamp(static_cast<int>(score) / PaletteStoreys, 0, static_cast<int>(kPalettes.size()) - 1);
}

float FeedbackDirector::CloudThinningOf(int palette) {
    return kPalettes[static_cast<std::size_t>(std::clamp(palette, 0, static_cast<int>(kPalettes.size()) - 1))]
        .cloudThinning;
}

// Depends on the id and the share alone, so a cloud gets the same answer on every call and does
// not flicker. As the share grows, clouds are only added to the hidden set: one hidden at 0.35 is
// hidden at 0.7 too.
bool FeedbackDirector::CloudThinned(int cloudId, float thinning) {
    if (thinning <= 0) return false;
    if (thinning >= 1) return true;
    // Ids come in runs of neighbours; a mix spreads them evenly over the share.
    uint32_t h = static_cast<uint32_t>(cloudId);
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    // The top 24 bits fit a float exactly, so the quotient lies in 0 up to but not including 1.
    return static_cast<float>(h >> 8) / static_cast<float>(1U << 24) < thinning;
}

// Looked up on first use and again whenever the stored handle is empty. The result can be null,
// and callers have to check it.
GameCharacter::PlayerCharacter* FeedbackDirector::Player() {
    if (!_player) _player = _scene.FindObjectOfType<GameCharacter::PlayerCharacter>(true);
    return _player.Get();
}

engine::Camera* FeedbackDirector::Camera() {
    if (!_camera) _camera = _scene.FindObjectOfType<engine::Camera>();
    return _camera.Get();
}

// A negative _storeyHeight means not read yet. The 4.5 fallback is returned without being stored,
// so the real offset takes over as soon as the record is loaded.
float FeedbackDirector::StoreyHeight() {
    if (_storeyHeight < 0) {
        const auto* data = engine::ResourcesStore::IsRecordLoaded("GameLevelInfoData")
                               ? engine::ResourcesStore::Load<Data::GameLevelInfoData>("GameLevelInfoData")
                               : nullptr;
        if (!data) return 4.5f;
        _storeyHeight = data->LevelOffset();
    }
    return _storeyHeight;
}

std::size_t FeedbackDirector::GhostMeshes() const { return engine::ViewEffects::Main().ghostCount; }

void FeedbackDirector::Observe(const IEventHolder& record) {
    if (const auto* coin = As<CoinEventData>(record)) {
        // Any gain during a run pops up over the player. Outside a run only a value above 1 starts
        // the gift flight, so a single coin there shows nothing.
        if (coin->value > 0 && _inRun) CoinCollected(coin->value);
        if (coin->value > 1 && !_inRun) _giftAt = Now();
    } else if (const auto* coins = As<ShowCoinsUIEventData>(record)) {
        // Counting up is for coins won; a price paid or a fresh start shows at once.
        const bool up = _coinsKnown && coins->coins > _coinsTo && (_inRun || _giftAt >= 0);
        // Has to come before _coinsTo is overwritten, because ShownCoins still reads the old
        // target. A second gain in the middle of a count thus carries on from the number on screen
        // instead of jumping.
        _coinsFrom = up ? ShownCoins(Now()) : coins->coins;
        _coinsTo = coins->coins;
        _coinsChangedAt = up ? Now() : -1;
        _coinsKnown = true;
    } else if (const auto* best = As<ShowBestScoreUIEventData>(record)) {
        _best = best->bestScore;
    } else if (const auto* score = As<ShowScoreUIEventData>(record)) {
        _score = score->score;
        // Fires at most once a run, as _newBestAt stays set until the next run starts. The score
        // must beat the old best, not equal it, and a first run with no best to beat celebrates
        // nothing.
        if (_inRun && _newBestAt < 0 && _bestAtRunStart > 0 && score->score > _bestAtRunStart) _newBestAt = Now();
        const int band = PaletteOf(score->score);
        if (band != _palette) {
            // Outside a run both ends of the blend are the same band, so the change is immediate.
            _paletteBefore = _inRun ? _palette : band;
            _palette = band;
            _paletteChangedAt = Now();
        }
    } else if (As<StartGameFadeScreenEventData>(record)) {
        _inRun = true;
        _giftAt = -1;
        // The best is frozen here because _best itself may rise during the run, and the marker
        // line and the new-best test need the value to beat.
        _bestAtRunStart = _best;
        _newBestAt = -1;
        _palette = _paletteBefore = 0;
        _paletteChangedAt = -1;
        _takeOffAt = _refusedAt = _landedAt = -1;
        ClearHit();
    } else if (const auto* screen = As<StartScreenEventData>(record)) {
        if (screen->objectStatus == ObjectStatus::Enable) {
            _inRun = false;
            ClearHit();
        }
    } else if (As<HitEventData>(record)) {
        PlayerHit();
    } else if (As<RestartEventData>(record)) {
        ClearHit();
    } else if (As<TapEventData>(record)) {
        Tapped();
    } else if (const auto* sound = As<PlayerSoundEffectsEventData>(record)) {
        // The landing's note: dust thrown up round the feet.
        GameCharacter::PlayerCharacter* player = Player();
        if (sound->soundEffects == PlayerSoundEffects::Jump && player && _inRun) {
            _landedAt = Now();
            _landedFeet = player->transform().position();
        }
    }
}

void FeedbackDirector::PointerDown(float x, float y) {
    _pointerX = x;
    _pointerY = y;
    // Real time, not game time, so that Tapped can judge the age of the press even when game time
    // is held.
    _pointerAt = engine::Time::realtimeSinceStartup;
}

void FeedbackDirector::Tapped() {
    GameCharacter::PlayerCharacter* player = Player();
    // Taps outside a run, or after the hit, leave no mark at all, not even a refusal ring.
    if (!player || !_inRun || _hitAt >= 0) return;
    const double now = Now();
    // Seen before the player hears it: grounded and free to move, it is about to take off.
    if (player->IsGrounded() && player->IsCanMove()) {
        _takeOffAt = now;
        _takeOffFeet = player->transform().position();
        // Heard at once, under the game's own effects, and silent with them.
        const bool sound = engine::PlayerPrefs::GetInt(PlayerProfile::GameSoundProfileModule::SaveKey, 1) == 1;
        engine::AudioBackend::Current().Play(WhooshVoice, WhooshClip, WhooshVolume, !sound, false);
        return;
    }
    _refusedAt = now;
    // Where the finger was when the press came this frame; a scripted tap has none.
    const bool fresh = _pointerAt >= 0 && engine::Time::realtimeSinceStartup - _pointerAt < 0.05;
    // A negative x tells PaintTaps that the tap had no place, and the ring then goes round the
    // runner.
    _refusedX = fresh ? _pointerX : -1;
    _refusedY = fresh ? _pointerY : -1;
}

void FeedbackDirector::CoinCollected(int32_t value) {
    GameCharacter::PlayerCharacter* player = Player();
    if (!player) return;
    // The pops form a ring buffer: when all slots are in use, the oldest one is overwritten.
    Pop& pop = _pops[_nextPop];
    _nextPop = (_nextPop + 1) % _pops.size();
    pop.at = Now();
    pop.where = player->transform().position() + Vector3{0, 1.25f, 0};
    pop.value = value;
    pop.chest = value > 1;
}

void FeedbackDirector::PlayerHit() {
    // A second hit while already down (a ball still in flight) changes nothing that shows.
    if (_hitAt >= 0) return;
    GameCharacter::PlayerCharacter* player = Player();
    if (!player) return;
    // Marks the run as hit for Tapped, PaintHit and the guard above. It stays set until ClearHit.
    _hitAt = Now();
    _hitWhere = player->transform().position() + Vector3{0, 0.5f, 0};
    engine::ViewEffects& view = engine::ViewEffects::Main();
    view.holdFrom = static_cast<float>(_hitAt);
    view.holdSeconds = static_cast<float>(HitStopSeconds);
    // The shake begins exactly when the hold ends, so the picture first freezes and then trembles.
    view.shakeStart = static_cast<float>(_hitAt + HitStopSeconds);
    view.shakeSeconds = kShakeSeconds;
    view.shakeAmplitude = kShakeAmplitude;
    // The model the game is about to switch off: its first child under the anchor is the skin.
    engine::Transform* anchor = player->VisualPosition();
    // With several children under the anchor, the last one is taken. Its position is stored as
    // well, so the knocked-out figure starts from where the runner stood.
    if (anchor && anchor->childCount() > 0) {
        engine::Transform* skin = anchor->GetChild(anchor->childCount() - 1);
        view.knockedOut = &skin->gameObject();
        view.knockedOutSince = static_cast<float>(_hitAt);
        view.knockedOutAt = skin->position();
        view.knockedOutFacing = player->transform().forward();
    }

    // What hit is what lies nearest the runner, still switched on: the record is seen before the
    // storeys hear it and switch their objects off.
    auto* body = player->GetComponent<engine::BoxCollider>();
    // Without a box there is nothing to measure from. The hold, shake and flash set above still
    // play, only without a ghost of the culprit.
    if (!body) return;
    const engine::Bounds runner = body->bounds();
    float nearest = std::numeric_limits<float>::max();
    engine::GameObject* culprit = nullptr;
    bool ball = false;
    for (engine::GameObject* go : _scene.objects()) {
        if (!go->activeInHierarchy()) continue;
        const engine::Collider* collider = nullptr;
        // The object itself stands in when a trigger has no separate visual.
        engine::GameObject* shown = go;
        bool isBall = false;
        if (auto* hit = go->GetComponent<GameCore::HitTrigger>()) {
            collider = hit->TriggerCollider();
            if (hit->TriggerVisual()) shown = hit->TriggerVisual();
        } else if (auto* bomb = go->GetComponent<GameCore::BombTrigger>()) {
            collider = bomb->TriggerCollider();
            if (bomb->TriggerVisual()) shown = bomb->TriggerVisual();
        } else if (auto* walker = go->GetComponent<GameCharacter::EnemyCharacter>()) {
            collider = walker->Collider();
        } else if (auto* projectile = go->GetComponent<GameCore::CannonProjectile>()) {
            collider = projectile->Collider();
            isBall = true;
        }
        // Objects that are none of these hazards, or have no collider, drop out here.
        if (!collider) continue;
        const float gap = Gap(runner, collider->bounds());
        // Strictly less, so of two hazards at the same distance the first in the scene's order is
        // kept.
        if (gap < nearest) {
            nearest = gap;
            culprit = shown;
            ball = isBall;
        }
    }
    // Farther than this it cannot have been the one.
    if (!culprit || nearest > 0.5f) return;
    KeepGhost(*culprit);
    view.ghostSince = static_cast<float>(_hitAt);
    _ballBurst = ball;
    _burstWhere = culprit->transform().position();
}

void FeedbackDirector::KeepGhost(engine::GameObject& root) {
    engine::ViewEffects& view = engine::ViewEffects::Main();
    _meshScratch.clear();
    root.GetComponentsInChildren(_meshScratch, true);
    // A ball's own mesh has just been switched off as it burst: it is kept all the same.
    view.ghostCount = 0;
    for (engine::MeshRenderer* mesh : _meshScratch) {
        if (view.ghostCount >= view.ghost.size()) break;
        // The world matrix is stored with the mesh, so the ghost is pinned to where the object
        // stood at the hit even if the object moves on.
        view.ghost[view.ghostCount++] = {mesh, mesh->transform().LocalToWorld()};
    }
}

void FeedbackDirector::ClearHit() {
    _hitAt = -1;
    _ballBurst = false;
    engine::ViewEffects::Main().ClearHit();
}

void FeedbackDirector::PrepareView() {
    engine::ViewEffects& view = engine::ViewEffects::Main();
    // Between runs the start screen shows no tower: the morning sky.
    const int band = _skyOf >= 0 ? _skyOf : _inRun ? _palette : 0;
    // With _skyOf set, both ends are that palette and no blend shows. It indexes kPalettes without
    // a clamp, so it must be a valid position or negative.
    const int before = _skyOf >= 0 ? _skyOf : _inRun ? _paletteBefore : 0;
    // With no change stamped, k is 1 and the target palette shows in full. Moving from dusk to
    // starry night, 0.75 s in gives k = 0.5 and stars of 0.35 + 0.65 * 0.5 = 0.675.
    const float k = _paletteChangedAt < 0 ? 1.0f : Clamp01((Now() - _paletteChangedAt) / kPaletteBlendSeconds);
    const Palette& a = kPalettes[static_cast<std::size_t>(before)];
    const Palette& b = kPalettes[static_cast<std::size_t>(band)];
    view.palette = true;
    view.skyTop = Mix(a.top, b.top, k);
    view.skyBottom = Mix(a.bottom, b.bottom, k);
    view.sunTint = Mix(a.sun, b.sun, k);
    view.ambientTint = Mix(a.ambient, b.ambient, k);
    view.stars = a.stars + (b.stars - a.stars) * k;
    ThinClouds(view, a.cloudThinning + (b.cloudThinning - a.cloudThinning) * k);
    ShiftClimber(view);
}

void FeedbackDirector::ThinClouds(engine::ViewEffects& view, float thinning) {
    // The list is rebuilt on every call, so a cloud that no longer qualifies comes back. This runs
    // before the early returns, otherwise clouds would stay hidden once thinning falls to 0.
    for (std::size_t i = 0; i < view.hiddenCount; ++i) view.hidden[i].Reset();
    view.hiddenCount = 0;
    if (thinning <= 0) return;
    if (!_clouds) _clouds = _scene.FindObjectOfType<GameCore::CloudGenerator>(true);
    const GameCore::CloudGenerator* clouds = _clouds.Get();
    if (!clouds) return;
    // Stops when the fixed hidden array is full; further clouds then stay visible.
    for (int i = 0; i < clouds->CloudsInGame() && view.hiddenCount < view.hidden.size(); ++i) {
        engine::Rigidbody* body = clouds->CloudInGame(i);
        if (!body) continue;
        engine::GameObject& cloud = body->gameObject();
        if (CloudThinned(cloud.GetInstanceID(), thinning)) view.hidden[view.hiddenCount++] = &cloud;
    }
}

void FeedbackDirector::ShiftClimber(engine::ViewEffects& view) {
    // The climber hangs still while the storey above sinks onto it: its floor slab comes down from
    // over the head to the feet. The figure steps out towards the camera ahead of the slab and back
    // once it stands on it, so that in the picture the two never meet.
    GameCharacter::PlayerCharacter* player = Player();
    auto* body = player ? player->GetComponent<engine::BoxCollider>() : nullptr;
    engine::Transform* anchor = player ? player->VisualPosition() : nullptr;
    float want = 0;
    // Only a living runner on the stair steps out. In all other cases want stays 0 and any shift
    // left over is wound back below.
    if (body && anchor && player->IsMoveOnStair() && !player->IsDead()) {
        const engine::Bounds box = body->bounds();
        const float height = box.max.y - box.min.y;
        _slabs.clear();
        for (engine::GameObject* go : _scene.objects())
            if (go->activeInHierarchy() && go->GetComponent<Links::FloorLink>())
                if (auto* slab = go->GetComponent<engine::BoxCollider>()) _slabs.push_back(slab);
        for (const engine::BoxCollider* slab : _slabs) {
            const engine::Bounds s = slab->bounds();
            // A slab that does not overlap the runner sideways cannot come down on it.
            if (s.max.x < box.min.x || s.min.x > box.max.x) continue;
            // Above the feet: the slab on its way down; close enough over the head, step out.
            const float above = s.max.y - box.min.y;
            // A slab whose top is level with the feet or below is already being stood on.
            if (above <= 0.01f) continue;
            // Space between the slab's underside and the top of the head. With 0.3 left, want is 1
            // - 0.3 / 0.6 = 0.5; from 0.6 upwards it is 0, and once the slab reaches the head it
            // is 1.
            const float clearance = above - (s.max.y - s.min.y) - height;
            want = std::max(want, clearance <= 0 ? 1.0f : Clamp01(1 - clearance / 0.6f));
        }
    }
    const double now = Now();
    if (want > 0) {
        // The shift never shrinks while a slab is still near, so the figure does not drift back
        // into its path. Clearing the settle stamp lets the return start afresh.
        _climbShift = std::max(_climbShift, want);
        _climbSettledAt = -1;
    } else if (_climbShift > 0) {
        // On the floor now: back to the run's line over a fifth of a second.
        if (_climbSettledAt < 0) _climbSettledAt = now;
        _climbShift = 1 - Clamp01((now - _climbSettledAt) / 0.2);
    }
    // Written on every call, also with a zero shift, so that an old offset or a missing anchor
    // does not linger in the view.
    view.shifted = anchor ? &anchor->gameObject() : nullptr;
    view.shiftedBy = {0, 0, -ClimbStepOut * _climbShift};
}

int32_t FeedbackDirector::ShownCoins(double now) const {
    if (_coinsChangedAt < 0) return _coinsTo;
    const double seconds = _giftAt >= 0 && !_inRun ? kGiftCountSeconds : kCountSeconds;
    // Going from 10 to 20 coins in a run, 0.25 s gives k = 0.5 and shows 15. The small amount
    // taken off before rounding up keeps a float error just above a whole number from adding a
    // coin too many; at k = 1 the result is still exactly 20.
    const float k = Clamp01((now - _coinsChangedAt) / seconds);
    // Rounded up: a single coin shows at once, a chest's handful counts through.
    return _coinsFrom + static_cast<int32_t>(std::ceil(static_cast<float>(_coinsTo - _coinsFrom) * k - 0.0001f));
}

void FeedbackDirector::Dress(engine::UiDrawList& list) {
    const double now = Now();
    if (!_interfaceFound) {
        // The search is made once, on the first call, so the coin labels and portraits must be in
        // the scene by then. Later ones are not picked up.
        _interfaceFound = true;
        for (engine::GameObject* go : _scene.objects()) {
            if (go->GetComponent<UI::Coins>() && _coinLabelCount < _coinLabels.size())
                _coinLabels[_coinLabelCount++] = go->GetInstanceID();
            if (go->GetComponent<Links::CharacterIconLinks>() && _portraitCount < _portraits.size())
                _portraits[_portraitCount++] = go->GetInstanceID();
        }
    }
    const int32_t shown = ShownCoins(now);
    std::snprintf(_coinsText, sizeof _coinsText, "%d", static_cast<int>(shown));
    // Starts at 30 percent larger and shrinks to nothing in 0.3 s; after 0.15 s the label is 15
    // percent larger. Only a count upwards sets the stamp, so paying a price causes no bump.
    const float bump = _coinsChangedAt >= 0 ? 0.3f * (1 - Clamp01((now - _coinsChangedAt) / 0.3)) : 0.0f;
    // The shop's character breathes while it waits to be chosen.
    const float breath = std::sin(static_cast<float>(engine::Time::realtimeSinceStartup) * 3.9f);
    for (std::size_t i = 0; i < list.size(); ++i) {
        engine::UiDrawCommand& c = list.at(i);
        for (std::size_t k = 0; k < _coinLabelCount; ++k) {
            if (c.objectId != _coinLabels[k] || c.kind != engine::UiDrawKind::Text) continue;
            // Replaced only while the count is under way; at the end the game's own text stands
            // again.
            if (shown != _coinsTo) c.text = _coinsText;
            if (bump > 0) {
                c.fontSize *= 1 + bump;
                // Pinned at the left edge and the vertical middle, so the number grows to the
                // right.
                ScaleAbout(c.rect, c.rect.x, c.rect.center().y, 1 + bump, 1 + bump);
            }
        }
        // Scaled about the bottom middle, so the feet stay put. Width and height move in opposite
        // directions: slightly narrower when taller.
        for (std::size_t k = 0; k < _portraitCount; ++k)
            if (c.objectId == _portraits[k])
                ScaleAbout(c.rect, c.rect.center().x, c.rect.yMax(), 1 - 0.015f * breath, 1 + 0.03f * breath);
    }
}

// Projects a world point to canvas pixels, with y growing downwards. It returns false, leaving x
// and y untouched, when there is no camera or the point is behind or almost at it. A true result
// does not mean on screen: points beyond the edges get coordinates outside the canvas.
bool FeedbackDirector::ToCanvas(const engine::ICanvas2D& canvas, Vector3 world, float& x, float& y) {
    engine::Camera* camera = Camera();
    if (!camera) return false;
    const engine::Transform& t = camera->transform();
    const Vector3 local = t.rotation().Inverse() * (world - t.position());
    if (local.z <= 0.05f) return false;
    const float w = static_cast<float>(canvas.width());
    // The 3D view stands above a banner's strip.
    const float h = static_cast<float>(canvas.height()) - engine::ViewEffects::Main().BottomInsetPixels(w, static_cast<float>(canvas.height()));
    // Treats fieldOfView as the vertical angle in degrees. At 60 degrees f is about 1.732, so a
    // point with local.y / local.z of 0.577 lands on the top edge, y = 0.
    const float f = 1.0f / std::tan(camera->fieldOfView * 0.5f * 3.14159265f / 180.0f);
    const float aspect = h > 0 ? w / h : 1.0f;
    x = (local.x * f / aspect / local.z * 0.5f + 0.5f) * w;
    y = (0.5f - local.y * f / local.z * 0.5f) * h;
    return true;
}

void FeedbackDirector::Paint(engine::ICanvas2D& canvas) {
    const double now = Now();
    // Sizes are written for a canvas 720 wide and scaled by this: at 1080 the unit is 1.5.
    const float unit = static_cast<float>(canvas.width()) / 720.0f;
    if (_inRun) PaintBest(canvas, now, unit);
    PaintTaps(canvas, now, unit);
    PaintHit(canvas, now, unit);
    PaintPops(canvas, now, unit);
}

void FeedbackDirector::PaintHit(engine::ICanvas2D& canvas, double now, float unit) {
    if (_hitAt < 0) return;
    const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
    float x = 0, y = 0;
    // A burst ball leaves its smoke where it struck, for as long as the run stands still.
    if (_ballBurst && ToCanvas(canvas, _burstWhere, x, y)) {
        // Reaches 1 after 0.4 s and stays there, so the smoke stops spreading but remains until
        // ClearHit.
        const float k = EaseOut(Clamp01((now - _hitAt) / 0.4));
        for (int i = 0; i < 7; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / 7.0f + 0.4f;
            const float d = (18 + 34 * k) * unit;
            const float s = (46 + 26 * k) * unit;
            const float px = x + std::cos(angle) * d, py = y - std::sin(angle) * d * 0.7f;
            canvas.DrawImage("SoftCircle", {px - s / 2, py - s / 2, s, s}, {0.36f, 0.33f, 0.32f, 0.55f});
        }
        const float core = (40 + 30 * k) * unit;
        canvas.DrawImage("SoftCircle", {x - core / 2, y - core / 2, core, core}, {1, 0.7f, 0.25f, 0.5f * (1 - k) + 0.15f});
    }
    // The storey where the run ended: a ring round the spot while the beat plays and the panel is up.
    if (ToCanvas(canvas, _hitWhere, x, y)) {
        // The ring closes from 130 to 80 units in half a second, then holds that size and only
        // pulses.
        const float k = Clamp01((now - _hitAt) / 0.5);
        const float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(now - _hitAt) * 5.0f);
        const float r = (130 - 50 * EaseOut(k)) * unit;
        canvas.FillRoundedRect({x - r, y - r, 2 * r, 2 * r}, r, {1, 0.4f, 0.3f, 0.16f + 0.1f * pulse}, 30 * unit);
    }
    // The blow itself, after the picture's short stop: a white flash going red as it fades.
    const double since = now - _hitAt;
    // Full during the stop, then down to 0 over kFlashSeconds. Halfway the colour is (1, 0.775,
    // 0.75) with an alpha of 0.55 * 0.25 = 0.1375; squaring makes it fade quickly at first.
    const float flash = since < HitStopSeconds ? 1.0f : 1 - Clamp01((since - HitStopSeconds) / kFlashSeconds);
    if (flash > 0) canvas.FillRoundedRect({0, 0, w, h}, 0, {1, 0.55f + 0.45f * flash, 0.5f + 0.5f * flash, 0.55f * flash * flash});
}

void FeedbackDirector::PaintTaps(engine::ICanvas2D& canvas, double now, float unit) {
    GameCharacter::PlayerCharacter* player = Player();
    float x = 0, y = 0;
    // The take-off: streaks under the feet, thrown back and down.
    if (_takeOffAt >= 0 && now >= _takeOffAt && now - _takeOffAt < kTakeOffSeconds && ToCanvas(canvas, _takeOffFeet, x, y)) {
        const float k = Clamp01((now - _takeOffAt) / kTakeOffSeconds);
        const float alpha = 0.8f * (1 - k);
        for (int i = -1; i <= 1; ++i) {
            const float s = (34 + 40 * EaseOut(k)) * unit;
            const float px = x + static_cast<float>(i) * (22 + 44 * EaseOut(k)) * unit;
            canvas.DrawImage("SoftCircle", {px - s / 2, y - s / 2 + 6 * unit, s, s * 0.7f}, {1, 0.97f, 0.9f, alpha});
        }
    }
    // The landing: a low puff of dust spreading both ways from the feet.
    if (_landedAt >= 0 && now >= _landedAt && now - _landedAt < kLandingSeconds && ToCanvas(canvas, _landedFeet, x, y)) {
        const float k = Clamp01((now - _landedAt) / kLandingSeconds);
        const float e = EaseOut(k);
        // Odd and even puffs go to opposite sides, and i / 2 gives the pairs 0, 1 and 2, each
        // farther out, larger and higher than the one before.
        for (int i = 0; i < 6; ++i) {
            const float side = i % 2 ? 1.0f : -1.0f;
            const float d = (14 + 26 * static_cast<float>(i / 2)) * (0.4f + e) * unit;
            const float s = (30 + 10 * static_cast<float>(i / 2)) * (0.6f + 0.6f * e) * unit;
            const float py = y - (4 + 10 * e * static_cast<float>(1 + i / 2)) * unit;
            canvas.DrawImage("SoftCircle", {x + side * d - s / 2, py - s * 0.35f, s, s * 0.7f}, {0.72f, 0.63f, 0.52f, 0.8f * (1 - k * k)});
        }
    }
    // A tap that did nothing: a faint ring where the finger was, or round the runner for a tap
    // with no place. Held by the assist and jumped at the landing, it was no refusal after all.
    if (_refusedAt < 0 || now < _refusedAt || now - _refusedAt >= kRingSeconds || !player) return;
    // The kept tap is matched by exact equality, so it counts only if the player holds the very
    // time stored in _refusedAt.
    if (player->KeptTapTime() == _refusedAt || player->LastTakeOffTime() >= _refusedAt) return;
    if (_refusedX >= 0) {
        x = _refusedX;
        y = _refusedY;
    } else if (!ToCanvas(canvas, player->transform().position() + Vector3{0, 0.6f, 0}, x, y)) {
        return;
    }
    const float k = Clamp01((now - _refusedAt) / kRingSeconds);
    const float r = (36 + 40 * EaseOut(k)) * unit;
    const float alpha = 0.55f * (1 - k);
    const float ring = 5 * unit;
    canvas.FillRoundedRect({x - r, y - r, 2 * r, 2 * r}, r, {1, 1, 1, alpha}, 2);
    // A fainter, darker disc inset by the ring's width leaves the outer one showing as a rim.
    canvas.FillRoundedRect({x - r + ring, y - r + ring, 2 * (r - ring), 2 * (r - ring)}, r - ring, {0.2f, 0.25f, 0.4f, alpha * 0.25f}, 2);
}

void FeedbackDirector::PaintBest(engine::ICanvas2D& canvas, double now, float unit) {
    const float w = static_cast<float>(canvas.width());
    // The floor of the best storey: `best - score` storeys above the one in play.
    if (_bestAtRunStart > 0 && _score < _bestAtRunStart) {
        // World height 0 is taken as the floor of the storey in play. With a best of 20 and a
        // score of 17 the line lies three storey heights up; it comes closer with each storey and
        // goes away once the score equals the best.
        const float floorY = static_cast<float>(_bestAtRunStart - _score) * StoreyHeight();
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (ToCanvas(canvas, {-4.2f, floorY, -0.6f}, x0, y0) && ToCanvas(canvas, {4.2f, floorY, -0.6f}, x1, y1) && y0 > -40) {
            const float thick = 7 * unit;
            canvas.FillRoundedRect({x0, y0 - thick / 2, x1 - x0, thick}, thick / 2, {1, 0.78f, 0.18f, 0.9f}, 2);
            const float pw = 130 * unit, ph = 50 * unit;
            const float px = x1 - pw - 10 * unit, py = y0 - ph - 8 * unit;
            canvas.FillRoundedRect({px, py, pw, ph}, ph / 2, {1, 0.62f, 0.12f, 0.95f}, 2);
            canvas.DrawText(engine::StringTable::Get("feedback.best"), px + pw / 2, py + ph / 2, 34 * unit, {0.25f, 0.1f, 0.0f, 1}, engine::TextAlignment::Center);
        }
    }
    if (_newBestAt < 0 || now - _newBestAt > kNewBestSeconds) return;
    const float k = Clamp01((now - _newBestAt) / kNewBestSeconds);
    // Swells from 0 to 1.2 by k = 0.12, about 0.19 s, then settles to 1 by k = 0.22. The two
    // halves meet at 1.2, so there is no jump.
    const float pop = k < 0.12f ? EaseOut(k / 0.12f) * 1.2f : 1.2f - 0.2f * Clamp01((k - 0.12f) / 0.1f);
    const float alpha = k < 0.8f ? 1.0f : 1 - (k - 0.8f) / 0.2f;
    // The burst as the marker is passed: sparks thrown out from the runner.
    GameCharacter::PlayerCharacter* player = Player();
    float x = 0, y = 0;
    if (player && ToCanvas(canvas, player->transform().position() + Vector3{0, 0.7f, 0}, x, y)) {
        // The sparks finish in the first half of the banner's time and are fully faded by then.
        const float b = EaseOut(Clamp01(k / 0.5f));
        for (int i = 0; i < 14; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / 14.0f;
            const float d = (30 + 170 * b) * unit;
            const float s = (26 - 12 * b) * unit;
            const float sx = x + std::cos(angle) * d, sy = y - std::sin(angle) * d;
            canvas.DrawImage("Spark", {sx - s / 2, sy - s / 2, s, s}, {1, 0.8f - 0.3f * (i % 2), 0.2f, (1 - b) * alpha});
        }
    }
    const float cy = 215 * unit;
    const float pw = 360 * unit * pop, ph = 86 * unit * pop;
    canvas.FillRoundedRect({w / 2 - pw / 2, cy - ph / 2, pw, ph}, ph / 2, {1, 0.62f, 0.12f, 0.95f * alpha}, 2);
    canvas.DrawTextOutlined(engine::StringTable::Get("feedback.newBest"), w / 2, cy, 52 * unit * pop, {1, 1, 1, alpha}, {0.55f, 0.25f, 0.0f, alpha},
                            4 * unit, engine::TextAlignment::Center);
}

void FeedbackDirector::PaintPops(engine::ICanvas2D& canvas, double now, float unit) {
    // Room enough for any int32_t: a plus sign, up to 11 characters and the terminator make 13.
    char label[16];
    for (const Pop& pop : _pops) {
        // Skips slots never used and pops that have run out; finished entries are not cleared,
        // just overwritten later.
        if (pop.at < 0 || now < pop.at || now - pop.at > kPopSeconds) continue;
        float x = 0, y = 0;
        if (!ToCanvas(canvas, pop.where, x, y)) continue;
        const float k = Clamp01((now - pop.at) / kPopSeconds);
        const float alpha = k < 0.6f ? 1.0f : 1 - (k - 0.6f) / 0.4f;
        const float rise = 110 * EaseOut(k) * unit;
        // Grows from 0.6 to 1.1 by k = 0.15, then eases back to 1 by k = 0.35.
        const float grow = k < 0.15f ? 0.6f + 0.4f * EaseOut(k / 0.15f) * 1.25f : 1.1f - 0.1f * Clamp01((k - 0.15f) / 0.2f);
        if (pop.chest) {
            // The chest bursts: coins thrown out in a ring, falling back as they fade.
            for (int i = 0; i < 10; ++i) {
                const float angle = 6.2831853f * static_cast<float>(i) / 10.0f + 0.3f;
                const float d = (60 + 130 * EaseOut(k)) * unit;
                const float cx = x + std::cos(angle) * d;
                // The term with k * k grows slowly at first, so the coins fly outwards before they
                // visibly drop.
                const float cy = y + 40 * unit - std::sin(angle) * d * 0.8f + 160 * k * k * unit;
                const float s = (44 - 14 * k) * unit;
                canvas.DrawImage("Coin", {cx - s / 2, cy - s / 2, s, s}, {1, 1, 1, alpha});
            }
        }
        std::snprintf(label, sizeof label, "+%d", static_cast<int>(pop.value));
        const float size = (pop.chest ? 84.0f : 62.0f) * grow * unit;
        canvas.DrawTextOutlined(label, x, y - rise, size, {1, 0.86f, 0.2f, alpha}, {0.35f, 0.2f, 0.05f, alpha}, 5 * unit,
                                engine::TextAlignment::Center);
    }
    // A gift between runs: coins fly from the middle of the screen to the purse.
    if (_giftAt < 0 || _inRun || now - _giftAt > kGiftCountSeconds) return;
    const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
    for (int i = 0; i < 12; ++i) {
        // The coins leave 0.05 s apart and each flies for 0.6 s, which makes a stream rather than
        // one clump.
        const float start = static_cast<float>(i) * 0.05f;
        const float k = Clamp01((now - _giftAt - start) / 0.6);
        // Not yet started, or already at the purse: either way nothing is drawn.
        if (k <= 0 || k >= 1) continue;
        const float e = EaseOut(k);
        const float sx = w / 2 + std::cos(static_cast<float>(i) * 2.4f) * 90 * unit, sy = h / 2 + std::sin(static_cast<float>(i) * 2.4f) * 90 * unit;
        const float tx = 70 * unit, ty = 66 * unit;
        // The sine lifts the path by up to 120 units in mid-flight and is zero at both ends, so
        // the start and the target are not moved.
        const float cx = sx + (tx - sx) * e, cy = sy + (ty - sy) * e - std::sin(k * 3.14159f) * 120 * unit;
        const float s = (54 - 20 * k) * unit;
        canvas.DrawImage("Coin", {cx - s / 2, cy - s / 2, s, s}, {1, 1, 1, 1});
    }
}

} // namespace Quorvane::FX
