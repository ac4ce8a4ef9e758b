#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "session/TraceWriter.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

using Quorvane::Session::TraceWriter;

namespace {

// An app sent to the background can be killed there without another frame, so what it wrote up to
// the pause must already be in the file, not in a buffer that dies with the process.
TEST(TraceWriter, LifecycleLinesReachTheFileAtOnceWithWhatCameBefore) {
    testsupport::TempDir dir;
    const auto path = dir.path() / "trace.jsonl";
    TraceWriter trace;
    trace.Open(path.string());
    trace.Post("TapEventData", nlohmann::ordered_json::object());
    trace.Lifecycle("pause", "background");

    const std::string written = testsupport::ReadFile(path);
    EXPECT_NE(written.find("\"TapEventData\""), std::string::npos) << written;
    EXPECT_NE(written.find("\"kind\":\"pause\",\"reason\":\"background\""), std::string::npos) << written;

    trace.Resume(2.5);
    EXPECT_NE(testsupport::ReadFile(path).find("\"kind\":\"resume\",\"paused\":2.5}"), std::string::npos) << testsupport::ReadFile(path);
    EXPECT_TRUE(trace.Close());
}

} // namespace
