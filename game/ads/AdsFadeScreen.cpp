/*
 * Switches the blocker image for the ad placements and, from Update, takes it down once no
 * full-screen ad has been seen for GraceSeconds, counted from _coveredAt.
 */
#include "ads/AdsFadeScreen.h"

#include "engine/ads/AdNetwork.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"

namespace Quorvane::GameCore {

void AdsFadeScreen::Awake() {
    _image = GetComponent<engine::Image>();
    if (engine::Image* image = _image.Get()) image->SetEnabled(false);
    else engine::Log::Warning("the ad blocker '" + gameObject().name() + "' has no image; nothing covers the game under an ad");
}

void AdsFadeScreen::ImageEnabling(bool status) {
    engine::Image* image = _image.Get();
    if (image == nullptr) return;
    // Without a fresh start time the grace period would count from an earlier ad and could end at
    // once.
    if (status) _coveredAt = engine::Time::realtimeSinceStartup;
    image->SetEnabled(status);
}

void AdsFadeScreen::Update() {
    if (!IsBlocking()) return;
    const double now = engine::Time::realtimeSinceStartup;
    if (engine::AdNetwork::Get().IsShowingFullScreen()) {
        // Restarts the count while an ad is up: last seen at 42 s, the image goes off at about 43
        // s.
        _coveredAt = now;
        return;
    }
    if (now - _coveredAt < GraceSeconds) return;
    engine::Log::Warning("no advertisement came up under the ad blocker; it lets the game go");
    ImageEnabling(false);
}

bool AdsFadeScreen::IsBlocking() const {
    const engine::Image* image = _image.Get();
    return image != nullptr && image->IsEnabled();
}

void AdsFadeScreen::SetBlocker(engine::Scene& scene, bool status) {
    if (auto* screen = scene.FindObjectOfType<AdsFadeScreen>(true)) screen->ImageEnabling(status);
}

} // namespace Quorvane::GameCore
