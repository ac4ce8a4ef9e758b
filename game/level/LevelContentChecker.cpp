/*
 * Tests the content folder and gathers its faults as a list instead of stopping at the first.
 * Checker::Run builds one copy of each template, loads the records, and then runs the level,
 * decor, trap, scene and cannon ball checks. Later steps lean on what earlier ones stored in
 * _built, _records and _player, so their order matters. Check and CheckFolder differ only in
 * whether a missing scene file counts as a problem, and RequireValid turns a non-empty list into
 * one ContentError.
 */
#include "game/level/LevelContentChecker.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>

#include <fmt/format.h>

#include "engine/content/ContentError.h"
#include "engine/content/Instantiate.h"
#include "engine/content/ResourcesStore.h"
#include "engine/content/SceneLoader.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"
#include "core/links/FloorLink.h"
#include "core/links/SpawnPointLink.h"
#include "game/character/PlayerCharacter.h"
#include "game/hazards/CannonProjectile.h"
#include "game/hazards/StairTrigger.h"
#include "hazards/BombLevelShadowTrap.h"
#include "game/hazards/LevelCannon.h"
#include "hazards/LevelForcePortal.h"
#include "game/hazards/TrapData.h"
#include "game/level/GameLevelInfoData.h"
#include "game/core/IActivebleLevelObject.h"
#include "level/LevelCartoon.h"
#include "level/LevelCartoonData.h"
#include "level/LevelDoor.h"
#include "game/level/LevelPatternData.h"
#include "level/NoActiveLevelScenarionData.h"
#include "level/StartLevelScenarioData.h"

namespace Quorvane::GameCore {

// Gives "file: field: message", or "file: message" when the problem belongs to no single field.
std::string ContentProblem::ToString() const {
    std::string text = file;
    if (!field.empty()) text += ": " + field;
    return text + ": " + message;
}

namespace {

namespace fs = std::filesystem;

constexpr const char* GameSceneFile = "scene.json";
constexpr const char* ShowcaseSceneFile = "showcase.json";

// Bounds of the storey height. The message in CheckLevelData spells out 1 to 10 by hand, so the
// numbers and the text must change together.
constexpr float kMinOffset = 1.0f;
constexpr float kMaxOffset = 10.0f;

// Indexed("_levelPatterns", 2) gives "_levelPatterns[2]". Calls can be chained to address a
// candidate, as in "_levelModuls[1]._moduleObject[0]".
std::string Indexed(std::string_view field, std::size_t i) {
    return std::string(field) + "[" + std::to_string(i) + "]";
}

// Every file of a content folder with the given extension, as load names ("Storeys/Base"), sorted.
std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    // With an error_code these filesystem calls report failure instead of throwing, so a missing
    // folder simply gives an empty list.
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return names;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        fs::path rel = it->path().lexically_relative(folder);
        rel.replace_extension();
        // The generic form has forward slashes on Windows too, so a name reads the same on each
        // platform.
        names.push_back(rel.generic_string());
    }
    // The order of a directory walk is unspecified; sorting keeps the order of loading the same
    // from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

// Where an object sits inside its template, by names: "Decor/Picture".
std::string PathInTemplate(const engine::GameObject& object) {
    // The walk stops at the object without a parent, so the root's own name is left out and the
    // root itself gives ".".
    std::string path;
    for (const engine::Transform* t = &object.transform(); t && t->parent(); t = t->parent())
        path = path.empty() ? t->gameObject().name() : t->gameObject().name() + "/" + path;
    return path.empty() ? std::string(".") : path;
}

// Holds the state of one pass over the content. Run moves the problem list out when it returns, so
// a Checker serves for a single run.
class Checker {
public:
    explicit Checker(bool scenesRequired) : _root(engine::ResourcesStore::ContentRoot()), _scenesRequired(scenesRequired) {}

