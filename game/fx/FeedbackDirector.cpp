#include "game/fx/FeedbackDirector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/content/StringTable.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ICanvas2D.h"
#include "engine/render/ViewEffects.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/EventHolder.h"
#include "game/core/events/CoinEventData.h"
#include "game/core/events/HitEventData.h"
#include "game/core/events/RestartEventData.h"
#include "game/core/events/ShowBestScoreUIEventData.h"
#include "game/core/events/ShowCoinsUIEventData.h"
#include "game/core/events/ShowScoreUIEventData.h"
#include "game/core/events/StartGameFadeScreenEventData.h"
#include "game/core/events/StartScreenEventData.h"
#include "game/core/links/CharacterIconLinks.h"
#include "game/ui/Coins.h"

namespace Quorvane::FX {
using namespace EventBusSystem;
using engine::Color;
using engine::Vector3;

namespace {

constexpr double kPopSeconds = 0.8;
constexpr double kCountSeconds = 0.5;
constexpr double kNewBestSeconds = 1.6;
constexpr double kFlashSeconds = 0.35;
constexpr float kShakeSeconds = 0.45f;
constexpr float kShakeAmplitude = 0.14f;

template <class T>
const T* As(const IEventHolder& holder) {
    if (holder.Type() != typeid(T)) return nullptr;
    return &static_cast<const EventHolder<T>&>(holder).Record();
}

double Now() { return engine::Time::time; }
float Clamp01(double x) { return static_cast<float>(std::clamp(x, 0.0, 1.0)); }
float EaseOut(float x) { return 1 - (1 - x) * (1 - x) * (1 - x); }

} // namespace

FeedbackDirector::FeedbackDirector(engine::Scene& scene) : _scene(scene) { engine::ViewEffects::Main().Clear(); }

GameCharacter::PlayerCharacter* FeedbackDirector::Player() {
    if (!_player) _player = _scene.FindObjectOfType<GameCharacter::PlayerCharacter>(true);
    return _player.Get();
}

engine::Camera* FeedbackDirector::Camera() {
    if (!_camera) _camera = _scene.FindObjectOfType<engine::Camera>();
    return _camera.Get();
}

void FeedbackDirector::Observe(const IEventHolder& record) {
    if (const auto* coin = As<CoinEventData>(record)) {
        if (coin->value > 0 && _inRun) CoinCollected(coin->value);
    } else if (const auto* coins = As<ShowCoinsUIEventData>(record)) {
        // Counting up is for coins won; a price paid or a fresh start shows at once.
        const bool up = _coinsKnown && coins->coins > _coinsTo && _inRun;
        _coinsFrom = up ? ShownCoins(Now()) : coins->coins;
        _coinsTo = coins->coins;
        _coinsChangedAt = up ? Now() : -1;
        _coinsKnown = true;
    } else if (const auto* best = As<ShowBestScoreUIEventData>(record)) {
        _best = best->bestScore;
    } else if (const auto* score = As<ShowScoreUIEventData>(record)) {
        if (_inRun && _newBestAt < 0 && _bestAtRunStart > 0 && score->score > _bestAtRunStart) _newBestAt = Now();
    } else if (As<StartGameFadeScreenEventData>(record)) {
        _inRun = true;
        _bestAtRunStart = _best;
        _newBestAt = -1;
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
    }
}

void FeedbackDirector::CoinCollected(int32_t value) {
    GameCharacter::PlayerCharacter* player = Player();
    if (!player) return;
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
    _hitAt = Now();
    _hitWhere = player->transform().position() + Vector3{0, 0.5f, 0};
    engine::ViewEffects& view = engine::ViewEffects::Main();
    view.shakeStart = static_cast<float>(_hitAt);
    view.shakeSeconds = kShakeSeconds;
    view.shakeAmplitude = kShakeAmplitude;
    // The model the game is about to switch off: its first child under the anchor is the skin.
    engine::Transform* anchor = player->VisualPosition();
    if (anchor && anchor->childCount() > 0) {
        engine::Transform* skin = anchor->GetChild(anchor->childCount() - 1);
        view.knockedOut = &skin->gameObject();
        view.knockedOutSince = static_cast<float>(_hitAt);
        view.knockedOutAt = skin->position();
        view.knockedOutFacing = player->transform().forward();
    }
}

void FeedbackDirector::ClearHit() {
    _hitAt = -1;
    engine::ViewEffects::Main().Clear();
}

int32_t FeedbackDirector::ShownCoins(double now) const {
    if (_coinsChangedAt < 0) return _coinsTo;
    const float k = Clamp01((now - _coinsChangedAt) / kCountSeconds);
    // Rounded up: a single coin shows at once, a chest's handful counts through.
    return _coinsFrom + static_cast<int32_t>(std::ceil(static_cast<float>(_coinsTo - _coinsFrom) * k - 0.0001f));
}

void FeedbackDirector::BeginInterface() {
    const double now = Now();
    // The interface is built once with the scene and never torn down: looked for once.
    if (!_interfaceFound) {
        _interfaceFound = true;
        for (engine::GameObject* go : _scene.objects()) {
            if (go->GetComponent<UI::Coins>() && _coinLabelCount < _coinLabels.size())
                if (auto* text = go->GetComponent<engine::Text>()) _coinLabels[_coinLabelCount++] = text;
            if (go->GetComponent<Links::CharacterIconLinks>() && _portraitCount < _portraits.size())
                _portraits[_portraitCount++] = &go->transform();
        }
    }
    const int32_t shown = ShownCoins(now);
    const float bump = _coinsChangedAt >= 0 ? 0.3f * (1 - Clamp01((now - _coinsChangedAt) / 0.3)) : 0.0f;
    _coinPill = nullptr;
    for (std::size_t i = 0; i < _coinLabelCount; ++i) {
        engine::Text* text = _coinLabels[i];
        if (!text->gameObject().activeInHierarchy()) continue;
        if (shown != _coinsTo) text->SetNumber(shown);
        if (bump > 0 && !_coinPill) {
            _coinPill = &text->transform();
            _coinPillScale = _coinPill->localScale();
            _coinPill->SetLocalScale(_coinPillScale * (1 + bump));
        }
    }
    // The shop's character breathes while it waits to be chosen.
    const auto t = static_cast<float>(engine::Time::realtimeSinceStartup);
    for (std::size_t i = 0; i < _portraitCount; ++i) {
        engine::Transform* p = _portraits[i];
        _portraitScales[i] = p->localScale();
        if (!p->gameObject().activeInHierarchy()) continue;
        const float breath = std::sin(t * 3.9f);
        Vector3 s = _portraitScales[i];
        p->SetLocalScale({s.x * (1 - 0.015f * breath), s.y * (1 + 0.03f * breath), s.z});
    }
}

void FeedbackDirector::EndInterface() {
    for (std::size_t i = 0; i < _coinLabelCount; ++i) _coinLabels[i]->SetNumber(_coinsTo);
    if (_coinPill) _coinPill->SetLocalScale(_coinPillScale);
    _coinPill = nullptr;
    for (std::size_t i = 0; i < _portraitCount; ++i)
        if (_portraits[i]->gameObject().activeInHierarchy()) _portraits[i]->SetLocalScale(_portraitScales[i]);
}

bool FeedbackDirector::ToCanvas(const engine::ICanvas2D& canvas, Vector3 world, float& x, float& y) {
    engine::Camera* camera = Camera();
    if (!camera) return false;
    const engine::Transform& t = camera->transform();
    const Vector3 local = t.rotation().Inverse() * (world - t.position());
    if (local.z <= 0.05f) return false;
    const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
    const float f = 1.0f / std::tan(camera->fieldOfView * 0.5f * 3.14159265f / 180.0f);
    const float aspect = h > 0 ? w / h : 1.0f;
    x = (local.x * f / aspect / local.z * 0.5f + 0.5f) * w;
    y = (0.5f - local.y * f / local.z * 0.5f) * h;
    return true;
}

void FeedbackDirector::Paint(engine::ICanvas2D& canvas) {
    const double now = Now();
    const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
    const float unit = w / 720.0f;
    char label[16];

    // The storey where the run ended: a ring round the spot while the beat plays and the panel is up.
    if (_hitAt >= 0) {
        float x = 0, y = 0;
        if (ToCanvas(canvas, _hitWhere, x, y)) {
            const float k = Clamp01((now - _hitAt) / 0.5);
            const float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(now - _hitAt) * 5.0f);
            const float r = (130 - 50 * EaseOut(k)) * unit;
            canvas.FillRoundedRect({x - r, y - r, 2 * r, 2 * r}, r, {1, 0.4f, 0.3f, 0.16f + 0.1f * pulse}, 30 * unit);
        }
        // The blow itself: a white flash going red as it fades.
        const float flash = 1 - Clamp01((now - _hitAt) / kFlashSeconds);
        if (flash > 0) canvas.FillRoundedRect({0, 0, w, h}, 0, {1, 0.55f + 0.45f * flash, 0.5f + 0.5f * flash, 0.55f * flash * flash});
    }

