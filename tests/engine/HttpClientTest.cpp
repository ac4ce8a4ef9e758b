/*
 * Checks the parsing of HTTP dates and an HTTP client that runs its requests in the background,
 * against a small server on this machine. A test picks the server's reply, starts a request and
 * waits for the client to fall idle or for the request to be done, then reads the response. An
 * answer with any status counts as success, while refused connections, other protocols, oversized
 * headers, time limits and shutdown must all end as network errors. The last test runs the client
 * without its library.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "net/CurlLibrary.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpDate.h"
#include "tests/engine/HttpTestServer.h"

using namespace std::chrono;
using engine::HttpClient;
using engine::HttpDate;
using engine::HttpGetOptions;
using httptest::HttpTestServer;
using httptest::Reply;

namespace {

// 1994-11-06 08:49:37 UTC, the moment RFC 9110 writes in each of its forms.
constexpr sys_seconds kExampleMoment{seconds{784111777}};

// An empty expected value means that Parse must refuse the text.
struct DateCase {
    const char* text;
    std::optional<sys_seconds> expected;
};

class HttpDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(HttpDateTest, ReadsTheThreeHttpFormsAndRefusesTheRest) {
    EXPECT_EQ(HttpDate::Parse(GetParam().text), GetParam().expected) << GetParam().text;
}

// The RFC 850 form has a two-digit year, so 94 must be read as 1994 to give the same moment as the
// other two. The last case has the shape of a date, but its names and numbers are impossible.
INSTANTIATE_TEST_SUITE_P(
    Forms, HttpDateTest,
    ::testing::Values(DateCase{"Sun, 06 Nov 1994 08:49:37 GMT", kExampleMoment},   // IMF-fixdate
                      DateCase{"Sunday, 06-Nov-94 08:49:37 GMT", kExampleMoment},  // RFC 850
                      DateCase{"Sun Nov  6 08:49:37 1994", kExampleMoment},        // asctime
                      DateCase{"Wed, 31 Jan 2024 23:58:00 GMT", sys_seconds{seconds{1706745480}}},
                      DateCase{"", std::nullopt}, DateCase{"yesterday, around teatime", std::nullopt},
                      DateCase{"12", std::nullopt}, DateCase{"Sun, 06 Nov 1994 GMT and then some more", std::nullopt},
                      DateCase{"Xyz, 99 Abc 1994 99:99:99 QQQ", std::nullopt}));

class HttpClientTest : public ::testing::Test {
protected:
    // Short limits, so that a silent server ends its request quickly.
    static constexpr HttpGetOptions kQuick{1.0, 1.0};

    // Uses EXPECT because ASSERT returns without a value and cannot stand in a function that
    // returns one. The ten seconds lie well above the quick limits, so reaching them means that a
    // request got stuck.
    std::shared_ptr<engine::HttpRequest> GetAndWait(const std::string& url, HttpGetOptions options = kQuick) {
        auto request = client.Get(url, options);
        EXPECT_TRUE(client.WaitUntilIdle(10s)) << url;
        EXPECT_TRUE(request->IsDone()) << url;
        return request;
    }

    // Declared before the client, so it is destroyed after it: the client can end its requests
    // while the server still exists.
    HttpTestServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, AnAnswerOfAnyStatusIsNoNetworkErrorAndKeepsItsHeaders) {
    server.SetDate("Sun, 06 Nov 1994 08:49:37 GMT");
    auto ok = GetAndWait(server.Url());
    EXPECT_FALSE(ok->Response().networkError) << ok->Response().error;
    EXPECT_EQ(ok->Response().status, 200);
    // The server sends the name as "Date", so finding it as "date" and "DATE" shows that the
    // lookup ignores case. The ASSERT guards the dereference below.
    ASSERT_NE(ok->Response().FindHeader("date"), nullptr);
    EXPECT_EQ(*ok->Response().FindHeader("DATE"), "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_EQ(ok->Response().FindHeader("x-nothing-like-this"), nullptr);

    server.SetReply(Reply::NotFound);
    auto missing = GetAndWait(server.Url("/nowhere"));
    EXPECT_FALSE(missing->Response().networkError);
    EXPECT_EQ(missing->Response().status, 404);
    EXPECT_NE(missing->Response().FindHeader("Date"), nullptr);
    EXPECT_EQ(server.Requests(), 2);
}

TEST_F(HttpClientTest, NoServerIsANetworkError) {
    auto refused = GetAndWait(HttpTestServer::RefusedUrl());
    EXPECT_TRUE(refused->Response().networkError);
    EXPECT_FALSE(refused->Response().error.empty());
    EXPECT_TRUE(refused->Response().headers.empty());
}

TEST_F(HttpClientTest, OnlyHttpIsSpoken) {
    // A client that passed these on to the library could read local files through the first one.
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/", "gopher://127.0.0.1/"}) {
        auto request = GetAndWait(url);
        EXPECT_TRUE(request->Response().networkError) << url;
    }
}

TEST_F(HttpClientTest, AServerFloodingItsHeadersIsRefused) {
    // The reply carries 2000 padding lines, about 115,000 bytes of headers in all. The client must
    // give up and also hand out none of the headers it had already received.
    server.SetReply(Reply::HugeHeaders);
    auto request = GetAndWait(server.Url());
    EXPECT_TRUE(request->Response().networkError);
    EXPECT_TRUE(request->Response().headers.empty());
}

TEST_F(HttpClientTest, ASilentServerNeitherHoldsTheCallerNorOtherRequests) {
    server.SetReply(Reply::Silent);
    auto silent = client.Get(server.Url(), kQuick);
    // Get hands back at once; the silent request is still waiting when a second one starts.
    EXPECT_FALSE(silent->IsDone());
    while (server.Requests() < 1) std::this_thread::sleep_for(1ms);
    server.SetReply(Reply::NoDate);
    auto answered = client.Get(server.Url(), HttpGetOptions{1.0, 30.0});
    while (!answered->IsDone()) std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(answered->Response().networkError);

    ASSERT_TRUE(client.WaitUntilIdle(10s));
    EXPECT_TRUE(silent->Response().networkError);
}

TEST_F(HttpClientTest, ARequestNobodyWaitsForIsDropped) {
    server.SetReply(Reply::Silent);
    // With a limit of 600 seconds, the request cannot time out within the ten-second wait below,
    // so only dropping it can make the client idle.
    auto request = client.Get(server.Url(), HttpGetOptions{1.0, 600.0});
    while (server.Requests() < 1) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(client.InFlight(), 1);
    // Releases the test's only reference. The client may not keep the transfer going on its own
    // account.
    request.reset();
    // Far sooner than its ten minutes.
    EXPECT_TRUE(client.WaitUntilIdle(10s));
}

TEST_F(HttpClientTest, AClientShutDownWithRequestsOnTheWayEndsThemAsErrors) {
    server.SetReply(Reply::Silent);
    std::shared_ptr<engine::HttpRequest> request;
    {
        // Destroyed at the end of this scope with the request still open. The request object lives
        // on through the shared pointer outside.
        HttpClient shortLived;
        request = shortLived.Get(server.Url(), HttpGetOptions{1.0, 600.0});
        while (server.Requests() < 1) std::this_thread::sleep_for(1ms);
    }
    // Checked without waiting, so the client's destructor must have finished the request before it
    // returned.
    ASSERT_TRUE(request->IsDone());
    EXPECT_TRUE(request->Response().networkError);
}

// A machine without libcurl plays offline: each request ends at once, as a network error that names
// the missing library, and nothing waits on a worker that never started.
TEST(HttpClientWithoutCurl, EveryRequestEndsAtOnceAsANetworkErrorThatSaysSo) {
    // A library that cannot be loaded is reported through IsLoaded and Error; the constructor does
    // not throw.
    const engine::CurlLibrary missing("libquorvane-no-such-curl.so.4");
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_NE(missing.Error().find("libquorvane-no-such-curl.so.4"), std::string::npos) << missing.Error();
    HttpClient client(missing);
    // The second round shows that the first failure leaves the client able to answer in the same
    // way again.
    for (int i = 0; i < 2; ++i) {
        auto request = client.Get("http://127.0.0.1:9/");
        ASSERT_TRUE(request->IsDone());
        EXPECT_TRUE(request->Response().networkError);
        EXPECT_NE(request->Response().error.find("libcurl"), std::string::npos) << request->Response().error;
    }
    EXPECT_EQ(client.InFlight(), 0);
    // A wait of zero length succeeds only if nothing is counted as still running.
    EXPECT_TRUE(client.WaitUntilIdle(milliseconds(0)));
}

} // namespace