    std::vector<ContentProblem> Run() {
        std::error_code ec;
        if (!fs::is_directory(_root, ec)) {
            // Nothing else can be looked up without the root, so this is then the only problem
            // reported.
            Add(_root.string(), "", "content folder not found");
            return std::move(_problems);
        }
        BuildTemplates();
        LoadRecords();
        CheckLevelData();
        CheckDecor();
        CheckTraps();
        CheckScene(GameSceneFile, GameSceneNeeds());
        CheckScene(ShowcaseSceneFile, ShowcaseSceneNeeds());
        // Comes after the scene checks because they may note the player, whose box and speed the
        // balls are measured against.
        CheckBalls();
        return std::move(_problems);
    }

private:
    // A candidate storey module and whether its copies carry what the builder and scenarios look for.
    struct ModuleFacts {
        // False when the template has no copy in _built. The flags below then stay false as well,
        // so a slot offering it cannot meet a pattern's needs.
        bool built = false;
        bool floor = false;
        bool spawnPoint = false;
        bool door = false;
        bool activeble = false;
    };

    // Drops exact repeats, because one fault can be met by several routes: a broken level record
    // can throw in LoadRecords and again in CheckLevelData.
    void Add(std::string file, std::string field, std::string message) {
        ContentProblem p{Relative(file), std::move(field), std::move(message)};
        if (std::find(_problems.begin(), _problems.end(), p) == _problems.end()) _problems.push_back(std::move(p));
    }
    void Add(const engine::ContentError& e) { Add(e.file(), e.field(), e.message()); }

    // Shortens a path under the content root, so that root/records/A.json becomes records/A.json.
    // A path outside the root, whose relative form is empty or begins with "..", stays whole.
    // Relative paths pass through, so a result of RecordFile can go through Add and be shortened
    // again without change.
    std::string Relative(const std::string& file) const {
        fs::path p(file);
        if (p.is_relative()) return p.generic_string();
        fs::path rel = p.lexically_relative(_root);
        if (rel.empty() || *rel.begin() == "..") return p.generic_string();
        return rel.generic_string();
    }
    std::string RecordFile(const engine::AssetRecord& record) const {
        return Relative(engine::ResourcesStore::RecordPath(record.name()).string());
    }

    void BuildTemplates() {
        for (const std::string& name : NamesIn(_root / "templates")) {
            // The try sits inside the loop, so one broken template is reported and the rest are
            // still built.
            try {
                engine::Template* t = engine::ResourcesStore::LoadTemplate(name);
                // Built once, so faults in component fields (read only when a copy is made) show now
                // and not in the middle of a run.
                engine::GameObject* copy = engine::Instantiate(*t);
                // The copy is kept for the whole run; the stair, module, decor, trap and ball
                // checks search it for components.
                _built[t] = copy;
            } catch (const engine::ContentError& e) {
                Add(e);
            } catch (const std::exception& e) {
                // Other exceptions do not carry a file and field as ContentError does, so the
                // template's own path is filled in.
                Add(engine::ResourcesStore::TemplatePath(name).string(), "", e.what());
            }
        }
    }

    // Loads the record files found on disk whether or not a pattern or template names them, so a
    // fault in an unused record shows too. CheckDecor later walks the same list.
    void LoadRecords() {
        for (const std::string& name : NamesIn(_root / "records")) {
            try {
                _records.push_back(engine::ResourcesStore::LoadRecord(name));
            } catch (const engine::ContentError& e) {
                Add(e);
            } catch (const std::exception& e) {
                Add(engine::ResourcesStore::RecordPath(name).string(), "", e.what());
            }
        }
    }

