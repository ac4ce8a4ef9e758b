/*
 * Builds the default clip lists of the sound handlers from the enumeration name tables, so that a
 * clip's index equals its enumeration value. The order is checked while compiling, and a table
 * with a value out of place stops the build.
 */
#include "audio/SoundClipNames.h"

#include "game/core/Enums.h"

namespace Quorvane::GameCore {
namespace {

// The tables are indexed by value only if every entry sits at its own number.
template <class Table>
constexpr bool InValueOrder(const Table& table) {
    // Values 0, 1, 2 pass; 0, 2, 1 fail at i = 1, where the entry holds 2.
    for (std::size_t i = 0; i < table.size(); ++i)
        if (static_cast<std::size_t>(table[i].value) != i) return false;
    return true;
}
static_assert(InValueOrder(EnumTables::GameSoundEffectsNames), "game effects clips follow their values");
static_assert(InValueOrder(EnumTables::PlayerSoundEffectsNames), "player effects clips follow their values");

template <class Table>
std::vector<std::string> Names(const Table& table) {
    std::vector<std::string> names;
    names.reserve(table.size());
    for (const auto& entry : table) names.emplace_back(entry.name);
    return names;
}

} // namespace

std::vector<std::string> SoundClipNames::Music() { return {MusicClip}; }
std::vector<std::string> SoundClipNames::GameEffects() { return Names(EnumTables::GameSoundEffectsNames); }
std::vector<std::string> SoundClipNames::PlayerEffects() { return Names(EnumTables::PlayerSoundEffectsNames); }

} // namespace Quorvane::GameCore
