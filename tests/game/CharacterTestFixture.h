#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/analytics/AnalyticsService.h"
#include "engine/analytics/RecordingAnalyticsService.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/EngineComponents.h"
#include "engine/content/Instantiate.h"
#include "engine/content/ResourcesStore.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/render/RenderRegistration.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "game/character/CharacterRegistration.h"
#include "game/core/BootFactories.h"
#include "game/core/CoreRegistration.h"
#include "game/core/EventBus.h"
#include "game/core/IEventHolder.h"
#include "game/core/ProcessLifetime.h"
#include "game/hazards/HazardRegistration.h"
#include "game/level/LevelRegistration.h"
#include "game/profile/GameAnalytics.h"
#include "game/profile/Profile.h"

#include "tests/support/ContentFolder.h"
#include "tests/support/TestServices.h"

namespace chartest {

// One record as it went over the bus: when, what, and its fields by name.
struct Posted {
    double time = 0;
    long long frame = 0;
    std::string type;
    // Ordered JSON keeps the fields in the order the record lists them, which Sequence depends on
    // when it joins their values.
    nlohmann::ordered_json fields;
};

// A scene of its own per test over a private content folder and registry holding every type the game
// registers, an in-memory store, a recording analytics service and a journal of every record posted.
// Frames last one physics step (0.02 s), so routine times and record times line up with steps.
class GameFixture : public ::testing::Test, protected testsupport::ContentFolder {
protected:
    static constexpr float Step = 0.02f;

    void SetUp() override {
        posts.clear();
        logLines.clear();
        Quorvane::GameCore::BootFactories::Current() = Quorvane::GameCore::BootFactories::Game();
        engine::RegisterEngineComponents(registry);
        engine::RegisterRenderComponents(registry);
        Quorvane::GameCore::RegisterCoreComponents(registry);
        Quorvane::GameCore::RegisterLevelTypes(registry);
        Quorvane::GameCharacter::RegisterCharacterTypes(registry);
        Quorvane::GameCore::RegisterHazardTypes(registry);

        OpenContentFolder(registry, "quorvane-char");

        auto recording = std::make_unique<engine::RecordingAnalyticsService>();
        analytics = recording.get();
        engine::AnalyticsService::Install(std::move(recording));
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            if (level != engine::LogLevel::Info) logLines.emplace_back(line);
        });