    // Checks the level record's own fields first, then each distinct pattern it names, and last
    // the stairs against the storey height.
    void CheckLevelData() {
        Data::GameLevelInfoData* info = nullptr;
        try {
            info = engine::ResourcesStore::Load<Data::GameLevelInfoData>(Data::GameLevelInfoData::RecordName);
        } catch (const engine::ContentError& e) {
            Add(e);
            // Without this record there is neither a height nor a pattern to check, but Run still
            // goes on to the other checks.
            return;
        }
        const std::string file = RecordFile(*info);

        const float offset = info->LevelOffset();
        // The tests are chained, so one bad height gives one message. The range test is a negated
        // condition, which also catches NaN, as NaN fails both comparisons. The last test counts
        // in tenths because Level::MoveTarget rounds to them: 2.5 gives 25 and passes, while 2.55
        // gives about 25.5 and is reported. The tolerance of 1e-4 absorbs float error.
        if (!info->LevelOffsetWritten())
            Add(file, "_levelOffset", "the storey height is not written; it must match the stairs' height");
        else if (!(offset >= kMinOffset && offset <= kMaxOffset))
            Add(file, "_levelOffset", "the storey height must lie within 1 to 10");
        else if (std::fabs(offset * 10.0 - std::round(offset * 10.0)) > 1e-4)
            Add(file, "_levelOffset", "the storey height must be a multiple of 0.1, or storeys never settle at 0");

        // Collects the patterns without nulls or repeats, so one that is both the start pattern
        // and in the list is checked once.
        std::vector<const Data::LevelPatternData*> patterns;
        auto note = [&patterns](const Data::LevelPatternData* p) {
            if (p && std::find(patterns.begin(), patterns.end(), p) == patterns.end()) patterns.push_back(p);
        };
        if (!info->StartLevel()) Add(file, "_startLevel", "no start pattern");
        note(info->StartLevel());
        if (info->LevelPatterns().empty()) Add(file, "_levelPatterns", "the pattern list is empty");
        for (std::size_t i = 0; i < info->LevelPatterns().size(); ++i) {
            if (!info->LevelPatterns()[i]) Add(file, Indexed("_levelPatterns", i), "no pattern (null)");
            note(info->LevelPatterns()[i]);
        }
        // Comparing pointers marks the start pattern even when the random list holds it too.
        for (const Data::LevelPatternData* p : patterns) CheckPattern(*p, p == info->StartLevel());
        // A height that is unwritten or out of range has been reported above, and measuring stairs
        // against it would only add misleading messages.
        if (info->LevelOffsetWritten() && offset >= kMinOffset && offset <= kMaxOffset) CheckStairs(patterns, file, offset);
    }

    // The player hangs on the stair while the tower sinks by one storey height and lets go as the stair
    // volume's top passes its feet, with the next floor there to land on. A stair standing higher than
    // the storey pokes through the next floor, and the player is left hanging on it for ever. A storey
    // taller than its stair plays: the player drops the rest onto the floor coming down.
    void CheckStairs(const std::vector<const Data::LevelPatternData*>& patterns, const std::string& infoFile, float offset) {
        // A template can be a candidate in several slots and patterns. Its stairs do not depend on
        // those, so the first sight is enough.
        std::set<const engine::Template*> seen;
        for (const Data::LevelPatternData* pattern : patterns)
            for (const Data::Module& slot : pattern->Modules())
                for (const engine::Template* t : slot.Candidates()) {
                    if (!t || !seen.insert(t).second) continue;
                    auto built = _built.find(t);
                    if (built == _built.end()) continue;
                    engine::GameObject& copy = *built->second;
                    std::vector<StairTrigger*> stairs;
                    copy.GetComponentsInChildren(stairs, true);
                    for (StairTrigger* stair : stairs) {
                        auto* box = stair->GetComponent<engine::BoxCollider>();
                        if (!box) continue;
                        // Measured from the root of the copy, so it does not matter where the copy
                        // stands. With a storey height of 2.5, a top at 2.5 passes and one at 2.8
                        // is reported; the small margin is for float error.
                        const float top = box->bounds().max.y - copy.transform().position().y;
                        if (top <= offset + 1e-4f) continue;
                        // Filed under the level record's height, since that one value is compared
                        // with all the stairs. The template and the stair object are named in the
                        // text.
                        Add(infoFile, "_levelOffset",
                            fmt::format("the storey height must match the stairs: it is {:g}, but the stair volume's top "
                                        "stands at {:g} (in {}: {}), through the next floor: the player lets go of a "
                                        "stair as its top passes its feet, and would hang on this one for ever",
                                        offset, top, Relative(t->file()), PathInTemplate(stair->gameObject())));
                    }
                }
    }

