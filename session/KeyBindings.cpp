#include "KeyBindings.h"

#include <array>

namespace Quorvane::Session {
namespace {

using namespace std::string_view_literals;

// Popups first: what lies under one cannot be reached while it is up anyway, but the order says
// which of two shown screens is on top where both could be. The rate-us prompt's main button is
// its close: a player pressing Space to play on does not want the store page opening.
constexpr std::array kMain{"ConfirmTapButton"sv, "CloseButton"sv, "FreeCoinButton"sv, "StartButton"sv,
                           "PlayButton"sv,       "BuyCharacterButton"sv, "PlayForCoinsButton"sv, "InputArea"sv};
constexpr std::array kBack{"ConfirmTapButton"sv, "CloseButton"sv, "SettingButton"sv, "ReturnButton"sv};
constexpr std::array kSettings{"SettingButton"sv};
constexpr std::array kJump{"InputArea"sv};
constexpr std::array kLeft{"LeftButton"sv};
constexpr std::array kRight{"RightButton"sv};
constexpr std::array kMusic{"MusicButton"sv};
constexpr std::array kSound{"SoundButton"sv};

struct Binding {
    std::string_view key;
    std::span<const std::string_view> targets;
};

constexpr std::array kBindings{
    Binding{"space", kMain}, Binding{"enter", kMain},   Binding{"escape", kBack}, Binding{"pause", kSettings},
    Binding{"up", kJump},    Binding{"left", kLeft},    Binding{"right", kRight}, Binding{"m", kMusic},
    Binding{"s", kSound},
};

} // namespace

std::span<const std::string_view> KeyBindings::TargetsOf(std::string_view keyName) {
    for (const Binding& b : kBindings)
        if (b.key == keyName) return b.targets;
    return {};
}

} // namespace Quorvane::Session
