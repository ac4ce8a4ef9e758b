#pragma once
#include <array>
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
class ICanvas2D;
class Scene;
class Text;
class Transform;
} // namespace engine

namespace Quorvane::EventBusSystem {
class IEventHolder;
}

namespace Quorvane::GameCharacter {
class PlayerCharacter;
}

namespace Quorvane::FX {

// The game's answer to what the player causes, read from the records on the bus as they are
// posted: a coin pops up as "+1" and the purse counts up to it, a chest bursts, a hit flashes and
// shakes the view and knocks the character down where it stood, and the first storey past the best
// score says so. It only watches: it posts nothing, subscribes to nothing, makes no scene object
// and draws no random number, so a run's records and trace are the same with it or without it.
//
// What it shows is worked out from game time when it is painted, so a picture drawn once at the
// end of a headless run shows the same moment a window would.
class FeedbackDirector {
public:
    explicit FeedbackDirector(engine::Scene& scene);

    // Every post, as the bus's post observer sees it (before it is delivered).
    void Observe(const EventBusSystem::IEventHolder& record);

    // Around the interface's painting: the purse shows the number it is counting through, and the
    // labels and portraits that move are moved; afterwards everything is put back as the game left it.
    void BeginInterface();
    void EndInterface();
    // Over the 3D view and the interface.
    void Paint(engine::ICanvas2D& canvas);

private:
    struct Pop {
        double at = -1;
        engine::Vector3 where{};
        int32_t value = 0;
        bool chest = false;
    };

    void CoinCollected(int32_t value);
    void PlayerHit();
    void ClearHit();
    GameCharacter::PlayerCharacter* Player();
    engine::Camera* Camera();
    // Canvas pixels of a world point; false when it is behind the camera.
    bool ToCanvas(const engine::ICanvas2D& canvas, engine::Vector3 world, float& x, float& y);
    int32_t ShownCoins(double now) const;

    engine::Scene& _scene;
    engine::ObjectRef<GameCharacter::PlayerCharacter> _player;
    engine::ObjectRef<engine::Camera> _camera;

    std::array<Pop, 8> _pops{};
    std::size_t _nextPop = 0;

    // The purse: the number shown before the last change, the number it counts to, and since when.
    int32_t _coinsFrom = 0, _coinsTo = 0;
    double _coinsChangedAt = -1;
    bool _coinsKnown = false;

    // The best score before this run began, and when this run first passed it.
    int32_t _best = 0, _bestAtRunStart = 0;
    double _newBestAt = -1;
    bool _inRun = false;

    double _hitAt = -1;
    engine::Vector3 _hitWhere{};

    // Held between BeginInterface and EndInterface.
    std::array<engine::Text*, 4> _coinLabels{};
    std::array<engine::Transform*, 2> _portraits{};
    std::array<engine::Vector3, 2> _portraitScales{};
    std::size_t _coinLabelCount = 0, _portraitCount = 0;
    bool _interfaceFound = false;
    engine::Transform* _coinPill = nullptr;
    engine::Vector3 _coinPillScale{1, 1, 1};
};

} // namespace Quorvane::FX