    // Checks a pattern's own values and then whether the parts its storey needs are sure to be
    // there. A part counts only if a slot placed in every storey has it in all of its candidates;
    // one candidate without it is enough to spoil the promise.
    void CheckPattern(const Data::LevelPatternData& pattern, bool isStart) {
        const std::string file = RecordFile(pattern);
        const float chance = pattern.CoinChance();
        if (!(chance >= 0.0f && chance <= 1.0f)) Add(file, "_coinChanse", "the coin chance must lie within 0 to 1");
        if (!pattern.Scenario()) Add(file, "_levelScenario", "no scenario");
        const auto& slots = pattern.Modules();
        if (slots.empty()) {
            Add(file, "_levelModuls", "the pattern has no module slot");
            // With no slots, the messages below about a missing floor, spawn point or door would
            // only follow from this one.
            return;
        }

        // Remembers the slot in which each template was first seen.
        std::map<const engine::Template*, std::size_t> slotOf;
        // Slots before the first coin or box slot are placed in every storey; a failed coin draw can
        // skip the ones after it.
        bool always = true;
        bool floor = false, spawnPoint = false, door = false, activeble = false;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const Data::Module& slot = slots[i];
            const std::string where = Indexed("_levelModuls", i);
            const LevelModulType type = slot.GetModuleType();
            // Cleared for good, and before the slot's own candidates are weighed, so the coin or
            // box slot does not count either. With slots in the order floor, coin, door, only the
            // floor slot counts, and a scenario that needs a door is reported.
            if (type == LevelModulType::LevelCoin || type == LevelModulType::LevelBox) always = false;
            const auto& candidates = slot.Candidates();
            if (candidates.empty()) Add(file, where + "._moduleObject", "the slot has no candidate template");
            // "All candidates have it" would be true of an empty list, so the flags start as false
            // for a slot without candidates.
            bool allFloor = !candidates.empty(), allSpawn = allFloor, allDoor = allFloor, allActiveble = allFloor;
            for (std::size_t k = 0; k < candidates.size(); ++k) {
                const engine::Template* t = candidates[k];
                const std::string at = Indexed(where + "._moduleObject", k);
                if (!t) {
                    Add(file, at, "no template (null)");
                    // A null candidate carries no part, so the slot can no longer promise one.
                    allFloor = allSpawn = allDoor = allActiveble = false;
                    continue;
                }
                // emplace leaves an existing entry alone, so seen->second stays the first slot. A
                // template listed twice within slot 0 is accepted; one in slot 0 and again in slot
                // 2 is reported at slot 2 with a pointer back to 0.
                auto [seen, fresh] = slotOf.emplace(t, i);
                if (!fresh && seen->second != i)
                    Add(file, at,
                        "template \"" + t->name() + "\" is also listed in _levelModuls[" + std::to_string(seen->second) +
                            "]; a storey keeps one module per template");
                const ModuleFacts facts = Facts(*t);
                allFloor = allFloor && facts.floor;
                allSpawn = allSpawn && facts.spawnPoint;
                allDoor = allDoor && facts.door;
                allActiveble = allActiveble && facts.activeble;
            }
            // Candidates within a slot are joined with "and", slots with "or": a single dependable
            // slot is enough. If one candidate has a floor and another has none, that slot adds
            // nothing to floor.
            if (always) {
                floor = floor || allFloor;
                spawnPoint = spawnPoint || allSpawn;
                door = door || allDoor;
                activeble = activeble || allActiveble;
            }
        }