    for (const Pop& pop : _pops) {
        if (pop.at < 0 || now < pop.at || now - pop.at > kPopSeconds) continue;
        float x = 0, y = 0;
        if (!ToCanvas(canvas, pop.where, x, y)) continue;
        const float k = Clamp01((now - pop.at) / kPopSeconds);
        const float alpha = k < 0.6f ? 1.0f : 1 - (k - 0.6f) / 0.4f;
        const float rise = 110 * EaseOut(k) * unit;
        const float grow = k < 0.15f ? 0.6f + 0.4f * EaseOut(k / 0.15f) * 1.25f : 1.1f - 0.1f * Clamp01((k - 0.15f) / 0.2f);
        if (pop.chest) {
            // The chest bursts: coins thrown out in a ring, falling back as they fade.
            for (int i = 0; i < 10; ++i) {
                const float angle = 6.2831853f * static_cast<float>(i) / 10.0f + 0.3f;
                const float d = (60 + 130 * EaseOut(k)) * unit;
                const float cx = x + std::cos(angle) * d;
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

    if (_newBestAt >= 0 && now - _newBestAt <= kNewBestSeconds) {
        const float k = Clamp01((now - _newBestAt) / kNewBestSeconds);
        const float pop = k < 0.12f ? EaseOut(k / 0.12f) * 1.2f : 1.2f - 0.2f * Clamp01((k - 0.12f) / 0.1f);
        const float alpha = k < 0.8f ? 1.0f : 1 - (k - 0.8f) / 0.2f;
        const float cy = 215 * unit;
        const float pw = 360 * unit * pop, ph = 86 * unit * pop;
        canvas.FillRoundedRect({w / 2 - pw / 2, cy - ph / 2, pw, ph}, ph / 2, {1, 0.62f, 0.12f, 0.95f * alpha}, 2);
        canvas.DrawTextOutlined(engine::StringTable::Get("feedback.newBest"), w / 2, cy, 52 * unit * pop, {1, 1, 1, alpha}, {0.55f, 0.25f, 0.0f, alpha},
                                4 * unit, engine::TextAlignment::Center);
    }
}

} // namespace Quorvane::FX
