/*
 * Fixes the numbers of the game's enumerations and maps them to text and back. Each enumeration
 * has a constexpr table of value and name rows, and an EnumNames overload picks the table by
 * argument type. The NamedEnum concept admits only enumerations with such an overload, and
 * EnumName and ParseEnum scan the table in opposite directions. A new value needs an enumerator, a
 * row and a larger table size; a new enumeration also needs its own table and overload.
 */
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

// The small enumerations shared across the game. Their numbers travel in event records and end up in
// persisted and logged values, so they are fixed: never renumber, only append.
namespace Quorvane {

// The explicit int32_t lets any 32-bit number be cast to the enumeration without undefined
// behaviour, so EnumName can be handed a bad number and answer with an empty name.
enum class ObjectStatus : int32_t { Disable = 0, Enable = 1 };
enum class SideStatus : int32_t { Right = 0, Left = 1 };
// Left is -1, so these numbers work as signs but not as array indexes.
enum class ButtonDirection : int32_t { None = 0, Left = -1, Right = 1 };
enum class ADSType : int32_t { AdToTry = 0, AdToReward = 1, AdCoinReward = 2, AdBanner = 3 };
enum class AdLoadStatus : int32_t { None = 0, Load = 1, Unload = 2 };
// ParseEnum matches exact text, so content has to spell Pharaon and Sparck as the table does.
enum class CharacterName : int32_t { Archer = 0, Mage = 1, Gladiator = 2, Pharaon = 3, Pirate = 4, Jack = 5, Sparck = 6, Joker = 7 };
enum class FreeCoinType : int32_t { TutorialCoin = 0, FreeCoin = 1, AdsCoin = 2 };
enum class GameSettings : int32_t { Music = 0, Sound = 1 };
// Zero is a real sound here, unlike the enumerations that start with None: a zero-initialised
// value means CannonShoot.
enum class GameSoundEffects : int32_t { CannonShoot = 0, Explosion_1 = 1, Explosion_2 = 2, PortalWind = 3 };
enum class PlayerSoundEffects : int32_t { Click = 0, CollectStar = 1, Kick = 2, Jump = 3, Unlock = 4, DeadPlayer = 5, ResetPlayer = 6 };
enum class LevelType : int32_t { None = 0, StartLevel = 1, ActiveLevel = 2 };
enum class LevelModulType : int32_t {
    None = 0, LevelBase = 1, LevelStair = 2, LevelDecor = 3, LevelTrap = 4, LevelCoin = 5, LevelBox = 6, LevelEnemy = 7
};
enum class CharacterAnimationType : int32_t { None = 0, Boolean = 1, Trigger = 2 };
enum class ButtonType : int32_t {
    None = 0, StartButton = 1, SettingButton = 2, RightButton = 3, LeftButton = 4,
    ADSButton = 5, ExitButton = 6, MusicButton = 7, SoundButton = 8
};

// One row of a name table: the value and the name it is written under in the trace and in content files.
template <class E>
struct EnumEntry {
    // The tables below fill the name with string literals, which live as long as the program, so a
    // view returned by EnumName stays valid.
    E value;
    std::string_view name;
};

namespace EnumTables {
// N is written by hand. Too many rows fail to compile, but too few compile: the spare rows become
// value 0 with an empty name, and ParseEnum would then accept empty text as the zero value.
template <class E, std::size_t N>
using Table = std::array<EnumEntry<E>, N>;

inline constexpr Table<ObjectStatus, 2> ObjectStatusNames{{
    {ObjectStatus::Disable, "Disable"}, {ObjectStatus::Enable, "Enable"}}};
inline constexpr Table<SideStatus, 2> SideStatusNames{{
    {SideStatus::Right, "Right"}, {SideStatus::Left, "Left"}}};
// Rows follow the declaration order, not the numbers: Left, -1, sits at index 1 and Right, 1, at
// index 2.
inline constexpr Table<ButtonDirection, 3> ButtonDirectionNames{{
    {ButtonDirection::None, "None"}, {ButtonDirection::Left, "Left"}, {ButtonDirection::Right, "Right"}}};
inline constexpr Table<ADSType, 4> ADSTypeNames{{
    {ADSType::AdToTry, "AdToTry"}, {ADSType::AdToReward, "AdToReward"},
    {ADSType::AdCoinReward, "AdCoinReward"}, {ADSType::AdBanner, "AdBanner"}}};
inline constexpr Table<AdLoadStatus, 3> AdLoadStatusNames{{
    {AdLoadStatus::None, "None"}, {AdLoadStatus::Load, "Load"}, {AdLoadStatus::Unload, "Unload"}}};
inline constexpr Table<CharacterName, 8> CharacterNameNames{{
    {CharacterName::Archer, "Archer"}, {CharacterName::Mage, "Mage"}, {CharacterName::Gladiator, "Gladiator"},
    {CharacterName::Pharaon, "Pharaon"}, {CharacterName::Pirate, "Pirate"}, {CharacterName::Jack, "Jack"},
    {CharacterName::Sparck, "Sparck"}, {CharacterName::Joker, "Joker"}}};
inline constexpr Table<FreeCoinType, 3> FreeCoinTypeNames{{
    {FreeCoinType::TutorialCoin, "TutorialCoin"}, {FreeCoinType::FreeCoin, "FreeCoin"},
    {FreeCoinType::AdsCoin, "AdsCoin"}}};
inline constexpr Table<GameSettings, 2> GameSettingsNames{{
    {GameSettings::Music, "Music"}, {GameSettings::Sound, "Sound"}}};
inline constexpr Table<GameSoundEffects, 4> GameSoundEffectsNames{{
    {GameSoundEffects::CannonShoot, "CannonShoot"}, {GameSoundEffects::Explosion_1, "Explosion_1"},
    {GameSoundEffects::Explosion_2, "Explosion_2"}, {GameSoundEffects::PortalWind, "PortalWind"}}};
inline constexpr Table<PlayerSoundEffects, 7> PlayerSoundEffectsNames{{
    {PlayerSoundEffects::Click, "Click"}, {PlayerSoundEffects::CollectStar, "CollectStar"},
    {PlayerSoundEffects::Kick, "Kick"}, {PlayerSoundEffects::Jump, "Jump"}, {PlayerSoundEffects::Unlock, "Unlock"},
    {PlayerSoundEffects::DeadPlayer, "DeadPlayer"}, {PlayerSoundEffects::ResetPlayer, "ResetPlayer"}}};
inline constexpr Table<LevelType, 3> LevelTypeNames{{
    {LevelType::None, "None"}, {LevelType::StartLevel, "StartLevel"}, {LevelType::ActiveLevel, "ActiveLevel"}}};
inline constexpr Table<LevelModulType, 8> LevelModulTypeNames{{
    {LevelModulType::None, "None"}, {LevelModulType::LevelBase, "LevelBase"},
    {LevelModulType::LevelStair, "LevelStair"}, {LevelModulType::LevelDecor, "LevelDecor"},
    {LevelModulType::LevelTrap, "LevelTrap"}, {LevelModulType::LevelCoin, "LevelCoin"},
    {LevelModulType::LevelBox, "LevelBox"}, {LevelModulType::LevelEnemy, "LevelEnemy"}}};
inline constexpr Table<CharacterAnimationType, 3> CharacterAnimationTypeNames{{
    {CharacterAnimationType::None, "None"}, {CharacterAnimationType::Boolean, "Boolean"},
    {CharacterAnimationType::Trigger, "Trigger"}}};
inline constexpr Table<ButtonType, 9> ButtonTypeNames{{
    {ButtonType::None, "None"}, {ButtonType::StartButton, "StartButton"},
    {ButtonType::SettingButton, "SettingButton"}, {ButtonType::RightButton, "RightButton"},
    {ButtonType::LeftButton, "LeftButton"}, {ButtonType::ADSButton, "ADSButton"},
    {ButtonType::ExitButton, "ExitButton"}, {ButtonType::MusicButton, "MusicButton"},
    {ButtonType::SoundButton, "SoundButton"}}};
} // namespace EnumTables

// The name table of each enumeration, chosen by the enumeration's type (the argument only selects it).
constexpr const auto& EnumNames(ObjectStatus) { return EnumTables::ObjectStatusNames; }
// Each overload returns a reference to an array of a different size, which is why the return type
// is deduced.
constexpr const auto& EnumNames(SideStatus) { return EnumTables::SideStatusNames; }
constexpr const auto& EnumNames(ButtonDirection) { return EnumTables::ButtonDirectionNames; }
constexpr const auto& EnumNames(ADSType) { return EnumTables::ADSTypeNames; }
constexpr const auto& EnumNames(AdLoadStatus) { return EnumTables::AdLoadStatusNames; }
constexpr const auto& EnumNames(CharacterName) { return EnumTables::CharacterNameNames; }
constexpr const auto& EnumNames(FreeCoinType) { return EnumTables::FreeCoinTypeNames; }
constexpr const auto& EnumNames(GameSettings) { return EnumTables::GameSettingsNames; }
constexpr const auto& EnumNames(GameSoundEffects) { return EnumTables::GameSoundEffectsNames; }
constexpr const auto& EnumNames(PlayerSoundEffects) { return EnumTables::PlayerSoundEffectsNames; }
constexpr const auto& EnumNames(LevelType) { return EnumTables::LevelTypeNames; }
constexpr const auto& EnumNames(LevelModulType) { return EnumTables::LevelModulTypeNames; }
constexpr const auto& EnumNames(CharacterAnimationType) { return EnumTables::CharacterAnimationTypeNames; }
constexpr const auto& EnumNames(ButtonType) { return EnumTables::ButtonTypeNames; }

// The call depends on E, so an overload declared after this header is still found if it stands in
// the enumeration's own namespace.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) { EnumNames(e); };

// The value's name ("Enable"); empty for a number outside the enumeration (a corrupt save, a bad cast).
template <NamedEnum E>
constexpr std::string_view EnumName(E value) {
    // Values are compared rather than used as indexes, which is what makes negative numbers work:
    // ButtonDirection::Left fails against None and matches the second row.
    for (const auto& entry : EnumNames(value))
        if (entry.value == value) return entry.name;
    // This view has a null data pointer, so check it for empty before passing it to code that
    // expects a C string.
    return {};
}

// The value written under `name`, exact spelling; nothing for an unknown name.
template <NamedEnum E>
constexpr std::optional<E> ParseEnum(std::string_view name) {
    // E{} is the zero value and serves only to select the overload. E cannot be deduced from the
    // text, so callers name it: ParseEnum<GameSettings>("Sound") passes over Music and returns
    // Sound, while "sound" matches no row.
    for (const auto& entry : EnumNames(E{}))
        if (entry.name == name) return entry.value;
    // No match differs from a parsed None: ParseEnum<LevelType>("None") returns a filled optional
    // holding 0, so test the optional before its value.
    return std::nullopt;
}

} // namespace Quorvane