        const std::string alwaysNote = " in a slot placed in every storey (before the first coin or box slot)";
        if (!floor) Add(file, "_levelModuls", "no FloorLink with a BoxCollider" + alwaysNote);
        if (isStart && !spawnPoint) Add(file, "_levelModuls", "the start storey has no SpawnPointLink" + alwaysNote);
        // dynamic_cast of a null pointer gives null, so a pattern without a scenario, reported
        // above, asks for neither a door nor an activatable object.
        const bool needsDoor = dynamic_cast<const Data::NoActiveLevelScenarionData*>(pattern.Scenario()) ||
                               dynamic_cast<const Data::StartLevelScenarioData*>(pattern.Scenario());
        if (needsDoor && !door) Add(file, "_levelScenario", "this scenario needs a LevelDoor" + alwaysNote);
        if (dynamic_cast<const Data::StartLevelScenarioData*>(pattern.Scenario()) && !activeble)
            Add(file, "_levelScenario", "this scenario needs an activatable object" + alwaysNote);
    }

    // Searches a template's copy once and keeps the answer in _facts, because the same template
    // may be asked about for many slots. The problems found on the way are therefore added on the
    // first call only.
    ModuleFacts Facts(const engine::Template& t) {
        if (auto it = _facts.find(&t); it != _facts.end()) return it->second;
        ModuleFacts facts;
        auto built = _built.find(&t);
        if (built != _built.end()) {
            facts.built = true;
            engine::GameObject& copy = *built->second;
            const std::string file = Relative(t.file());
            if (!copy.activeSelf())
                Add(file, "active", "a storey module is placed as copied: its root must be active");
            std::vector<Links::FloorLink*> floors;
            copy.GetComponentsInChildren(floors);
            for (Links::FloorLink* f : floors) {
                const bool box = f->GetComponent<engine::BoxCollider>() != nullptr;
                if (!box) Add(file, PathInTemplate(f->gameObject()), "FloorLink without a BoxCollider on its object");
                facts.floor = facts.floor || box;
            }
            facts.spawnPoint = copy.GetComponentInChildren<Links::SpawnPointLink>() != nullptr;
            facts.door = copy.GetComponentInChildren<LevelDoor>() != nullptr;
            facts.activeble = copy.GetComponentInChildren<IActivebleLevelObject>() != nullptr;
        }
        _facts[&t] = facts;
        return facts;
    }

    // Looks at decor from both ends: records that hold no picture, and decor objects in templates
    // that name no record or a null one. From a record with no picture, GetResultParamsInData
    // returns an empty sprite name.
    void CheckDecor() {
        for (engine::AssetRecord* record : _records)
            if (auto* decor = dynamic_cast<Data::LevelCartoonData*>(record); decor && decor->Images().empty())
                Add(RecordFile(*decor), "_images", "the decor record has no picture");
        for (const auto& [t, copy] : _built) {
            std::vector<LevelCartoon*> cartoons;
            copy->GetComponentsInChildren(cartoons, true);
            for (LevelCartoon* c : cartoons) {
                if (c->ObjectData().empty())
                    Add(Relative(t->file()), PathInTemplate(c->gameObject()) + " (LevelCartoon)._objectData",
                        "the decor object names no decor record");
                for (std::size_t i = 0; i < c->ObjectData().size(); ++i)
                    if (!c->ObjectData()[i])
                        Add(Relative(t->file()), Indexed(PathInTemplate(c->gameObject()) + " (LevelCartoon)._objectData", i),
                            "no decor record (null)");
            }
        }
    }

