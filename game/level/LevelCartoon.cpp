/*
 * Prepares a storey's picture: ObjectCreate draws against the chance, shows or hides the sprite
 * and the children together, and only when shown goes on to picture, position and tilt.
 * SetupObject must come first, as it caches the renderer and transform; while those are null, the
 * steps that use them are skipped.
 */
#include "level/LevelCartoon.h"

#include "engine/content/FieldReader.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"

namespace Quorvane::GameCore {
namespace {
constexpr float kTiltDegrees = 2.5f;
}

void LevelCartoon::SetupObject() {
    _cartoonSpriteRender = GetComponent<engine::SpriteRenderer>();
    _self = &transform();
}

void LevelCartoon::ObjectCreate() {
    // With the default chance of 0.1, a draw of 0.05 shows the picture and one of 0.4 hides it.
    const bool shown = engine::Random::Range(0.0f, 1.0f) <= _selfChance;
    if (_cartoonSpriteRender) _cartoonSpriteRender->SetEnabled(shown);
    SetChildrenActive(shown);
    if (!shown) return;
    if (Data::LevelCartoonData* data = GetDataByRandom())
        if (_cartoonSpriteRender) _cartoonSpriteRender->sprite = data->GetResultParamsInData();
    SetRandomPosition();
    SetRandomRotation();
}

void LevelCartoon::Deactivation() {
    if (_cartoonSpriteRender) _cartoonSpriteRender->SetEnabled(false);
    SetChildrenActive(false);
}

void LevelCartoon::SetRandomPosition() {
    if (!_self) return;
    float x = engine::Random::Range(-1.0f, 1.0f);
    engine::Vector3 p = _self->position();
    _self->SetPosition({x, p.y, p.z});
}

void LevelCartoon::SetRandomRotation() {
    float r = engine::Random::Range(-1.0f, 1.0f);
    float angle = 0.0f;
    // The middle half of the range, between -0.5 and 0.5, means upright, so about half of the
    // pictures shown are tilted.
    if (r >= 0.5f || r <= -0.5f) angle = engine::Random::Range(0.0f, 1.0f) > 0.5f ? kTiltDegrees : -kTiltDegrees;
    if (_self) _self->SetRotation(engine::Quaternion::Euler(0.0f, 0.0f, angle));
}

void LevelCartoon::SetChildrenActive(bool active) {
    if (!_self) return;
    // Index loop: activation hooks of a child must not invalidate the walk.
    for (int i = 0; i < _self->childCount(); ++i) _self->GetChild(i)->gameObject().SetActive(active);
}

void LevelCartoon::ReadFields(LevelCartoon& cartoon, engine::FieldReader& reader) {
    reader.ReadRecords("_objectData", cartoon._objectData);
    reader.Read("_selfChance", cartoon._selfChance);
}

} // namespace Quorvane::GameCore
