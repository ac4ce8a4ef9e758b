/*
 * Checks what the bus reports about posted records, and the name tables that such reports rely on.
 * The fixture installs a post observer that turns each record into a type name and a JSON object
 * and appends it to lines, which the tests then compare with expected values. The remaining tests
 * post nothing: one compares each record's TypeName with its real type name, the other runs shared
 * checks over the enumeration tables.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Object.h"
#include "game/core/ICharacter.h"
#include "game/core/Enums.h"
#include "game/core/EventBus.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/FullTypeName.h"
#include "game/core/events/EventCatalogue.h"
#include "tests/support/TestServices.h"

using namespace Quorvane;
using namespace Quorvane::EventBusSystem;
using json = nlohmann::ordered_json;  // fields come in field order

namespace {

// Holds its own copies of the name and the fields, so a line stays usable after the post that
// produced it has ended.
struct TraceLine {
    std::string type;
    json fields;
};

class EventBusTraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The observer captures the fixture and writes to lines. Since services is declared after
        // lines, it is destroyed before them.
        EventBus::Instance().SetPostObserver(
            [this](const IEventHolder& holder) { lines.push_back({std::string(holder.TypeName()), holder.FieldsJson()}); });
    }

    std::vector<TraceLine> lines;
    testsupport::TestServices services;
};

class FakeCharacter : public engine::Object, public GameCharacter::ICharacter {
public:
    void ChangeDirection() override {}
};

// Notes how many lines the trace held at the moment the handler ran: 1 means the observer came
// before delivery, 0 would mean it came after.
class TapCounter : public engine::Object {
public:
    explicit TapCounter(const std::vector<TraceLine>& lines) : _lines(lines) {}
    void OnTap(TapEventData) { seenBeforeDelivery = _lines.size(); }
    std::size_t seenBeforeDelivery = 0;

private:
    const std::vector<TraceLine>& _lines;
};

TEST_F(EventBusTraceTest, ObserverSeesEveryPostWithItsFieldsInOrder) {
    FakeCharacter character;
    Post(CoinEventData(-15));
    Post(MoveLevelEventData(ObjectStatus::Disable, 42));
    Post(StairEventData(1.5f, ObjectStatus::Enable));
    Post(CharacterChangeEventData(ButtonDirection::Left));
    // A character is written as its instance id and a null one as JSON null, so the trace holds no
    // addresses that change from run to run.
    Post(CharacterRegistorEventData(7, &character));
    Post(CharacterRegistorEventData(8, nullptr));
    Post(TapEventData{});
    // A number outside its enumeration (a corrupt value) is still written, as the number.
    Post(CoinRewardAdActivityEventData(static_cast<AdLoadStatus>(9)));

    // An ordered_json compares members in sequence, so writing currentLevelHash before status
    // would fail even with equal values. The offset 1.5 is exact in binary, so it survives the
    // step from float to double unchanged. A record without fields gives an empty object, not
    // null.
    const std::vector<std::pair<std::string, json>> expected = {
        {"CoinEventData", {{"value", -15}}},
        {"MoveLevelEventData", {{"status", "Disable"}, {"currentLevelHash", 42}}},
        {"StairEventData", {{"xPosOffset", 1.5}, {"status", "Enable"}}},
        {"CharacterChangeEventData", {{"direction", "Left"}}},
        {"CharacterRegistorEventData", {{"hash", 7}, {"characterInterface", character.GetInstanceID()}}},
        {"CharacterRegistorEventData", {{"hash", 8}, {"characterInterface", nullptr}}},
        {"TapEventData", json::object()},
        {"CoinRewardAdActivityEventData", {{"status", 9}}},
    };
    // Stops the test on a mismatch, because the loop below indexes lines by the size of expected.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(lines[i].type, expected[i].first);
        EXPECT_EQ(lines[i].fields, expected[i].second);
    }
}

// The first post adds one line before the handler runs. An empty function then removes the
// observer, so the two later posts leave the count at 1.
TEST_F(EventBusTraceTest, ObserverRunsBeforeDeliveryAndCanBeRemoved) {
    TapCounter counter(lines);
    Subscribe<TapEventData>(&counter, &TapCounter::OnTap);
    Post(TapEventData{});
    EXPECT_EQ(counter.seenBeforeDelivery, 1u);

    EventBus::Instance().SetPostObserver({});
    Post(TapEventData{});
    Post(CoinEventData(1));
    EXPECT_EQ(lines.size(), 1u);
}

// The trace names a record by TypeName; a copy-pasted name would mislabel it.
template <class... Records>
void ExpectTypeNamesMatchTheTypes(std::tuple<Records...>*) {
    (
        [] {
            // The fold expression runs this lambda once for each type in the tuple, from left to
            // right. For CoinEventData both sides read "Quorvane.EventBusSystem.CoinEventData".
            const std::string full = GameCore::FullTypeName<Records>();
            EXPECT_EQ(full, "Quorvane.EventBusSystem." + std::string(Records::TypeName));
        }(),
        ...);
}

// The list is written by hand, so a new record is covered only once it is added here. The
// static_assert makes the count part of that edit.
TEST(EventCatalogue, EveryRecordIsNamedAfterItsType) {
    using All = std::tuple<
        CreateNewAdPlacementEventData, CoinRewardAdActivityEventData, InterstitialAdLoadActivityEventData,
        RewardAdLoadActivityEventData, PLayAdvertismentEventData, RewardAdEventData, CharacterChangeEventData,
        CharacterRegistorEventData, ForcePortalEventData, InputAreaActivityEventData, FreeCoinEventData,
        ShowBestScoreUIEventData, ShowCoinsUIEventData, ShowScoreUIEventData, MoveLevelEventData,
        RemoveLevelEventData, GameSoundEffectsEventData, PlayerSoundEffectsEventData, CoinEventData, StairEventData,
        WallEventData, RateUsEventData, SettingButtonInteractiveEventData, StartScreenEventData,
        PlayerStopMoveEventData, TapEventData, UnlockCharacterEventData, RemoveAllLevelEventData, StartGameEventData,
        StartLevelEventData, HitEventData, DefeatPanelEventData, InfoPanelEventData, NoCoinPopupEventData,
        RestartEventData, SettingEventData, StartGameFadeScreenEventData>;
    static_assert(std::tuple_size_v<All> == 37);
    // The null pointer serves to deduce the record types and is not dereferenced, so no record has
    // to be constructed.
    ExpectTypeNamesMatchTheTypes(static_cast<All*>(nullptr));
}

// Walks one table and checks that value to name and name to value agree for each row. A repeated
// name or number collapses in its set, leaving the set smaller than the table. E is the declared
// type of the value member, so it carries no const from the table parameter.
template <class Table>
void ExpectNameTableRoundTrips(const Table& table) {
    using E = decltype(table[0].value);
    std::set<std::string_view> names;
    std::set<int32_t> numbers;
    for (const auto& entry : table) {
        EXPECT_EQ(EnumName(entry.value), entry.name);
        // ParseEnum returns an optional; an empty one compares unequal to the value, so an unknown
        // name fails here without being dereferenced.
        EXPECT_EQ(ParseEnum<E>(entry.name), entry.value);
        names.insert(entry.name);
        numbers.insert(static_cast<int32_t>(entry.value));
    }
    EXPECT_EQ(names.size(), table.size()) << "a name is used twice";
    EXPECT_EQ(numbers.size(), table.size()) << "a value is listed twice";
    EXPECT_FALSE(ParseEnum<E>("enable").has_value()) << "names are matched exactly";
    // The value 1000 stands in no table, and such a value has to give an empty name.
    EXPECT_EQ(EnumName(static_cast<E>(1000)), "");
}

TEST(SharedEnums, NameTablesRoundTripAndKeepTheirNumbers) {
    // The value-initialised argument selects the EnumNames overload by its type.
    ExpectNameTableRoundTrips(EnumNames(ObjectStatus{}));
    ExpectNameTableRoundTrips(EnumNames(SideStatus{}));
    ExpectNameTableRoundTrips(EnumNames(ButtonDirection{}));
    ExpectNameTableRoundTrips(EnumNames(ADSType{}));
    ExpectNameTableRoundTrips(EnumNames(AdLoadStatus{}));
    ExpectNameTableRoundTrips(EnumNames(CharacterName{}));
    ExpectNameTableRoundTrips(EnumNames(FreeCoinType{}));
    ExpectNameTableRoundTrips(EnumNames(GameSettings{}));
    ExpectNameTableRoundTrips(EnumNames(GameSoundEffects{}));
    ExpectNameTableRoundTrips(EnumNames(PlayerSoundEffects{}));
    ExpectNameTableRoundTrips(EnumNames(LevelType{}));
    ExpectNameTableRoundTrips(EnumNames(LevelModulType{}));
    ExpectNameTableRoundTrips(EnumNames(CharacterAnimationType{}));
    ExpectNameTableRoundTrips(EnumNames(ButtonType{}));

    // Values that are persisted or carried in records with a meaning of their own.
    EXPECT_EQ(static_cast<int32_t>(ButtonDirection::Left), -1);
    EXPECT_EQ(static_cast<int32_t>(CharacterName::Joker), 7);
    EXPECT_EQ(EnumName(GameSoundEffects::Explosion_2), "Explosion_2");
    EXPECT_EQ(ParseEnum<ButtonType>("ADSButton"), ButtonType::ADSButton);
}

} // namespace