    // Trap values are read by the trap that draws them: the same record type is a cannon's reload,
    // a bomb shadow's hold and a portal's push.
    void CheckTraps() {
        for (const auto& [t, copy] : _built) {
            const std::string file = Relative(t->file());
            // The limits and the wording of the rule are passed side by side and must be changed
            // together.
            CheckTrapValues<LevelCannon>(*copy, file, 0.1f, 60.0f, "a cannon's reload lies within 0.1 to 60 seconds");
            CheckTrapValues<BombLevelShadowTrap>(*copy, file, 0.0f, 60.0f, "a bomb shadow's hold lies within 0 to 60 seconds");
            CheckTrapValues<LevelForcePortal>(*copy, file, -50.0f, 50.0f, "a portal's push lies within -50 to 50");
            std::vector<LevelCannon*> cannons;
            copy->GetComponentsInChildren(cannons, true);
            for (LevelCannon* cannon : cannons)
                if (!cannon->Projectile())
                    Add(file, PathInTemplate(cannon->gameObject()) + " (LevelCannon)._projectile", "the cannon names no projectile template");
        }
    }

    // What a cannon ball must not fly past in one physics step: the player's box along the run and
    // the player's own speed toward the ball.
    struct PlayerFacts {
        bool found = false;
        float box = 0;    // the box's narrowest side across the run (x and z)
        float speed = 0;  // units a second
    };

    // Takes the first object that has both a PlayerCharacter and a box; after that _player no
    // longer changes.
    void NotePlayer(engine::GameObject& player) {
        auto* character = player.GetComponent<GameCharacter::PlayerCharacter>();
        auto* box = player.GetComponent<engine::BoxCollider>();
        if (!character || !box || _player.found) return;
        const engine::Vector3 size = box->bounds().size();
        // The narrower side is the stricter measure: a box of 0.6 by 0.4 counts as 0.4, whichever
        // way the ball crosses it.
        _player = {true, std::min(size.x, size.z), character->CharacterSpeed()};
    }

    // Overlaps are looked for once a physics step, so a ball that moves, in one step, further than
    // the player's box and its own size together (the player closing in adds its own travel) can be on
    // one side in a step and on the other in the next: it passes through without a hit.
    void CheckBalls() {
        // Matters only when the scenes gave no player, since one already noted is kept.
        for (const auto& [t, copy] : _built) NotePlayerIn(*copy);
        // Without a player there is no box to compare with, so no ball is judged.
        if (!_player.found) return;
        for (const auto& [t, copy] : _built) {
            std::vector<CannonProjectile*> balls;
            copy->GetComponentsInChildren(balls, true);
            for (CannonProjectile* ball : balls) {
                // Stays 0 for a ball with neither collider, which leaves the player's box as the
                // whole reach.
                float size = 0;
                // A sphere counts with its diameter, a box with its shortest side, so a long thin
                // ball is judged by its least favourable direction.
                if (auto* sphere = ball->GetComponent<engine::SphereCollider>()) size = 2 * sphere->worldRadius();
                else if (auto* box = ball->GetComponent<engine::BoxCollider>()) {
                    const engine::Vector3 extent = box->bounds().size();
                    size = std::min({extent.x, extent.y, extent.z});
                }
                const float reach = _player.box + size;
                const float step = engine::Time::DefaultFixedDeltaTime;
                // The force is taken as a speed in units a second. Suppose a reach of 0.8, a step
                // of 0.02 seconds and a player speed of 5: a force of 30 gives 35 * 0.02 = 0.7 and
                // passes, while 40 gives 0.9 and is reported with a limit of 0.8 / 0.02 - 5 = 35.
                // A travel exactly equal to the reach is reported too.
                if ((ball->Force() + _player.speed) * step < reach) continue;
                Add(Relative(t->file()), PathInTemplate(ball->gameObject()) + " (CannonProjectile)._force",
                    fmt::format("at {:g} units a second (and the player's {:g} toward it) a ball moves {:g} units a "
                                "physics step, as far as the player's box and the ball together ({:g}): it can pass "
                                "through the player without a hit; keep it below {:g}",
                                ball->Force(), _player.speed, (ball->Force() + _player.speed) * step, reach,
                                reach / step - _player.speed));
            }
        }
    }