        scene = std::make_unique<engine::Scene>();
        Quorvane::EventBusSystem::EventBus::Instance().SetPostObserver(
            [this](const Quorvane::EventBusSystem::IEventHolder& holder) {
                posts.push_back({engine::Time::time, engine::Time::frameCount, std::string(holder.TypeName()),
                                 holder.FieldsJson()});
            });
    }

    void TearDown() override {
        // The kept objects hold parts of the scene: they go first.
        testsupport::TestServices::ResetGame();
        Quorvane::GameCore::BootFactories::Current() = Quorvane::GameCore::BootFactories::Game();
        scene.reset();
        CloseContentFolder();
    }

    // std::to_string writes six decimals, so 3.5 becomes 3.500000, which is valid JSON. An
    // infinite or NaN speed would not be.
    void WriteSpeed(const std::string& name, float speed) const {
        WriteRecord(name, R"({"type":"CharacterSettingData","fields":{"_characterSpeed":)" + std::to_string(speed) + "}}");
    }
    void WriteTrapData(const std::string& name, float value) const {
        WriteRecord(name, R"({"type":"TrapData","fields":{"_dataInfo":{"trapValue":)" + std::to_string(value) + "}}}");
    }

    // A fresh copy of a template, top-level at its own placement or under `parent`.
    engine::GameObject* Spawn(const std::string& name, engine::Transform* parent = nullptr) {
        return engine::Instantiate(*engine::ResourcesStore::LoadTemplate(name), parent);
    }
    // The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value. On a miss the test is marked failed but goes on, and the caller receives
    // null.
    template <class T>
    T* SpawnComponent(const std::string& name, engine::Transform* parent = nullptr) {
        engine::GameObject* go = Spawn(name, parent);
        T* c = go->GetComponentInChildren<T>(true);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    // The player's world: a floor whose top is at y = 0 (9 wide, 3 deep), the player's speed, two
    // skins and the player itself: a 0.5 x 1.2 x 0.5 box whose bottom sits 0.15 below its origin, so it
    // rests on the floor at y = 0.15 with its probe points inside its own box.
    void WritePlayerContent(float speed = 3.5f) const {
        // The box is 0.3 high and centred at y = -0.15, which puts its top at 0.
        WriteTemplate("Ground", R"({"name":"Ground","position":[0,-0.15,0],
            "components":[{"type":"FloorLink"},{"type":"BoxCollider","fields":{"size":[9,0.3,3]}}]})");
        // The walls are 0.4 wide and centred 4.1 out, so their inner faces stand at x = -3.9 and
        // 3.9. The player's box is 0.25 from centre to side and meets them with its origin at
        // 3.65.
        WriteTemplate("Walls", R"({"name":"Walls","children":[
            {"name":"WallLeft","position":[-4.1,2,0],"components":[{"type":"BoxCollider","fields":{"size":[0.4,4,2]}},{"type":"WallTrigger"}]},
            {"name":"WallRight","position":[4.1,2,0],"components":[{"type":"BoxCollider","fields":{"size":[0.4,4,2]}},{"type":"WallTrigger"}]}]})");
        WriteSpeed("PlayerSpeed", speed);
        const std::string states =
            R"("states":[{"name":"Idle","length":1,"loop":true},{"name":"Run","length":0.5,"loop":true},
                         {"name":"Jump","length":0.4},{"name":"Climb","length":0.6,"loop":true}],"defaultState":"Idle")";
        // For "SkinA" this writes the template SkinA and the record SkinAItem with the texture
        // TextureSkinA. Body has a texture of its own and Head has none, so a test can tell which
        // mesh was dressed.
        for (const char* skin : {"SkinA", "SkinB"}) {
            WriteTemplate(skin, std::string(R"({"components":[{"type":"Animator","fields":{)") + states + R"(}}],
                "children":[{"name":"Body","components":[{"type":"MeshRenderer","fields":{"shape":"Capsule","material":{"texture":"White"}}}]},
                            {"name":"Head","components":[{"type":"MeshRenderer","fields":{"shape":"Sphere"}}]}]})");
            WriteRecord(std::string(skin) + "Item", std::string(R"({"type":"PlayerSkinItem","fields":{"_skin":")") + skin +
                                                       R"(","_skinTexture":"Texture)" + skin + R"("}})");
        }
        WriteRecord("PlayerSkinsData", R"({"type":"PlayerSkinsData","fields":{"_playerSkins":["SkinAItem","SkinBItem"]}})");
        // The names in "_playerDead" and "_playerReset" match the child effects below, and
        // "settingData" matches the speed record above, so they must be renamed together. Visual
        // sits 0.15 below the origin, which brings it down to the floor at y = 0.
        WriteTemplate("Player", R"({"name":"Player","position":[0,0.15,0],"rotation":[0,-90,0],"components":[
              {"type":"Rigidbody"},
              {"type":"BoxCollider","fields":{"center":[0,0.45,0],"size":[0.5,1.2,0.5]}},
              {"type":"PlayerCharacter","fields":{"settingData":"PlayerSpeed","_playerDead":"DeadFX","_playerReset":"ResetFX"}}],
            "children":[
              {"name":"Visual","position":[0,-0.15,0],"components":[{"type":"VisualLink"}]},
              {"name":"JumpFX","components":[{"type":"ParticleSystem","fields":{"loop":false,"duration":0.4,"playOnAwake":false}},{"type":"PlayerJumpFX"}]},
              {"name":"DeadFX","components":[{"type":"ParticleSystem","fields":{"loop":false,"duration":0.8,"playOnAwake":false}}]},
              {"name":"ResetFX","components":[{"type":"ParticleSystem","fields":{"loop":false,"duration":0.8,"playOnAwake":false}}]}]})");
    }

    // RunFor comes through here as well: 0.4 s over a step of 0.02 is 20 ticks.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) scene->Tick(Step);
    }
    // Frames until `seconds` of game time have gone by (to the nearest frame).
    void RunFor(double seconds) { Frames(static_cast<int>(seconds / Step + 0.5)); }

    // Returns copies, so the result stays valid when the journal grows or is cleared.
    std::vector<Posted> PostsOf(std::string_view type) const {
        std::vector<Posted> found;
        for (const Posted& p : posts)
            if (p.type == type) found.push_back(p);
        return found;
    }
    // The posts whose type is among `types`, as "Type" or "Type:field" (the one field's value named).
    std::vector<std::string> Sequence(const std::vector<std::string>& types, std::size_t from = 0) const {
        std::vector<std::string> out;
        // The journal drives the outer loop, so lines come out in posting order whatever the order
        // of `types`. Starting at `from` skips earlier posts, and a start past the end gives an
        // empty list.
        for (std::size_t i = from; i < posts.size(); ++i) {
            const Posted& p = posts[i];
            for (const std::string& t : types) {
                if (p.type != t) continue;
                std::string line = p.type;
                // All fields are appended, so two fields give "Type:a:b" and none gives the bare
                // type. Strings go in without quotes; other values are written as JSON.
                for (auto it = p.fields.begin(); it != p.fields.end(); ++it)
                    line.append(":").append(it->is_string() ? it->get<std::string>() : it->dump());
                out.push_back(line);
            }
        }
        return out;
    }

    engine::ComponentRegistry registry;
    std::unique_ptr<engine::Scene> scene;
    engine::RecordingAnalyticsService* analytics = nullptr;
    std::vector<Posted> posts;
    std::vector<std::string> logLines;
    testsupport::TestServices services{20240611};
};

} // namespace chartest
