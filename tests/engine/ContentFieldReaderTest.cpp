/*
 * Turns JSON objects into typed C++ values and checks each conversion, then checks how a registry
 * ties names to types. The field tests parse a literal, wrap it in a FieldReader over the
 * fixture's registry, read keys into locals and compare them. The registry tests use plain TEST,
 * so they get no content folder and work on their own registry or the process-wide one.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"
#include "engine/content/FieldReader.h"
#include "tests/engine/ContentFixture.h"

using namespace engine;
using contenttest::Kind;

namespace {

class ContentFieldReaderTest : public ContentFixture {
protected:
    // The "fields" argument becomes the front of the dotted name in errors, so a fault in key p is
    // reported as "fields.p".
    FieldReader Reader(const nlohmann::json& fields) { return FieldReader(fields, "test.json", "fields", registry); }
};

TEST_F(ContentFieldReaderTest, ReadsEveryValueKind) {
    nlohmann::json j = nlohmann::json::parse(R"({
        "b": true, "i": -7, "whole": 3.0, "f": 0.25, "d": 1e-3, "s": "Run", "v2": [1, 2], "v3": [1, 2.5, -3],
        "rgba": [0.1, 0.2, 0.3, 0.4], "rgb": [1, 0, 0], "hex": "#ff8000", "hexa": "#00000080",
        "byName": "Box", "byNumber": 5, "ints": [1, 2, 3], "kinds": ["Coin", 0], "flags": [true, false]})");
    FieldReader r = Reader(j);
    bool b = false; int i = 0, whole = 0; float f = 0; double d = 0; std::string s;
    Vector2 v2; Vector3 v3; Color rgba, rgb, hex, hexa; Kind byName{}, byNumber{};
    std::vector<int> ints; std::vector<Kind> kinds; std::vector<bool> flags;
    // A key added to the literal needs a Read here as well, because RejectUnreadFields is expected
    // to find nothing left over.
    r.Read("b", b); r.Read("i", i); r.Read("whole", whole); r.Read("f", f); r.Read("d", d); r.Read("s", s);
    r.Read("v2", v2); r.Read("v3", v3); r.Read("rgba", rgba); r.Read("rgb", rgb); r.Read("hex", hex);
    r.Read("hexa", hexa); r.Read("byName", byName); r.Read("byNumber", byNumber); r.Read("ints", ints);
    r.Read("kinds", kinds); r.Read("flags", flags);
    EXPECT_NO_THROW(r.RejectUnreadFields());
    EXPECT_TRUE(b);
    EXPECT_EQ(i, -7);
    // 3.0 is a floating-point number in JSON, yet an int target takes it because it has no
    // fraction.
    EXPECT_EQ(whole, 3);
    EXPECT_FLOAT_EQ(f, 0.25f);
    EXPECT_DOUBLE_EQ(d, 1e-3);
    EXPECT_EQ(s, "Run");
    EXPECT_EQ(v2, (Vector2{1, 2}));
    EXPECT_EQ(v3, (Vector3{1, 2.5f, -3}));
    EXPECT_EQ(rgba, (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    // With three components the alpha becomes 1, not 0.
    EXPECT_EQ(rgb, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(hex.r, 1);
    // The hex pair 80 is 128, so green is 128 / 255, about 0.502.
    EXPECT_NEAR(hex.g, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(hex.b, 0);
    EXPECT_FLOAT_EQ(hex.a, 1);
    EXPECT_NEAR(hexa.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(byName, Kind::Box);
    EXPECT_EQ(byNumber, Kind::Coin);
    EXPECT_EQ(ints, (std::vector<int>{1, 2, 3}));
    // Names and numbers may be mixed in one array; 0 gives Kind::None.
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Coin, Kind::None}));
    EXPECT_EQ(flags, (std::vector<bool>{true, false}));
    EXPECT_EQ(registry.EnumName(Kind::Box), "Box");
}

TEST_F(ContentFieldReaderTest, AbsentFieldsLeaveTheirTargetsAlone) {
    nlohmann::json j = nlohmann::json::object();
    FieldReader r = Reader(j);
    // The starting values differ from the type defaults, so a reader that reset an absent field
    // would be noticed.
    float f = 4; std::string s = "keep"; std::vector<int> v{9}; Kind k = Kind::Box; Color c{0.5f, 0.5f, 0.5f, 0.5f};
    r.Read("f", f); r.Read("s", s); r.Read("v", v); r.Read("k", k); r.Read("c", c);
    EXPECT_FLOAT_EQ(f, 4);
    EXPECT_EQ(s, "keep");
    EXPECT_EQ(v, std::vector<int>{9});
    EXPECT_EQ(k, Kind::Box);
    EXPECT_EQ(c, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
}

TEST_F(ContentFieldReaderTest, AFailedReadLeavesTheTargetAlone) {
    // In "v" the first element is good and the second is not; 3000000000 is above 2147483647, the
    // largest 32-bit int.
    nlohmann::json j = nlohmann::json::parse(R"({"v": [1, "x"], "n": 3000000000})");
    FieldReader r = Reader(j);
    std::vector<int> v{9};
    int n = 1;
    EXPECT_THROW(r.Read("v", v), ContentError);
    EXPECT_THROW(r.Read("n", n), ContentError);
    // Still {9}, not {1}: elements read before the bad one must not reach the target.
    EXPECT_EQ(v, std::vector<int>{9});
    EXPECT_EQ(n, 1);
}

TEST_F(ContentFieldReaderTest, PathsOutsideATreeAreRefused) {
    nlohmann::json j = nlohmann::json::parse(R"({"p": "Visual"})");
    FieldReader r = Reader(j);
    contenttest::Probe* p = nullptr;
    try {
        r.ReadRef("p", p);
        // Reached only when nothing was thrown; without it the test would pass in that case.
        ADD_FAILURE();
    } catch (const ContentError& e) {
        EXPECT_EQ(e.field(), "fields.p");
        EXPECT_NE(e.message().find("only"), std::string::npos);
    }
}

TEST_F(ContentFieldReaderTest, CommentKeysAreNotFields) {
    nlohmann::json j = nlohmann::json::parse(R"({"// note": "authored by hand", "f": 1})");
    FieldReader r = Reader(j);
    float f = 0;
    r.Read("f", f);
    EXPECT_NO_THROW(r.RejectUnreadFields());
}

TEST(ContentRegistryTest, OneNameCannotMeanTwoTypes) {
    ComponentRegistry registry;
    registry.RegisterComponent<contenttest::Probe>("Probe");
    // The same type again replaces its reader (a second set-up); another type under the name is a fault.
    EXPECT_NO_THROW(registry.RegisterComponent<contenttest::Probe>("Probe"));
    // Components and records share one set of names, so a record cannot take a component's name.
    EXPECT_THROW(registry.RegisterRecord<contenttest::PatternData>("Probe"), std::logic_error);
    EXPECT_EQ(registry.NameOf(typeid(contenttest::Probe)), "Probe");
    EXPECT_NE(registry.FindComponent("Probe"), nullptr);
    EXPECT_EQ(registry.FindComponent("PatternData"), nullptr);
}

TEST(ContentRegistryTest, TheProcessRegistryKnowsTheEngineComponents) {
    // Nothing is registered here first, so the process registry must already hold these names when
    // asked.
    for (const char* name : {"BoxCollider", "SphereCollider", "Rigidbody", "Animator", "ParticleSystem"})
        EXPECT_NE(ComponentRegistry::Instance().FindComponent(name), nullptr) << name;
}

} // namespace
