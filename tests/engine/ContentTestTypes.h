/*
 * Gives the content tests a component, two record types and an inline struct to load, along with
 * the readers that fill them. RegisterTestTypes hands a registry one callback per loadable type;
 * when it runs, it passes the object's members to a FieldReader under the names used in the data.
 * Probe also notes what its fields held when Awake ran, so a test can check that loading came
 * first. The pointers are plain, and nothing here frees what they refer to.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/content/AssetRecord.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/FieldReader.h"
#include "engine/content/Template.h"
#include "engine/scene/Component.h"

namespace contenttest {

// The values jump from 0 to 5, so a position in the list (Coin has index 1) can't pass for the
// value 5.
enum class Kind { None = 0, Coin = 5, Box = 6 };

class PatternData;

class LevelInfoData : public engine::AssetRecord {
public:
    PatternData* startLevel = nullptr;
    std::vector<PatternData*> patterns;
    float levelOffset = 1;
};

struct Module {
    Kind type = Kind::None;
    std::vector<const engine::Template*> objects;
};

class PatternData : public engine::AssetRecord {
public:
    std::vector<Module> modules;
    float chance = 0;
    LevelInfoData* owner = nullptr;  // lets two records refer to each other
};

// A component with a callback bound at construction and one field of every kind.
class Probe : public engine::Component {
public:
    Probe() {
        // The lambda holds this Probe's address, so copying the callback into another Probe would
        // make that one return the wrong object.
        WhoAmIEvent = [this] { return this; };
    }
    std::function<Probe*()> WhoAmIEvent;

    float speed = 1;
    int count = 0;
    bool flag = false;
    std::string label;
    engine::Vector3 offset{};
    engine::Color tint{};
    Kind kind = Kind::None;
    std::vector<int> numbers;
    Probe* partner = nullptr;
    engine::ParticleSystem* fx = nullptr;
    engine::GameObject* target = nullptr;
    std::vector<Probe*> others;
    LevelInfoData* data = nullptr;
    const engine::Template* spawn = nullptr;

    // What the creation hook saw.
    bool awoken = false;
    // Tells three cases apart: -1 means Awake never ran, 1 means it ran while speed still had its
    // default, and a loaded 5 means the fields were filled first.
    float speedAtAwake = -1;
    Probe* partnerAtAwake = nullptr;
    std::vector<std::string> events;

    void Awake() override {
        awoken = true;
        speedAtAwake = speed;
        partnerAtAwake = partner;
    }
    void OnAnimationEvent(std::string_view name) override { events.emplace_back(name); }
};

inline void RegisterTestTypes(engine::ComponentRegistry& registry) {
    registry.RegisterEnum<Kind>({{"None", Kind::None}, {"Coin", Kind::Coin}, {"Box", Kind::Box}});
    registry.RegisterComponent<Probe>("Probe", [](Probe& p, engine::FieldReader& r) {
        r.Read("speed", p.speed);
        r.Read("count", p.count);
        r.Read("flag", p.flag);
        r.Read("label", p.label);
        r.Read("offset", p.offset);
        r.Read("tint", p.tint);
        r.Read("kind", p.kind);
        r.Read("numbers", p.numbers);
        r.ReadRef("partner", p.partner);
        r.ReadRef("fx", p.fx);
        r.ReadObject("target", p.target);
        r.ReadRefs("others", p.others);
        r.ReadRecord("data", p.data);
        r.ReadTemplate("spawn", p.spawn);
    });
    registry.RegisterRecord<LevelInfoData>("LevelInfoData", [](LevelInfoData& d, engine::FieldReader& r) {
        r.ReadRecord("_startLevel", d.startLevel);
        r.ReadRecords("_levelPatterns", d.patterns);
        r.Read("_levelOffset", d.levelOffset);
    });
    registry.RegisterRecord<PatternData>("PatternData", [](PatternData& d, engine::FieldReader& r) {
        // Modules are held by value inside the record, so a nested reader fills them and they need
        // no registry entry of their own.
        r.ReadStructs("_levelModuls", d.modules, [](Module& m, engine::FieldReader& mr) {
            mr.Read("_levelModulType", m.type);
            mr.ReadTemplates("_moduleObject", m.objects);
        });
        r.Read("_coinChanse", d.chance);
        r.ReadRecord("_owner", d.owner);
    });
}

} // namespace contenttest
