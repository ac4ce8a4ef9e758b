#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace engine {
struct ViewEffects;
class Camera;
class ICanvas2D;
class MeshRenderer;
class BoxCollider;
class Scene;
class UiDrawList;
class GameObject;
} // namespace engine

namespace Quorvane::EventBusSystem {
class IEventHolder;
}

namespace Quorvane::GameCharacter {
class PlayerCharacter;
}

namespace Quorvane::GameCore {
class CloudGenerator;
}

namespace Quorvane::FX {

// The game's answer to what the player causes, read from the records on the bus as they are
// posted: a coin pops up as "+1" and the purse counts up to it, a chest bursts, a hit freezes the
// picture for a moment, flashes, shakes the view, knocks the character down where it stood and keeps
// a glowing ghost of what hit; a tap that jumps whooshes off, a tap that does nothing leaves a faint
// ring; a marker on the tower shows the best storey and bursts when passed; the sky changes every
// 25 storeys. It only watches: it posts nothing, subscribes to nothing, makes no scene object, draws
// no random number and writes nothing in the scene, so a run's records and trace are the same with
// it or without it. What it asks of the 3D picture it hands over in engine::ViewEffects.
//
// What it shows is worked out from game time when it is painted, so a picture drawn once at the
// end of a headless run shows the same moment a window would.
class FeedbackDirector {
public:
    // The palettes of the height, one each PaletteStoreys storeys, the last kept above.
    static constexpr int PaletteStoreys = 25;
    static constexpr double HitStopSeconds = 0.08;
    // The take-off's whoosh: its own voice (no scene object has a negative identity hash), at half
    // the loudness of the game's effects.
    static constexpr int WhooshVoice = -22;
    static constexpr std::string_view WhooshClip = "Whoosh";
    static constexpr float WhooshVolume = 0.5f;

    explicit FeedbackDirector(engine::Scene& scene);

    // Every post, as the bus's post observer sees it (before it is delivered).
    void Observe(const EventBusSystem::IEventHolder& record);
    // A press on the window, in canvas pixels (before the interface routes it).
    void PointerDown(float x, float y);

    // Before the 3D picture: the palette and what hit, into engine::ViewEffects::Main().
    void PrepareView();
    // The interface's draw list before it is painted: the purse shows the number it counts through,
    // and what moves (the purse's bump, the shop's breathing character) is moved in the list.
    void Dress(engine::UiDrawList& list);
    // Over the 3D view, under the interface.
    void Paint(engine::ICanvas2D& canvas);

    // How far the climber is drawn in front of the tower (towards the camera, -z) so that the floor
    // slab the sinking tower carries down never cuts through it: 0 to 1 of ClimbStepOut.
    static constexpr float ClimbStepOut = 2.0f;
    float ClimbShift() const { return _climbShift; }

    // The palette band a score lies in: 0 for the first PaletteStoreys storeys, and so on.
    static int PaletteOf(int32_t score);
    // The share of the background clouds left out of the picture in a palette: none by day, all
    // at night. Which ones go is a stable choice by each cloud's identity, so a cloud never blinks
    // while the share holds, and the higher share hides those the lower one hid.
    static float CloudThinningOf(int palette);
    static bool CloudThinned(int cloudId, float thinning);
    double HitAt() const { return _hitAt; }
    // From now on the palette of that storey is drawn whatever the score (pictures of the palettes).
    void ShowSkyOf(int32_t storey) { _skyOf = PaletteOf(storey); }
    std::size_t GhostMeshes() const;

private:
    struct Pop {
        double at = -1;
        engine::Vector3 where{};
        int32_t value = 0;
        bool chest = false;
    };

    void CoinCollected(int32_t value);
    void PlayerHit();
    void KeepGhost(engine::GameObject& root);
    void ClearHit();
    void Tapped();
    void ShiftClimber(engine::ViewEffects& view);
    void ThinClouds(engine::ViewEffects& view, float thinning);
    GameCharacter::PlayerCharacter* Player();
    engine::Camera* Camera();
    // Canvas pixels of a world point; false when it is behind the camera.
    bool ToCanvas(const engine::ICanvas2D& canvas, engine::Vector3 world, float& x, float& y);
    int32_t ShownCoins(double now) const;
    float StoreyHeight();
    void PaintHit(engine::ICanvas2D& canvas, double now, float unit);
    void PaintTaps(engine::ICanvas2D& canvas, double now, float unit);
    void PaintBest(engine::ICanvas2D& canvas, double now, float unit);
    void PaintPops(engine::ICanvas2D& canvas, double now, float unit);

    engine::Scene& _scene;
    engine::ObjectRef<GameCharacter::PlayerCharacter> _player;
    engine::ObjectRef<engine::Camera> _camera;
    engine::ObjectRef<GameCore::CloudGenerator> _clouds;

    std::array<Pop, 8> _pops{};
    std::size_t _nextPop = 0;

    // The purse: the number shown before the last change, the number it counts to, and since when.
    int32_t _coinsFrom = 0, _coinsTo = 0;
    double _coinsChangedAt = -1;
    bool _coinsKnown = false;
    double _giftAt = -1;  // a gift between runs: coins fly to the purse
    char _coinsText[16] = {};

    // The best score before this run began, and when this run first passed it.
    int32_t _best = 0, _bestAtRunStart = 0, _score = 0;
    double _newBestAt = -1;
    bool _inRun = false;
    float _storeyHeight = -1;

    // The palette: the band shown, the one before it, and when it changed.
    int _palette = 0, _paletteBefore = 0;
    double _paletteChangedAt = -1;
    int _skyOf = -1;

    double _hitAt = -1;
    engine::Vector3 _hitWhere{};
    bool _ballBurst = false;
    engine::Vector3 _burstWhere{};

    // Taps: the last that jumped, the last that did nothing (and where the finger was).
    double _takeOffAt = -1;
    engine::Vector3 _takeOffFeet{};
    double _landedAt = -1;
    engine::Vector3 _landedFeet{};
    double _refusedAt = -1;
    float _refusedX = -1, _refusedY = -1;
    float _pointerX = -1, _pointerY = -1;
    double _pointerAt = -1;

    std::vector<engine::MeshRenderer*> _meshScratch;
    std::vector<engine::BoxCollider*> _slabs;
    float _climbShift = 0;
    double _climbSettledAt = -1;

    // Looked for once: the interface is built with the scene and never torn down.
    std::array<int, 4> _coinLabels{};
    std::array<int, 2> _portraits{};
    std::size_t _coinLabelCount = 0, _portraitCount = 0;
    bool _interfaceFound = false;
};

} // namespace Quorvane::FX
