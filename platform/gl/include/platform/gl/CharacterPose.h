#pragma once
#include <string_view>

#include "engine/scene/Transform.h"
#include "platform/gl/FigureStates.h"

namespace platform {

// How a figure made of primitive parts stands at one moment, worked out from its animator's state
// and its body's motion alone, nothing remembered from earlier frames, so that a picture drawn once
// shows the same pose a window would.
// Angles are degrees in the model's own space (it looks along +z, up is +y). A limb's positive
// angle swings it backwards about the side axis; `lean` tips the whole figure forwards about its
// feet; `squash` is the height scale, the width following so that the volume stays.
struct CharacterPose {
    float bob = 0;
    float lean = 0;
    float roll = 0;
    float squash = 1;
    float legLeft = 0, legRight = 0;
    float armLeft = 0, armRight = 0;
    // Arms lifted out sideways, the same on both sides.
    float armSpread = 0;
    float nod = 0;
    // Lying on the back (knocked out): the figure turns about its feet and lifts by this much so
    // that it rests on the floor instead of in it.
    float lift = 0;
};

// What a character's pose is made from.
struct CharacterMotion {
    FigureState state = FigureState::Idle;
    float stateTime = 0;
    float stateLength = 1;
    // The body's velocity in world units per second; `hasBody` false for a figure nobody moves
    // (the shop, the showcase).
    engine::Vector3 velocity{};
    bool hasBody = false;
};

// Which part of a figure a piece belongs to, from its name and where it sits.
enum class PartGroup { Body, Head, Leg, Arm };

struct PartRole {
    PartGroup group = PartGroup::Body;
    // -1 on the figure's left (negative x), +1 on its right, 0 in the middle.
    int side = 0;
};

PartRole ClassifyPart(std::string_view name, engine::Vector3 localPosition);

// True when the state shows the figure in the air (rising or falling): a jump that has not yet
// come down.
bool IsAirborne(const CharacterMotion& motion);

// Seconds since a jump came down, from the jump's clock and a flight over level ground; negative
// in the air, in other states, and for a jump that came down early (onto something higher).
float SinceLanding(const CharacterMotion& motion);

CharacterPose PoseCharacter(const CharacterMotion& motion);

// Knocked out `seconds` ago: thrown back, falling onto its back and lying there.
CharacterPose PoseKnockedOut(float seconds);

// The placement, in the figure root's space, that a part of the given role takes in the pose:
// applied on the left of the part's own root-space matrix.
engine::Affine PoseMatrix(const CharacterPose& pose, PartRole role);

// Door leaves: the swing in degrees (0 shut, wide open at DoorOpenAngle) for the door animator's
// state (DoorOpen or DoorClosed) and the seconds it has been in it.
inline constexpr float DoorOpenAngle = 100.0f;
float DoorSwing(FigureState state, float stateTime);

// Coin chests: the placement in the chest's space of its lid (ChestLidPart) or of the rest,
// `seconds` into the ChestOpen state: it hops, squashes, and the lid flies open on its back hinge.
engine::Affine ChestPose(float seconds, bool lid);

} // namespace platform