    // Searches the tree under the root, since the player may sit deeper than the root object.
    void NotePlayerIn(engine::GameObject& root) {
        std::vector<GameCharacter::PlayerCharacter*> players;
        root.GetComponentsInChildren(players, true);
        for (GameCharacter::PlayerCharacter* player : players) NotePlayer(player->gameObject());
    }

    // Written once for the trap classes, each of which has its own ObjectData list. The problem is
    // filed under the record that holds the value, and the text names the trap that uses it,
    // because the same value can suit one trap and not another: 0 is allowed for a bomb shadow and
    // too small for a cannon.
    template <class Trap>
    void CheckTrapValues(engine::GameObject& copy, const std::string& file, float min, float max, const std::string& rule) {
        std::vector<Trap*> traps;
        copy.GetComponentsInChildren(traps, true);
        for (Trap* trap : traps)
            for (std::size_t i = 0; i < trap->ObjectData().size(); ++i) {
                Data::TrapData* data = trap->ObjectData()[i];
                if (!data) continue;
                const float value = data->GetResultParamsInData().trapValue;
                if (!(value >= min && value <= max))
                    Add(RecordFile(*data), "_dataInfo.trapValue",
                        rule + " (named by " + file + ": " + PathInTemplate(trap->gameObject()) + " (" +
                            engine::ResourcesStore::Registry().DisplayName(typeid(Trap)) + ")._objectData[" + std::to_string(i) + "])");
            }
    }

    // What a scene file must hold besides loading: objects found by name (what scripts, keys and the
    // bot press; each must take a press) and components found by type.
    struct SceneNeeds {
        // Views of string literals, which live as long as the program, so they can be copied into
        // the sets of CheckScene without owning text.
        std::vector<std::string_view> pressable;
        std::vector<std::string_view> types;
    };

    // The first list is compared with object names in the scene, the second with the registry's
    // display names, both letter for letter. Renaming an object or component therefore means
    // changing it here as well, odd spellings included.
    static SceneNeeds GameSceneNeeds() {
        return {{"InputArea", "StartButton", "PlayButton", "SettingButton", "ReturnButton", "PlayForCoinsButton",
                 "PlayForAdsButton", "FreeCoinButton", "ConfirmTapButton", "BuyCharacterButton", "LeftButton",
                 "RightButton", "MusicButton", "SoundButton", "ExitButton", "RateButton", "CloseButton"},
                {"Camera", "Canvas", "PlayerCharacter", "InputAreaHandler", "InternetGameConection", "LoadScreen",
                 "StartScreen", "DefeatPanelScreen", "NoCoinsPanelScreen", "SettingLayerScreen", "FreeCoinScreenLayer",
                 "RateUsScreenLayer", "InfoPanelScreen", "StartGameFadeScreen", "AdsFadeScreen", "Score", "ScoreBest",
                 "Coins", "GameBackgroundMusicHandler", "GameSoundEffectsHandler", "PlayerSoundEffectsHandler"}};
    }

    static SceneNeeds ShowcaseSceneNeeds() { return {{}, {"Camera", "CameraRotate"}}; }

