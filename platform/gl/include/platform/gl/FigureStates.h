#pragma once
#include <string_view>

namespace platform {

// The animator states the poser gives a look to, by what they mean. The names are the content's
// (its templates' animators) and the game plays them by the same names: the coin chest's
// `CoinChestTrigger::OpenState`, the door's "Open" and "Closed", the characters' "Run", "Jump" and
// the rest. The renderer may not include the game, so the tests that see both check that the
// game's constants and the content's animators are all known here.
enum class FigureState { Other, Idle, Run, Move, Jump, Climb, DoorOpen, DoorClosed, ChestOpen };

struct FigureStateName {
    FigureState state;
    std::string_view name;
};

inline constexpr FigureStateName FigureStateNames[] = {
    {FigureState::Idle, "Idle"},         {FigureState::Run, "Run"},
    {FigureState::Move, "Move"},         {FigureState::Jump, "Jump"},
    {FigureState::Climb, "Climb"},       {FigureState::DoorOpen, "Open"},
    {FigureState::DoorClosed, "Closed"}, {FigureState::ChestOpen, "OpenChest"},
};

// `Other` for a name of none of them.
constexpr FigureState FigureStateOf(std::string_view name) {
    for (const FigureStateName& n : FigureStateNames)
        if (n.name == name) return n.state;
    return FigureState::Other;
}

// Parts of figures known by name: the chest's lid, and the limbs of characters by the start of
// their names (other parts are told apart by where they sit).
inline constexpr std::string_view ChestLidPart = "Lid";
inline constexpr std::string_view LegPartPrefixes[] = {"Leg", "Foot", "Boot"};
inline constexpr std::string_view ArmPartPrefixes[] = {"Arm", "Hand"};

} // namespace platform
