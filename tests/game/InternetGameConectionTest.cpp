/*
 * Runs the connection checker against a local HTTP server and follows the free-coin timer that
 * depends on it. A check takes the server's Date, or the device's clock when that date is
 * unusable, and keeps it as the server time. CheckNextFreeCoinTime compares that time with the one
 * stored in PlayerPrefs, and LocalTimeText turns the stored moment into text and back. The timer
 * tests therefore go online with a chosen date first, ask for the gift second and read the stored
 * time last. The remaining tests cover the text format under unusual time zones and the loading of
 * the ad components from a scene file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentError.h"
#include "engine/content/EngineComponents.h"
#include "engine/content/ResourcesStore.h"
#include "engine/content/SceneLoader.h"
#include "engine/ui/UiRegistration.h"
#include "game/ads/AdsRegistration.h"
#include "game/ads/InternetGameConection.h"
#include "game/ads/LocalTimeText.h"
#include "game/core/EventBusHelpers.h"
#include "tests/game/AdsGameFixture.h"

using namespace std::chrono;
using Quorvane::GameCore::InternetGameConection;
using Quorvane::GameCore::LocalTimeText;
using httptest::HttpTestServer;
using httptest::Reply;

namespace {

// Adds the fields up as plain durations on a UTC day, so the machine's time zone has no part in
// it.
sys_seconds Utc(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

// Runs a test body in a time zone of its choice and puts the machine's back afterwards.
class TimeZone {
public:
    // The old value is copied into a string because setenv may invalidate the pointer getenv
    // returned. tzset makes the C library take up the new zone.
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) _old = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // A variable that was not set before is removed again rather than set to some value. Nested
    // zones unwind in reverse order, so an inner one gives back the outer one's zone.
    ~TimeZone() {
        if (_old) ::setenv("TZ", _old->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Empty when TZ was not set, which the destructor must tell apart from a set value.
    std::optional<std::string> _old;
};

// The year 2030 appears in no server date of these tests, so a result from 2030 shows that the
// device's clock was used.
const sys_seconds kDevice = Utc(2030, 6, 15, 12, 0, 0);

class InternetGameConectionTest : public adstest::AdsGameFixture {
protected:
    void SetUp() override {
        AdsGameFixture::SetUp();
        // Pinning the device clock makes the fallback an exact value to compare with.
        Checker().SetDeviceClock([] { return kDevice; });
    }
    // The raw text, for tests that must show the stored value was left untouched character for
    // character.
    std::string Stored() const { return engine::PlayerPrefs::GetString(InternetGameConection::NextTimeRewardKey); }
    // Nothing when the stored text cannot be read as a time.
    std::optional<sys_seconds> StoredTime() const { return LocalTimeText::Parse(Stored()); }
};

// One server answer and what the checker must make of it. When online is false, serverTime is not
// looked at.
struct ReplyCase {
    const char* name;
    Reply reply;
    std::string date;
    bool online;
    std::optional<sys_seconds> serverTime;  // nothing: the device's clock
};

class InternetCheckRepliesTest : public InternetGameConectionTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(InternetCheckRepliesTest, AnyAnswerIsOnlineAndAnUnusableDateFallsBackToTheDevice) {
    const ReplyCase& c = GetParam();
    server.SetDate(c.date);
    server.SetReply(c.reply);
    RunCheck();
    EXPECT_EQ(checker->IsConnection(), c.online);
    // Online without an expected server time means the device's clock. Offline on the very first
    // check, no time has ever arrived, so the minimum is still in place.
    if (c.online) EXPECT_EQ(checker->ServerTime(), c.serverTime.value_or(kDevice));
    else EXPECT_EQ(checker->ServerTime(), InternetGameConection::MinimumServerTime);
}

// The first three rows are one moment in the three date forms of HTTP, the second with a two-digit
// year. A 404 still proves a connection, and its date is used. Usable dates run from the first
// second of 2000 to the last of 2200, both included; one second outside either end falls back to
// the device. The names serve as test names, so they hold letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Replies, InternetCheckRepliesTest,
    ::testing::Values(
        ReplyCase{"ImfFixdate", Reply::Date, "Wed, 31 Jan 2024 23:58:00 GMT", true, Utc(2024, 1, 31, 23, 58, 0)},
        ReplyCase{"Rfc850", Reply::Date, "Wednesday, 31-Jan-24 23:58:00 GMT", true, Utc(2024, 1, 31, 23, 58, 0)},
        ReplyCase{"Asctime", Reply::Date, "Wed Jan 31 23:58:00 2024", true, Utc(2024, 1, 31, 23, 58, 0)},
        ReplyCase{"NotFound", Reply::NotFound, "Thu, 01 Feb 2024 00:03:00 GMT", true, Utc(2024, 2, 1, 0, 3, 0)},
        ReplyCase{"NoDate", Reply::NoDate, "", true, std::nullopt},
        ReplyCase{"GarbageDate", Reply::GarbageDate, "", true, std::nullopt},
        // Dates no clock of ours can be at count as no date at all.
        ReplyCase{"YearNineThousandNineHundredNinetyNine", Reply::Date, "Fri, 31 Dec 9999 23:59:59 GMT", true, std::nullopt},
        ReplyCase{"AfterTwentyTwoHundred", Reply::Date, "Fri, 01 Jan 2201 00:00:00 GMT", true, std::nullopt},
        ReplyCase{"LastSecondOfTwentyTwoHundred", Reply::Date, "Tue, 31 Dec 2200 23:59:59 GMT", true, Utc(2200, 12, 31, 23, 59, 59)},
        ReplyCase{"BeforeTwoThousand", Reply::Date, "Fri, 31 Dec 1999 23:59:59 GMT", true, std::nullopt},
        ReplyCase{"FirstSecondOfTwoThousand", Reply::Date, "Sat, 01 Jan 2000 00:00:00 GMT", true, Utc(2000, 1, 1, 0, 0, 0)},
        ReplyCase{"Silent", Reply::Silent, "", false, std::nullopt}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

TEST_F(InternetGameConectionTest, AddressesAreTriedInOrderUntilOneAnswers) {
    server.SetDate("Wed, 31 Jan 2024 10:00:00 GMT");
    // The first address refuses the connection, the second cannot resolve because the .invalid
    // domain is reserved, and the third answers. Both kinds of failure must lead on to the next
    // address.
    checker->uris = {HttpTestServer::RefusedUrl(), "http://no-such-host.invalid/", server.Url()};
    RunCheck();
    EXPECT_TRUE(checker->IsConnection());
    EXPECT_EQ(checker->ServerTime(), Utc(2024, 1, 31, 10, 0, 0));
    EXPECT_EQ(server.Requests(), 1);

    // None answering: offline, and the last server time stays.
    checker->uris = {HttpTestServer::RefusedUrl(), HttpTestServer::RefusedUrl()};
    RunCheck();
    EXPECT_FALSE(checker->IsConnection());
    EXPECT_EQ(checker->ServerTime(), Utc(2024, 1, 31, 10, 0, 0));
}

TEST_F(InternetGameConectionTest, AnEmptyListEndsTheCheckAtOnceWithThePreviousState) {
    GoOnline("Wed, 31 Jan 2024 10:00:00 GMT");
    // With no address to ask there is no failure either, so the checker stays online. A list whose
    // addresses all fail turns it offline instead.
    checker->uris.clear();
    RunCheck();
    EXPECT_TRUE(checker->IsConnection());
    EXPECT_EQ(checker->ServerTime(), Utc(2024, 1, 31, 10, 0, 0));
}

TEST_F(InternetGameConectionTest, TheRunStartRecordStartsACheckThatAsksOneSecondLater) {
    // The checker subscribes before its first frame.
    Frame();
    // The check counts as running at once, but its request waits: none after 0.96 s of game time,
    // one after 1.06 s.
    Quorvane::EventBusSystem::Post(Quorvane::EventBusSystem::StartGameFadeScreenEventData{});
    EXPECT_EQ(checker->ChecksRunning(), 1);
    Run(0.96);
    EXPECT_EQ(server.Requests(), 0);
    Run(0.1);
    EXPECT_EQ(server.Requests(), 1);
    ASSERT_TRUE(RunUntil([&] { return checker->ChecksRunning() == 0; }));
    EXPECT_TRUE(checker->IsConnection());
}

TEST_F(InternetGameConectionTest, ASilentServerNeverHoldsTheFrame) {
    // Stops the fixture from waiting for pending requests, so that frames run while one is still
    // open.
    waitForHttp = false;
    server.SetReply(Reply::Silent);
    checker->uris = {server.Url(), HttpTestServer::RefusedUrl()};
    checker->SetTimeouts(2.0, 2.0);
    checker->InternetCheckEventCallback({});
    // Carries game time past the one-second delay, so the request goes out.
    Run(1.1);
    // The request reaches the server in real time, not game time, so this sleeps for up to 5000
    // steps of a millisecond without running a frame.
    for (int i = 0; i < 5000 && server.Requests() == 0; ++i) std::this_thread::sleep_for(milliseconds(1));
    ASSERT_EQ(server.Requests(), 1);
    // The game goes on frame after frame while the server says nothing.
    const double asked = engine::Time::time;
    // 25 frames must move the game clock by 0.5 s, or 0.02 s a frame, while the check stays open.
    for (int i = 0; i < 25; ++i) Frame();
    EXPECT_NEAR(engine::Time::time - asked, 0.5, 0.001);
    EXPECT_EQ(checker->ChecksRunning(), 1);
    EXPECT_FALSE(checker->IsConnection());
    // The time-out ends the request; the next address is tried, and it refuses (each answer waited
    // for from here on).
    waitForHttp = true;
    EXPECT_TRUE(engine::HttpClient::Default().WaitUntilIdle(seconds(10)));
    ASSERT_TRUE(RunUntil([&] { return checker->ChecksRunning() == 0; }, 30));
    EXPECT_FALSE(checker->IsConnection());
}

TEST_F(InternetGameConectionTest, TheCommandLineListReplacesTheAuthoredOne) {
    InternetGameConection::SetAddressOverride(std::vector<std::string>{server.Url("/from-the-command-line")});
    engine::GameObject* go = scene->CreateGameObject("Another");
    auto owned = std::make_unique<InternetGameConection>();
    owned->uris = {"https://authored.example/"};
    // AttachDeferred leaves the component asleep, so its authored list is in place before WakeTree
    // wakes it. The override has to win over that list at waking.
    auto* another = static_cast<InternetGameConection*>(go->AttachDeferred(std::move(owned)));
    scene->WakeTree(*go);
    EXPECT_EQ(another->uris, std::vector<std::string>{server.Url("/from-the-command-line")});
    // The component woken last becomes the instance, although the fixture's checker still exists.
    EXPECT_EQ(InternetGameConection::Instance(), another);

    // An override holding an empty list is still an override: the checker ends up with no address
    // at all. Taking the override away needs std::nullopt.
    InternetGameConection::SetAddressOverride(std::vector<std::string>{});
    engine::GameObject* offline = scene->CreateGameObject("Offline");
    auto* none = offline->AddComponent<InternetGameConection>();
    EXPECT_TRUE(none->uris.empty());
}

TEST_F(InternetGameConectionTest, TheFirstCallOnlineGrantsAndArmsTheTimerFiveMinutesOfServerTimeOn) {
    GoOnline("Wed, 31 Jan 2024 10:00:00 GMT");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(InternetGameConection::NextTimeRewardKey));
    // With no stored time the gift is due at once. The call also stores the server time plus five
    // minutes, 10:00 to 10:05, which is why the same question right after it is refused.
    EXPECT_TRUE(checker->CheckNextFreeCoinTime());
    EXPECT_EQ(StoredTime(), Utc(2024, 1, 31, 10, 5, 0));
    // The second question of the same opening sees the timer the first one armed.
    EXPECT_FALSE(checker->CheckNextFreeCoinTime());
}

TEST_F(InternetGameConectionTest, TheTimerPassesAtItsSecondAndNotBefore) {
    GoOnline("Wed, 31 Jan 2024 10:00:00 GMT");
    ASSERT_TRUE(checker->CheckNextFreeCoinTime());
    const std::string armed = Stored();

    // One second early the call refuses and leaves the stored text alone. At 10:05:00 exactly it
    // grants, and the next time counts from the server's time, giving 10:10.
    GoOnline("Wed, 31 Jan 2024 10:04:59 GMT");
    EXPECT_FALSE(checker->CheckNextFreeCoinTime());
    EXPECT_EQ(Stored(), armed);

    GoOnline("Wed, 31 Jan 2024 10:05:00 GMT");
    EXPECT_TRUE(checker->CheckNextFreeCoinTime());
    EXPECT_EQ(StoredTime(), Utc(2024, 1, 31, 10, 10, 0));
}

TEST_F(InternetGameConectionTest, TheLastMinutesOfAMonthArePassedByTheFirstOfTheNext) {
    // Armed at 23:53 for 23:58 on 31 January. At 00:03 on 1 February both the hour and the day of
    // the month are smaller numbers, so the comparison has to be between whole moments.
    GoOnline("Wed, 31 Jan 2024 23:53:00 GMT");
    ASSERT_TRUE(checker->CheckNextFreeCoinTime());
    EXPECT_EQ(StoredTime(), Utc(2024, 1, 31, 23, 58, 0));
    GoOnline("Thu, 01 Feb 2024 00:03:00 GMT");
    EXPECT_TRUE(checker->CheckNextFreeCoinTime());
    EXPECT_EQ(StoredTime(), Utc(2024, 2, 1, 0, 8, 0));
}

TEST_F(InternetGameConectionTest, APassingCallOfflineGrantsNothingButUsesTheSlot) {
    GoOnline("Wed, 31 Jan 2024 10:00:00 GMT");
    ASSERT_TRUE(checker->CheckNextFreeCoinTime());
    // Moves the server time to 10:06, past the stored 10:05, before the connection drops. Offline
    // that time is kept, so the call finds the timer due, stores 10:11 and still returns false.
    GoOnline("Wed, 31 Jan 2024 10:06:00 GMT");
    GoOffline();
    EXPECT_FALSE(checker->CheckNextFreeCoinTime());
    EXPECT_EQ(StoredTime(), Utc(2024, 1, 31, 10, 11, 0));
}

TEST_F(InternetGameConectionTest, BeforeAnyAnswerTheFirstCallArmsFromTheMinimumAndGrantsNothing) {
    // Without an answer the checker is not online, so the due call grants nothing, yet it stores
    // the minimum time plus five minutes. The first real date lies beyond that, so the gift is
    // paid then.
    EXPECT_FALSE(checker->CheckNextFreeCoinTime());
    EXPECT_EQ(StoredTime(), InternetGameConection::MinimumServerTime + minutes(5));
    GoOnline("Wed, 31 Jan 2024 10:00:00 GMT");
    EXPECT_TRUE(checker->CheckNextFreeCoinTime());
}

TEST_F(InternetGameConectionTest, ATimerArmedByAServerThatLiedAboutTheYearDoesNotHoldTheGiftBack) {
    // Stores five past midnight on 1 January 2100. Seen from 2024 that is more than a day ahead,
    // so it is dropped as false, the gift is granted and one line is logged.
    GoOnline("Fri, 01 Jan 2100 00:00:00 GMT");
    ASSERT_TRUE(checker->CheckNextFreeCoinTime());
    GoOnline("Wed, 31 Jan 2024 10:00:00 GMT");
    logs.clear();
    EXPECT_TRUE(checker->CheckNextFreeCoinTime());
    EXPECT_EQ(StoredTime(), Utc(2024, 1, 31, 10, 5, 0));
    EXPECT_EQ(logs.size(), 1u);
}

TEST_F(InternetGameConectionTest, AFarFutureServerNeverArmsTheTimerPastTheYearItCanRead) {
    // Five minutes past this date would fall in the year 10000, for which a four-digit year has no
    // room. The date is refused, so the timer is armed from the device's clock, 12:00 to 12:05.
    GoOnline("Fri, 31 Dec 9999 23:59:59 GMT");
    ASSERT_TRUE(checker->CheckNextFreeCoinTime());
    EXPECT_EQ(StoredTime(), kDevice + minutes(5));
    // Every later visit within the five minutes is refused: the stored time reads back.
    EXPECT_FALSE(checker->CheckNextFreeCoinTime());
}

TEST_F(InternetGameConectionTest, WithNeitherClockUsableTheLastServerTimeStays) {
    GoOnline("Wed, 31 Jan 2024 10:00:00 GMT");
    // A default sys_seconds is the start of 1970, before the earliest usable year, so the fallback
    // is refused as well.
    Checker().SetDeviceClock([] { return sys_seconds{}; });
    GoOnline("Fri, 31 Dec 9999 23:59:59 GMT");
    EXPECT_EQ(checker->ServerTime(), Utc(2024, 1, 31, 10, 0, 0));
}

TEST_F(InternetGameConectionTest, AServerBehindTheOneThatArmedTheTimerWaitsAndStoresNothing) {
    // Arms the timer for 12:05 on 31 January. The last date in the loop is exactly 24 hours before
    // that and still has to wait; one second earlier the stored time is judged false, and the new
    // timer is 12:04:59 plus five minutes.
    GoOnline("Wed, 31 Jan 2024 12:00:00 GMT");
    ASSERT_TRUE(checker->CheckNextFreeCoinTime());
    const std::string armed = Stored();
    // A second behind, an hour behind, a day behind: not due, and the timer is not moved.
    for (const char* date : {"Wed, 31 Jan 2024 11:59:59 GMT", "Wed, 31 Jan 2024 11:00:00 GMT", "Tue, 30 Jan 2024 12:05:00 GMT"}) {
        GoOnline(date);
        EXPECT_FALSE(checker->CheckNextFreeCoinTime()) << date;
        EXPECT_EQ(Stored(), armed) << date;
    }
    // More than a day behind the stored time: that time came from a clock that lied.
    GoOnline("Tue, 30 Jan 2024 12:04:59 GMT");
    logs.clear();
    EXPECT_TRUE(checker->CheckNextFreeCoinTime());
    EXPECT_EQ(StoredTime(), Utc(2024, 1, 30, 12, 9, 59));
    EXPECT_EQ(logs.size(), 1u);
}

TEST_F(InternetGameConectionTest, BeforeAnyAnswerAStoredTimerIsKept) {
    // No server has answered, so the checker's time is still the minimum and gives no ground to
    // judge the stored time false. The call must leave it for the first real answer to decide.
    const std::string armed = LocalTimeText::Format(Utc(2024, 1, 31, 10, 5, 0));
    engine::PlayerPrefs::SetString(InternetGameConection::NextTimeRewardKey, armed);
    EXPECT_FALSE(checker->CheckNextFreeCoinTime());
    EXPECT_EQ(Stored(), armed);
}

TEST_F(InternetGameConectionTest, AStoredTimeThatWillNotReadCountsAsDue) {
    GoOnline("Wed, 31 Jan 2024 10:00:00 GMT");
    // One pass stores text in another date form, the other a number under the same key. The second
    // pass overwrites the good time the first one left, so both start unreadable. Each must grant,
    // log one line and store 10:05.
    for (bool asInt : {false, true}) {
        if (asInt) engine::PlayerPrefs::SetInt(InternetGameConection::NextTimeRewardKey, 7);
        else engine::PlayerPrefs::SetString(InternetGameConection::NextTimeRewardKey, "31/01/2024 10:05:00 PM");
        logs.clear();
        EXPECT_TRUE(checker->CheckNextFreeCoinTime());
        EXPECT_EQ(StoredTime(), Utc(2024, 1, 31, 10, 5, 0));
        EXPECT_EQ(logs.size(), 1u);
    }
}

TEST(LocalTimeTextTest, WritesLocalTimeWithItsOffsetAndReadsBackTheSameMoment) {
    const sys_seconds moment = Utc(2024, 1, 31, 23, 58, 0);
    {
        TimeZone zone("UTC0");
        EXPECT_EQ(LocalTimeText::Format(moment), "2024-01-31T23:58:00+00:00");
    }
    {
        // POSIX zones count westward, so CET-1 is one hour ahead of UTC. The January moment moves
        // into the next day at +01:00, and the July one falls in summer time at +02:00.
        TimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
        EXPECT_EQ(LocalTimeText::Format(moment), "2024-02-01T00:58:00+01:00");
        EXPECT_EQ(LocalTimeText::Format(Utc(2024, 7, 1, 12, 0, 0)), "2024-07-01T14:00:00+02:00");
        EXPECT_EQ(LocalTimeText::Parse("2024-02-01T00:58:00"), moment);  // no offset: this zone
        // Written in one zone, read in another: the same moment.
        const std::string written = LocalTimeText::Format(moment);
        // Lives inside the other zone's scope, so it is undone first. The written offset, not the
        // zone in force, must decide the moment: 23:58 UTC reads 18:58 here.
        TimeZone elsewhere("EST5EDT,M3.2.0,M11.1.0");
        EXPECT_EQ(LocalTimeText::Parse(written), moment);
        EXPECT_EQ(LocalTimeText::Format(moment), "2024-01-31T18:58:00-05:00");
    }
    // Moments at the edges: the minimum, a time before 2000, the first second past what a signed
    // 32-bit count holds, and the end of February in 2100, which is no leap year. These run in the
    // machine's own zone.
    for (sys_seconds m : {InternetGameConection::MinimumServerTime, Utc(1999, 12, 31, 23, 59, 59), Utc(2038, 1, 19, 3, 14, 8),
                          Utc(2100, 2, 28, 0, 0, 0)})
        EXPECT_EQ(LocalTimeText::Parse(LocalTimeText::Format(m)), m) << LocalTimeText::Format(m);
}

struct FarZoneCase {
    const char* zone;
    const char* written;  // 2024-01-31T23:58:00Z in that zone
};

// The C library takes POSIX zones up to 24:59:59 from UTC, past what ISO 8601 allows; a device set so
// must still read back what it wrote, or every visit finds the gift due again.
class LocalTimeTextFarZoneTest : public ::testing::TestWithParam<FarZoneCase> {};

TEST_P(LocalTimeTextFarZoneTest, WritesAndReadsBackEveryOffsetTheCLibraryGives) {
    const sys_seconds moment = Utc(2024, 1, 31, 23, 58, 0);
    TimeZone zone(GetParam().zone);
    const std::string written = LocalTimeText::Format(moment);
    EXPECT_EQ(written, GetParam().written);
    EXPECT_EQ(LocalTimeText::Parse(written), moment) << written;
}

// The sign in the zone is the reverse of the one written. XXX-24 puts 23:58 a full day later at
// +24:00, and XXX+24:30 gives 23:28 on the day before. Seconds appear in the offset when they are
// not zero, as in +24:59:59. Tests are named by index because a zone holds characters a test name
// may not.
INSTANTIATE_TEST_SUITE_P(Zones, LocalTimeTextFarZoneTest,
                         ::testing::Values(FarZoneCase{"XXX-24", "2024-02-01T23:58:00+24:00"},
                                           FarZoneCase{"XXX+24:30", "2024-01-30T23:28:00-24:30"},
                                           FarZoneCase{"XXX-24:59:59", "2024-02-02T00:57:59+24:59:59"},
                                           FarZoneCase{"XXX+24:59:59", "2024-01-30T22:58:01-24:59:59"},
                                           FarZoneCase{"XXX-23:59", "2024-02-01T23:57:00+23:59"}),
                         [](const ::testing::TestParamInfo<FarZoneCase>& info) { return "Case" + std::to_string(info.index); });

TEST(LocalTimeTextTest, AnOffsetNoReaderTakesIsWrittenInUtc) {
    const sys_seconds moment = Utc(2024, 1, 31, 23, 58, 0);
    // Passes the offset directly, since no zone setting yields 25 hours. The reader stops at
    // 24:59:59, so beyond that the text falls back to UTC with a Z and stays readable.
    for (long offset : {25 * 3600L, -25 * 3600L, 100 * 3600L})
        EXPECT_EQ(LocalTimeText::Format(moment, offset), "2024-01-31T23:58:00Z") << offset;
}

TEST_F(InternetGameConectionTest, UnderAZoneADayFromUtcTheGiftIsPaidOncePerInterval) {
    // The stored text carries +24:00 here. If that could not be read back, the call a minute later
    // would find the timer due and pay a second time.
    TimeZone zone("XXX-24");
    GoOnline("Wed, 31 Jan 2024 10:00:00 GMT");
    ASSERT_TRUE(checker->CheckNextFreeCoinTime());
    GoOnline("Wed, 31 Jan 2024 10:01:00 GMT");
    EXPECT_FALSE(checker->CheckNextFreeCoinTime()) << Stored();
    EXPECT_EQ(StoredTime(), Utc(2024, 1, 31, 10, 5, 0)) << Stored();
}

TEST(LocalTimeTextTest, ReadsTheOffsetFormsAndRefusesAnythingElse) {
    // One moment in five spellings: Z, an offset with and without a colon, a negative offset, and
    // a space in place of the T. For instance 01:28 on 1 February less 1:30 is 23:58 on 31
    // January.
    const sys_seconds moment = Utc(2024, 1, 31, 23, 58, 0);
    for (const char* text : {"2024-01-31T23:58:00Z", "2024-02-01T01:28:00+01:30", "2024-02-01T01:28:00+0130",
                             "2024-01-31T20:58:00-03:00", "2024-01-31 23:58:00+00:00"})
        EXPECT_EQ(LocalTimeText::Parse(text), moment) << text;
    // Refused are days, months, hours and minutes out of range, offsets past 24:59:59, missing or
    // trailing text, another field order and digits that are not ASCII.
    for (const char* text : {"", "2024-01-31", "2024-02-30T10:00:00Z", "2024-13-01T10:00:00Z", "2024-01-31T24:00:00Z",
                             "2024-01-31T23:60:00Z", "2024-01-31T23:58:00+25:00", "2024-01-31T23:58:00+24:60", "2024-01-31T23:58:00-24:59:60", "2024-01-31T23:58:00 extra",
                             "31/01/2024 23:58:00", "2024-01-31T23:58:00+1", "２０２４-01-31T23:58:00Z"})
        EXPECT_EQ(LocalTimeText::Parse(text), std::nullopt) << text;
}

} // namespace

namespace {

// The two components content places, read from a scene file as the game reads its own.
class AdsContentTest : public ::testing::Test {
protected:
    // Fills a registry of its own and points the resource store at it. The process id in the file
    // name keeps test processes running side by side from sharing a file.
    void SetUp() override {
        engine::RegisterEngineComponents(registry);
        engine::RegisterUiComponents(registry);
        Quorvane::GameCore::RegisterAdsComponents(registry);
        engine::ResourcesStore::SetRegistry(registry);
        file = std::filesystem::temp_directory_path() / ("quorvane-ads-scene-" + std::to_string(::getpid()) + ".json");
        // The override is static and outlives the test that set it; left in place it would replace
        // the addresses read from the file.
        InternetGameConection::SetAddressOverride(std::nullopt);
    }
    void TearDown() override {
        // The store must go back to the shared registry here, because this fixture's registry is
        // destroyed with it.
        engine::ResourcesStore::SetRegistry(engine::ComponentRegistry::Instance());
        std::filesystem::remove(file);
    }
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before anything loads it.
    void Write(const std::string& text) { std::ofstream(file) << text; }

    engine::ComponentRegistry registry;
    std::filesystem::path file;
    engine::Scene scene;
};

TEST_F(AdsContentTest, TheCheckerAndTheBlockerAreAuthoredInTheScene) {
    Write(R"({"objects": [
        {"name": "InternetGameConection", "components": [{"type": "InternetGameConection",
            "fields": {"uris": ["https://one.example/", "https://two.example/"], "_connectTimeout": 2, "_requestTimeout": 4}}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "AdsFadeScreen", "components": [{"type": "UiRect", "fields": {"stretch": [0, 0, 0, 0]}},
                {"type": "Image", "fields": {"color": [0, 0, 0, 0.6]}}, {"type": "AdsFadeScreen"}]}]}]})");
    engine::SceneLoader::Load(scene, file);
    InternetGameConection* checker = InternetGameConection::Instance();
    ASSERT_NE(checker, nullptr);
    // The extra parentheses keep the comma between the two addresses from splitting the macro's
    // arguments.
    EXPECT_EQ(checker->uris, (std::vector<std::string>{"https://one.example/", "https://two.example/"}));
    auto* blocker = scene.FindObjectOfType<Quorvane::GameCore::AdsFadeScreen>();
    ASSERT_NE(blocker, nullptr);
    EXPECT_FALSE(blocker->IsBlocking());
}

TEST_F(AdsContentTest, AnAddressListOfTheWrongKindIsAContentError) {
    // The field holds a bare string where a list is expected. Loading must throw, and the message
    // has to name the field so that an author can find it.
    Write(R"({"objects": [{"name": "C", "components": [{"type": "InternetGameConection", "fields": {"uris": "https://one.example/"}}]}]})");
    try {
        engine::SceneLoader::Load(scene, file);
        FAIL() << "loaded";
    } catch (const engine::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("uris"), std::string::npos) << e.what();
    }
}

} // namespace
