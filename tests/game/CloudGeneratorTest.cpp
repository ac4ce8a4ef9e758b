/*
 * Checks a generator that makes clouds from templates at a fixed interval, lets them drift along
 * +x and puts them away at a deadline for reuse. Most tests set up the data in code, attach it to
 * a generator and tick the scene, reading the live clouds, the pool of idle ones and the registor
 * that links a cloud's instance id to its template's. Separate tests cover that registor alone,
 * the errors raised for unusable data, and the shipped content. Timing relies on engine time
 * advancing by one fixed step per frame, so spawn and crossing times can be worked out by hand.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentError.h"
#include "engine/content/EngineComponents.h"
#include "engine/content/Instantiate.h"
#include "engine/content/ResourcesStore.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistration.h"
#include "engine/scene/Scene.h"
#include "game/scenery/CloudGenerator.h"
#include "game/scenery/CloudGeneratorData.h"
#include "game/scenery/CloudHashRegistor.h"
#include "game/scenery/SceneryRegistration.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/TestServices.h"

using namespace Quorvane;
using namespace Quorvane::GameCore;
using Quorvane::Data::CloudGeneratorData;

namespace {

constexpr float Step = 0.02f;  // one physics step per frame

// A private content folder with two small cloud templates; the generator's data is made in code.
class CloudGeneratorTest : public ::testing::Test, protected testsupport::ContentFolder {
protected:
    // Types are registered before the folder opens and the templates load, since the records name
    // component types that the registry has to know.
    void SetUp() override {
        engine::RegisterEngineComponents(registry);
        engine::RegisterRenderComponents(registry);
        RegisterSceneryTypes(registry);
        OpenContentFolder(registry, "quorvane-clouds");
        // Both templates are authored at (5, 5, 5), away from the spawn line, so a cloud that kept
        // its template's placement would fail the position checks.
        for (const char* name : {"PuffA", "PuffB"})
            WriteTemplate(name, R"({"position": [5, 5, 5], "components": [
                {"type": "Rigidbody"}, {"type": "MeshRenderer", "fields": {"shape": "Sphere"}}]})");
        puffA = engine::ResourcesStore::LoadTemplate("PuffA");
        puffB = engine::ResourcesStore::LoadTemplate("PuffB");
    }
    void TearDown() override {
        CloseContentFolder();
    }

    // Clouds 2 units either side of the origin, 0.5 s apart, 1 unit/s: 4 s across.
    CloudGenerator* MakeGenerator(std::vector<const engine::Template*> prototypes, float spawnX = -2, float every = 0.5f) {
        // The data belongs to the fixture and the generator is given its address, so a second call
        // in one test would also change the first generator's settings.
        data.SetCloudsPrototype(std::move(prototypes));
        data.SetOffsetSpawn({spawnX, 1, 3});
        data.SetAngle(10);
        data.SetTimeGeneration(every);
        data.SetCloudSpeed(1);
        auto* generator = scene.CreateGameObject("Clouds")->AddComponent<CloudGenerator>();
        generator->SetData(&data);
        return generator;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) scene.Tick(Step);
    }
    // Takes a point in engine time, not a duration. The small slack avoids an extra frame when the
    // summed steps land just under the target.
    void RunUntil(double time) {
        while (engine::Time::time < time - 1e-6) scene.Tick(Step);
    }

    engine::ComponentRegistry registry;
    engine::Scene scene;
    CloudGeneratorData data;
    const engine::Template* puffA = nullptr;
    const engine::Template* puffB = nullptr;
    testsupport::TestServices services{77};
};

TEST_F(CloudGeneratorTest, TheFirstCloudComesOneIntervalAfterTheStartAndEveryCloudIsPlacedOnTheSpawnLine) {
    CloudGenerator* generator = MakeGenerator({puffA, puffB}, -50);  // far deadline: none leaves
    Frames(1);
    const double firstFrame = engine::Time::time;
    // Stops one step short of the 0.5 s interval.
    RunUntil(firstFrame + 0.48);
    EXPECT_EQ(generator->CloudsInGame(), 0);
    // Just the generator's own object: no clouds are made in advance.
    EXPECT_EQ(scene.ObjectCount(), 1);

    int seen = 0;
    // At 1 unit/s the crossing from -50 to 50 takes 100 s, while 40 clouds need about 20 s. None
    // leaves meanwhile, so the count only grows and `seen` is also the index of the newest cloud.
    while (seen < 40) {
        Frames(1);
        if (generator->CloudsInGame() == seen) continue;
        ASSERT_EQ(generator->CloudsInGame(), seen + 1) << "one cloud per pass";
        if (seen == 0) {
            EXPECT_NEAR(engine::Time::time - firstFrame, 0.5, 1e-4);
        }
        const engine::Transform& cloud = generator->CloudInGame(seen)->transform();
        const engine::Vector3 p = cloud.position();
        // Exact, because the cloud is looked at in the frame it appears, before it has drifted.
        EXPECT_EQ(p.x, -50.0f);
        // The authored offset (-50, 1, 3) bounds a range for two of the axes: y lies within 1
        // either side of zero, and z between 3 and twice 3.
        EXPECT_LE(std::fabs(p.y), 1.0f);
        EXPECT_GE(p.z, 3.0f);
        EXPECT_LE(p.z, 6.0f);
        // Tilted about the world x axis alone, by at most the authored angle.
        const engine::Vector3 right = cloud.right(), up = cloud.up();
        // A rotation that leaves the x axis where it was can only be a turn about that axis.
        EXPECT_NEAR(right.x, 1.0f, 1e-5f);
        EXPECT_NEAR(up.x, 0.0f, 1e-5f);
        // For such a tilt up.y is its cosine. Rounding can push it slightly above 1, where acos
        // would return NaN, hence the min.
        EXPECT_LE(std::acos(std::min(1.0f, up.y)) * 57.2958f, 10.0f + 1e-3f);
        ++seen;
    }
}

TEST_F(CloudGeneratorTest, CloudsArePutAwayInTheStepTheyReachTheDeadlineAndComeBackSoTheObjectCountStaysFlat) {
    CloudGenerator* generator = MakeGenerator({puffA});
    // The first frame is at 0.02 s and the interval is 0.5 s, so the cloud comes at 0.52 s. Half a
    // step of margin makes the run stop on that frame.
    RunUntil(0.5 + Step / 2);
    ASSERT_EQ(generator->CloudsInGame(), 1);
    // The reference stays usable after the cloud leaves, because a cloud is deactivated and kept,
    // not destroyed.
    engine::GameObject& first = generator->CloudInGame(0)->gameObject();

    float lastX = first.transform().position().x;
    while (first.activeSelf()) {
        // Ends the loop with a failure if the cloud is never put away; the crossing should take
        // about 4 s.
        ASSERT_LT(engine::Time::time, 10.0);
        // Read before the tick, so it ends up as the last position at which the cloud was still
        // active. Together with the final position it shows that the cloud went in the very step
        // that reached x = 2.
        lastX = first.transform().position().x;
        Frames(1);
    }
    EXPECT_LT(lastX, 2.0f);
    EXPECT_GE(first.transform().position().x, 2.0f);
    EXPECT_EQ(generator->Pool().IdleCount(puffA->GetInstanceID()), 1);

    RunUntil(10);
    // By 10 s clouds are leaving as fast as they arrive, so the pool covers new arrivals and this
    // count must hold from here on.
    const int objects = scene.ObjectCount();
    std::set<int> ids;
    // Some 100 clouds are handed out in this time, so a small set of ids proves reuse.
    for (int t = 0; t < 50 * 50; ++t) {  // 50 more seconds
        Frames(1);
        for (int i = 0; i < generator->CloudsInGame(); ++i) {
            engine::Rigidbody* body = generator->CloudInGame(i);
            EXPECT_LT(body->position().x, 2.0f);
            ids.insert(body->gameObject().GetInstanceID());
        }
    }
    EXPECT_EQ(scene.ObjectCount(), objects);
    // About 4 s across at one every 0.5 s: eight or nine clouds in play, the same ones over and over.
    EXPECT_LE(static_cast<int>(ids.size()), 10);
    // A cloud is filed again whenever it is handed out, and that must not add to the count.
    EXPECT_LE(generator->Registor().CountUnder(puffA->GetInstanceID()), 10);
}

TEST_F(CloudGeneratorTest, ARecycledCloudComesBackOnlyForItsOwnTemplateAndIsPlacedAfresh) {
    CloudGenerator* generator = MakeGenerator({puffA, puffB});
    std::map<int, std::string> templateOf;  // cloud identity -> the template it was copied from
    const std::map<int, std::string> names{{puffA->GetInstanceID(), "PuffA"}, {puffB->GetInstanceID(), "PuffB"}};
    int reused = 0;
    int lastId = 0;  // a pass appends its cloud at the end of the live list
    // With an interval of 0.5 s, close to 80 clouds come in this time.
    while (engine::Time::time < 40) {
        Frames(1);
        const int now = generator->CloudsInGame();
        engine::Rigidbody* newest = now > 0 ? generator->CloudInGame(now - 1) : nullptr;
        const int id = newest ? newest->gameObject().GetInstanceID() : 0;
        // A changed id at the end of the list marks a new arrival; other frames are skipped. A
        // cloud is away from the end of the list for several arrivals before it can return, so a
        // reused one is noticed too.
        if (id == lastId || newest == nullptr) continue;
        lastId = id;
        // A recycled cloud was put away at x = 2 or beyond, so this also shows that it was moved
        // back to the spawn line.
        EXPECT_EQ(newest->position().x, -2.0f);
        const int prototype = generator->Registor().GetCloudPrototypeHash(id);
        // Fatal, because the lookup with at() below would throw on an unknown id.
        ASSERT_TRUE(names.count(prototype));
        // Copies are named after their template.
        EXPECT_EQ(names.at(prototype), newest->gameObject().name());
        // An id met before is a recycled cloud, and it must still carry the name of the template
        // it was first copied from.
        if (auto it = templateOf.find(id); it != templateOf.end()) {
            ++reused;
            EXPECT_EQ(it->second, newest->gameObject().name());
        }
        templateOf[id] = newest->gameObject().name();
    }
    EXPECT_GT(reused, 20);
    // Never filed under a second template.
    EXPECT_EQ(generator->Registor().CountUnder(puffA->GetInstanceID()) + generator->Registor().CountUnder(puffB->GetInstanceID()),
              static_cast<int>(templateOf.size()));
}

TEST_F(CloudGeneratorTest, TwoCloudsCrossingTheDeadlineInOneStepAreBothPutAwayAndTheRestStillMove) {
    CloudGenerator* generator = MakeGenerator({puffA}, -50, 0.1f);
    RunUntil(0.36);  // clouds came at 0.12, 0.22 and 0.32; the next comes at 0.42
    ASSERT_EQ(generator->CloudsInGame(), 3);
    engine::Rigidbody* first = generator->CloudInGame(0);
    engine::Rigidbody* second = generator->CloudInGame(1);
    engine::Rigidbody* third = generator->CloudInGame(2);
    // The deadline mirrors the spawn line, at x = 50. One step moves a cloud 0.02, taking these
    // two to 50.01 and 50.015.
    first->SetPosition({49.99f, 0, 4});
    second->SetPosition({49.995f, 0, 4});
    const float thirdX = third->position().x;

    Frames(1);
    EXPECT_FALSE(first->gameObject().activeSelf());
    EXPECT_FALSE(second->gameObject().activeSelf());
    // Removing two neighbours from the live list in one pass must not skip or drop the one after
    // them. No new cloud blurs the count, since this frame is at 0.38 s.
    ASSERT_EQ(generator->CloudsInGame(), 1);
    EXPECT_EQ(generator->CloudInGame(0), third);
    EXPECT_GT(third->position().x, thirdX);
    EXPECT_EQ(third->velocity, (engine::Vector3{1, 0, 0}));
    EXPECT_EQ(generator->Pool().IdleCount(puffA->GetInstanceID()), 2);
}

// Filing takes the template's hash first and the cloud's second. An answer of 0 stands for a cloud
// that was never filed.
TEST(CloudHashRegistorTest, AnswersTheTemplateACloudWasFiledUnderAndZeroForAStranger) {
    CloudHashRegistor registor;
    EXPECT_EQ(registor.GetCloudPrototypeHashEvent(5), 0);
    registor.AddHashInRegistorEvent(20, 5);
    registor.AddHashInRegistorEvent(10, 6);
    registor.AddHashInRegistorEvent(20, 5);  // handed out again
    EXPECT_EQ(registor.GetCloudPrototypeHashEvent(5), 20);
    EXPECT_EQ(registor.GetCloudPrototypeHashEvent(6), 10);
    EXPECT_EQ(registor.GetCloudPrototypeHashEvent(7), 0);
    EXPECT_EQ(registor.CountUnder(20), 1);
    // Filed under two templates, the first key answers.
    registor.AddHashInRegistorEvent(30, 6);
    // Cloud 6 is now filed under 10, 30 and 5. The answer is 5, the smallest key, not the 10 it
    // was filed under first.
    registor.AddHashInRegistorEvent(5, 6);
    EXPECT_EQ(registor.GetCloudPrototypeHashEvent(6), 5);
}

// `what` labels the case in a failure, `fields` is the JSON placed inside the record, and `field`
// is the name the error text has to contain.
struct BadData {
    const char* what;
    const char* fields;
    const char* field;
};

TEST_F(CloudGeneratorTest, CloudDataThatCouldNotWorkIsAContentErrorNamingItsField) {
    // Has a mesh but no Rigidbody, so it loads as a template and yet cannot serve as a cloud.
    WriteTemplate("Bare", R"({"components": [{"type": "MeshRenderer"}]})");
    const BadData cases[] = {
        {"no templates", R"("_cloudsPrototype": [])", "_cloudsPrototype"},
        {"a template without a body", R"("_cloudsPrototype": ["PuffA", "Bare"])", "_cloudsPrototype"},
        {"a missing template", R"("_cloudsPrototype": ["Nowhere"])", "_cloudsPrototype"},
        {"spawning on the positive side", R"("_cloudsPrototype": ["PuffA"], "_offsetSpawn": [3, 1, 3])", "_offsetSpawn"},
        {"no time between clouds", R"("_cloudsPrototype": ["PuffA"], "_timeGeneration": 0)", "_timeGeneration"},
        {"clouds that stand still", R"("_cloudsPrototype": ["PuffA"], "_cloudSpeed": 0)", "_cloudSpeed"},
        {"a negative tilt", R"("_cloudsPrototype": ["PuffA"], "_angle": -1)", "_angle"},
    };
    int n = 0;
    for (const BadData& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh name per case, Bad1 to Bad7, so no load can be answered by an earlier case's
        // record.
        const std::string name = "Bad" + std::to_string(++n);
        Write("records/" + name + ".json", std::string(R"({"type": "CloudGeneratorData", "fields": {)") + c.fields + "}}");
        try {
            engine::ResourcesStore::LoadRecord(name);
            // Reached only if the load did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "loaded";
        } catch (const engine::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
    }
}

TEST_F(CloudGeneratorTest, AGeneratorInTheSceneFileNeedsItsData) {
    Write("records/Sky.json", R"({"type": "CloudGeneratorData", "fields": {"_cloudsPrototype": ["PuffA", "PuffB"]}})");
    // The template and the record are both called Sky; `_data` refers to the record.
    WriteTemplate("Sky", R"({"components": [{"type": "CloudGenerator", "fields": {"_data": "Sky"}}]})");
    WriteTemplate("NoSky", R"({"components": [{"type": "CloudGenerator"}]})");
    engine::GameObject* sky = engine::Instantiate(*engine::ResourcesStore::LoadTemplate("Sky"));
    auto* generator = sky->GetComponent<CloudGenerator>();
    ASSERT_NE(generator->GetData(), nullptr);
    std::vector<int> hashes;
    generator->GetData()->ReadPrototypeHash(hashes);
    // The hashes come in the order the record lists the templates, and they match the ids of the
    // copies loaded in SetUp, so the record shares those templates.
    EXPECT_EQ(hashes, (std::vector<int>{puffA->GetInstanceID(), puffB->GetInstanceID()}));
    // The missing data is reported while the object is being created, before any frame runs.
    EXPECT_THROW(engine::Instantiate(*engine::ResourcesStore::LoadTemplate("NoSky")), engine::ContentError);
}

// The clouds the game ships: the record loads and each template makes a cloud that drifts.
TEST(CloudContentTest, TheShippedCloudsLoadAndDriftAcrossInAReasonableTime) {
    // There is no fixture here, so the store is switched to this local registry by hand and
    // switched back at the end.
    engine::ComponentRegistry registry;
    engine::RegisterEngineComponents(registry);
    engine::RegisterRenderComponents(registry);
    RegisterSceneryTypes(registry);
    const auto previousRoot = engine::ResourcesStore::ContentRoot();
    engine::ResourcesStore::SetRegistry(registry);
    engine::ResourcesStore::SetContentRoot(engine::ResourcesStore::DefaultContentRoot());
    engine::ResourcesStore::Clear();
    {
        // The inner scope destroys the scene and its clouds before the store is cleared and the
        // registry goes away.
        engine::Time::Reset();
        engine::Scene scene;
        auto* data = engine::ResourcesStore::Load<CloudGeneratorData>("CloudGeneratorData");
        EXPECT_GE(data->CloudsPrototype().size(), 2u);
        // Clouds travel from minus the deadline to plus the deadline. Divided by the interval, the
        // crossing time gives roughly how many are in the sky at once: with the fixture's numbers,
        // 4 s / 0.5 s = 8.
        const float crossing = 2 * data->GetDeadlinePosition() / data->GetCloudSpeed();
        EXPECT_GT(crossing / data->GetGenerationTime(), 4.0f);
        EXPECT_LT(crossing / data->GetGenerationTime(), 30.0f);
        for (const engine::Template* prototype : data->CloudsPrototype()) {
            engine::GameObject* cloud = engine::Instantiate(*prototype);
            EXPECT_NE(cloud->GetComponent<engine::Rigidbody>(), nullptr) << prototype->name();
            std::vector<engine::MeshRenderer*> puffs;
            cloud->GetComponentsInChildren(puffs);
            EXPECT_GE(puffs.size(), 3u) << prototype->name();
        }
    }
    // The checks above are all EXPECT, which does not leave the function, so the store is restored
    // even after one fails.
    engine::ResourcesStore::Clear();
    engine::ResourcesStore::SetRegistry(engine::ComponentRegistry::Instance());
    engine::ResourcesStore::SetContentRoot(previousRoot);
}

} // namespace