    // Loads one scene file and compares what it holds with the needs given. The findings for
    // objects and components are added one by one, so several gaps show in a single run.
    void CheckScene(const char* name, const SceneNeeds& needs) {
        const fs::path path = _root / name;
        std::error_code ec;
        if (!fs::exists(path, ec)) {
            // A missing scene is passed over in silence when the check runs through RequireValid,
            // and is a problem only for CheckFolder.
            if (_scenesRequired) Add(path.string(), "", "file not found");
            return;
        }
        try {
            // The roots are handed to this callback, so the whole inspection takes place inside
            // it.
            engine::SceneLoader::Check(_scratch, path, [&](const std::vector<engine::GameObject*>& roots) {
                std::set<std::string> types;
                std::set<std::string_view> pressable;
                const engine::ComponentRegistry& registry = engine::ResourcesStore::Registry();
                // A stack of transforms still to visit, used in place of recursion. Siblings come
                // off it last to first, which does not matter because the findings go into sets.
                std::vector<engine::Transform*> open;
                for (engine::GameObject* root : roots) open.push_back(&root->transform());
                // The scene's player is the one that plays; a template of it comes second.
                for (engine::GameObject* root : roots) NotePlayerIn(*root);
                while (!open.empty()) {
                    engine::GameObject& go = open.back()->gameObject();
                    open.pop_back();
                    for (engine::Transform* child : go.transform().children()) open.push_back(child);
                    for (const auto& c : go.components()) {
                        // typeid applied to a reference gives the object's actual class, so types
                        // collects the names of the concrete components.
                        const engine::Component& component = *c;
                        types.insert(registry.DisplayName(typeid(component)));
                        // Either interface counts as taking a press. An object with the right name
                        // but no such component is left out, so it is reported just like one that
                        // does not exist.
                        if (dynamic_cast<engine::IPointerClickHandler*>(c.get()) || dynamic_cast<engine::IPointerDownHandler*>(c.get()))
                            for (std::string_view want : needs.pressable)
                                if (go.name() == want) pressable.insert(want);
                    }
                }
                // Compared only after the walk, when both sets are complete. If several objects
                // share a name, one of them taking a press is enough.
                for (std::string_view want : needs.pressable)
                    if (!pressable.count(want))
                        Add(path.string(), "objects",
                            "no object named \"" + std::string(want) + "\" that takes a press (scripts, keys and the bot press it)");
                for (std::string_view want : needs.types)
                    if (!types.count(std::string(want)))
                        Add(path.string(), "objects", "no " + std::string(want) + " component; the game needs one");
            });
        } catch (const engine::ContentError& e) {
            // If loading fails before the callback runs, no player is noted from this scene, and
            // CheckBalls may have to take one from the templates.
            Add(e);
        }
    }

    fs::path _root;
    bool _scenesRequired;
    // Copies live here, away from the running scene, and go with the checker.
    engine::Scene _scratch;
    // A template that failed to build has no entry, so lookups by template must allow for a miss.
    std::map<const engine::Template*, engine::GameObject*> _built;
    std::map<const engine::Template*, ModuleFacts> _facts;
    std::vector<engine::AssetRecord*> _records;
    std::vector<ContentProblem> _problems;
    PlayerFacts _player;
};

} // namespace

// Leaves absent scene files unreported, which suits a start with only part of the content in
// place.
std::vector<ContentProblem> LevelContentChecker::Check() {
    Checker checker(false);
    return checker.Run();
}

// For a complete content folder, in which both scene files must exist.
std::vector<ContentProblem> LevelContentChecker::CheckFolder() {
    Checker checker(true);
    return checker.Run();
}

// Puts one problem on each line with no newline at the end, so the text can close a longer
// message, as it does in RequireValid. An empty list gives an empty string.
std::string LevelContentChecker::Describe(const std::vector<ContentProblem>& problems) {
    std::string text;
    for (const ContentProblem& p : problems) {
        if (!text.empty()) text += '\n';
        text += p.ToString();
    }
    return text;
}

// Returns normally when the list is empty. Otherwise it throws a single ContentError with the
// content root as its file, an empty field, and the number and text of all the problems in its
// message, so a caller sees the faults together.
void LevelContentChecker::RequireValid() {
    std::vector<ContentProblem> problems = Check();
    if (problems.empty()) return;
    throw engine::ContentError(engine::ResourcesStore::ContentRoot().string(), "",
                               "the content breaks " + std::to_string(problems.size()) + " rule(s):\n" +
                                   Describe(problems));
}

} // namespace Quorvane::GameCore
