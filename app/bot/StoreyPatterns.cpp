/*
 * Names the level patterns that could have produced a storey, by matching the storey's module keys
 * against the slots of each pattern. The constructor collects the distinct patterns and their
 * short names into two vectors that share an index. NameOf reads a storey's keys and puts the
 * patterns with the same scenario through CouldHaveBuilt.
 */
#include "bot/StoreyPatterns.h"

#include <algorithm>

#include "engine/content/ResourcesStore.h"
#include "engine/content/Template.h"
#include "engine/scene/GameObject.h"
#include "game/level/ActiveLevelScenarioData.h"
#include "game/level/GameLevelInfoData.h"
#include "game/level/Level.h"
#include "game/level/LevelPatternData.h"

namespace Quorvane::App {
namespace {

std::string ShortName(const std::string& recordName) {
    const std::size_t slash = recordName.rfind('/');
    return slash == std::string::npos ? recordName : recordName.substr(slash + 1);
}

} // namespace

StoreyPatterns::StoreyPatterns() {
    auto* info = engine::ResourcesStore::Load<Data::GameLevelInfoData>(Data::GameLevelInfoData::RecordName);
    auto note = [this](const Data::LevelPatternData* pattern) {
        // Null patterns and repeats are dropped, so a start pattern that is also in the list is
        // kept once. Pattern and name are pushed together, which keeps their indexes equal.
        if (!pattern || std::find(_patterns.begin(), _patterns.end(), pattern) != _patterns.end()) return;
        _patterns.push_back(pattern);
        _names.push_back(ShortName(pattern->name()));
    };
    note(info->StartLevel());
    for (const Data::LevelPatternData* pattern : info->LevelPatterns()) note(pattern);
    _templates.reserve(16);
}

bool StoreyPatterns::CouldHaveBuilt(const Data::LevelPatternData& pattern, const std::vector<int>& templates) const {
    const auto& slots = pattern.Modules();
    std::vector<bool> used(slots.size(), false);
    for (int key : templates) {
        // A key uses up the slot it matches, so a template present twice needs two slots: keys 7,
        // 7 fail against a single slot that offers 7.
        bool found = false;
        for (std::size_t i = 0; i < slots.size() && !found; ++i) {
            if (used[i]) continue;
            for (int k = 0; k < slots[i].GetModuleObjectLenght(); ++k)
                if (slots[i].GetModuleHashByIndex(k) == key) {
                    used[i] = found = true;
                    break;
                }
        }
        if (!found) return false;
    }
    // Slots before the first coin or box slot are placed in every storey.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const LevelModulType type = slots[i].GetModuleType();
        // The break leaves all later slots unchecked too, whatever their type.
        if (type == LevelModulType::LevelCoin || type == LevelModulType::LevelBox) break;
        if (!used[i]) return false;
    }
    return true;
}

std::vector<std::string> StoreyPatterns::HazardNames() const {
    std::vector<std::string> names;
    // A null scenario casts to null, so such a pattern is left out.
    for (std::size_t i = 0; i < _patterns.size(); ++i)
        if (dynamic_cast<const Data::ActiveLevelScenarioData*>(_patterns[i]->Scenario())) names.push_back(_names[i]);
    return names;
}

std::string StoreyPatterns::NameOf(GameCore::Level& storey) {
    // The buffer is a member, so clearing it lets the next storey reuse its memory.
    _templates.clear();
    storey.ReadLevelModulesEvent([this](int key, engine::GameObject&) { _templates.push_back(key); });
    std::string name;
    for (std::size_t i = 0; i < _patterns.size(); ++i) {
        const Data::LevelPatternData& pattern = *_patterns[i];
        if (pattern.GetLevelScenario() != storey.Scenario() || !CouldHaveBuilt(pattern, _templates)) continue;
        if (!name.empty()) name += '|';
        name += _names[i];
    }
    return name.empty() ? std::string("unknown") : name;
}

} // namespace Quorvane::App
