/*
 * Answers, from a live session, what a player could see or press: where a named object lies, what
 * it says, and whether a full-screen ad is up. ObjectRect and ObjectText walk the scene's objects
 * in order and pass over destroyed and inactive ones; ObjectRect also asks Reachable when the
 * caller needs a place a click can land. With nothing to report, the answer is nullopt.
 */
#include "session/SessionProbe.h"

#include "engine/ads/AdNetwork.h"
#include "engine/ads/LocalAdNetwork.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiLayout.h"
#include "session/GameSession.h"

namespace Quorvane::Session {

std::optional<engine::CanvasRect> SessionProbe::ObjectRect(std::string_view name, bool reachable) const {
    if (!_session.HasScene()) return std::nullopt;
    for (engine::GameObject* go : _session.scene().objects()) {
        if (go->IsDestroyed() || go->name() != name || !go->activeInHierarchy()) continue;
        engine::UiNode node;
        if (!engine::UiLayout::Resolve(*go, node) || node.rect.IsEmpty()) continue;
        // Several objects may share a name, so a covered one does not end the search; a later one
        // may still take the click.
        if (reachable && !Reachable(*go, node.rect.center())) continue;
        return engine::CanvasRect{node.rect.x, node.rect.y, node.rect.width, node.rect.height};
    }
    return std::nullopt;
}

bool SessionProbe::Reachable(engine::GameObject& go, engine::Vector2 point) const {
    for (const auto& c : go.components())
        if (auto* b = dynamic_cast<const engine::Button*>(c.get()); b && !b->interactable()) return false;
    // What catches a press there must be the object or lie inside it.
    engine::GameObject* hit = _session.ui().Raycast(point);
    // Climbs from what was hit to its parents: a press on a label inside a button counts for the
    // button, while a press caught by a popup lying over it does not.
    for (engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &go) return true;
    return false;
}

std::optional<std::string> SessionProbe::ObjectText(std::string_view name) const {
    if (!_session.HasScene()) return std::nullopt;
    for (engine::GameObject* go : _session.scene().objects()) {
        if (go->IsDestroyed() || go->name() != name || !go->activeInHierarchy()) continue;
        // An object of that name without a Text is passed over, and the search goes on.
        if (const auto* t = go->GetComponent<engine::Text>()) return t->text();
    }
    return std::nullopt;
}

std::optional<SessionProbe::FullScreenAd> SessionProbe::Advertisement() const {
    const engine::LocalAdNetwork* ads = engine::AdNetwork::Local();
    if (!ads || !ads->Overlay().fullScreenShowing) return std::nullopt;
    FullScreenAd ad;
    ad.close = _session.adOverlay().closeRect();
    // A close button without a laid out width has no place to press, so it is reported as not
    // shown.
    ad.closeShown = ads->Overlay().closeShown && ad.close.width > 0;
    ad.rewarded = ads->Overlay().rewardGranted;
    return ad;
}

} // namespace Quorvane::Session
