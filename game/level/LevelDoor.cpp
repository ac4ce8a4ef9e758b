/*
 * Works one storey's door: two callbacks drive the animator's flag, two switch the visual object
 * on or off. Awake looks both up, and a step whose part was not found is skipped.
 */
#include "level/LevelDoor.h"

#include "core/links/VisualLink.h"

namespace Quorvane::GameCore {

LevelDoor::LevelDoor()
    : CloseDoorEvent([this] { DoorClose(); }),
      OpenDoorEvent([this] { DoorOpen(); }),
      HideDoorEvent([this] { HideDoor(); }),
      ShowDoorEvent([this] { ShowDoor(); }) {}

void LevelDoor::Awake() {
    _animator = GetComponent<engine::Animator>();
    if (auto* link = gameObject().GetComponentInChildren<Links::VisualLink>()) _visual = &link->gameObject();
}

void LevelDoor::DoorClose() { StartCoroutine(CloseRoutine()); }

engine::Coroutine LevelDoor::CloseRoutine() {
    co_await engine::WaitForSeconds(CloseDelay);
    if (_animator) _animator->SetBool(AnimationAction, true);
}

void LevelDoor::DoorOpen() {
    // Opening also brings back a hidden visual; closing leaves it hidden.
    if (_visual) _visual->SetActive(true);
    if (_animator) _animator->SetBool(AnimationAction, false);
}

void LevelDoor::HideDoor() {
    if (_visual) _visual->SetActive(false);
}

void LevelDoor::ShowDoor() {
    if (_visual) _visual->SetActive(true);
}

} // namespace Quorvane::GameCore
