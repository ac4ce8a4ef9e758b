// The replay reader and player on arbitrary text: the input is played as a replay file (through a
// memory file, as `--replay` reads one), headless on the shipped content, for a bounded number of
// frames. The answer is 0 (played), 7 (the game went another way than the file) or a ReplayError
// naming the file and a line; never a crash, a leak, undefined behaviour, a hang or another
// exception. The same text read in chunks as small as a byte gives the same answer.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/analytics/AnalyticsService.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ResourcesStore.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/EventBus.h"
#include "game/core/ProcessLifetime.h"
#include "game/profile/GameAnalytics.h"
#include "game/profile/Profile.h"
#include "session/GameSession.h"
#include "session/ReplayLineReader.h"
#include "session/SessionReplay.h"
#include "tests/support/FreshProcess.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

int g_file = -1;

std::string FilePath() { return "/proc/self/fd/" + std::to_string(g_file); }

// The game's process-wide state as a fresh process has it, the content read once.
void FreshProcess() { testsupport::FreshProcess(/*keepContent=*/true); }

// Every word of the text as the reader cuts it, in chunks of `chunk` bytes; the error's message
// when it stops.
std::string ReadAll(std::size_t chunk) {
    std::string words;
    try {
        Quorvane::Session::ReplayLineReader reader(FilePath(), chunk);
        while (reader.Next()) {
            words += std::to_string(reader.number());
            while (!reader.AtEnd()) {
                words += ' ';
                words += reader.Word();
            }
            words += '\n';
        }
    } catch (const Quorvane::Session::ReplayError& e) {
        words += e.what();
    }
    return words;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetQuiet(true);
    g_file = ::memfd_create("replay", MFD_CLOEXEC);
    Require(g_file >= 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Require(::ftruncate(g_file, 0) == 0 && ::pwrite(g_file, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()));

    // The reader alone: cut into reads of any size, the same lines and words, or the same error.
    Require(ReadAll(1 + (size == 0 ? 0 : data[0] % 13)) == ReadAll(Quorvane::Session::ReplayLineReader::ChunkBytes));

    FreshProcess();
    Quorvane::Session::SessionReplay::Ending ending;
    // Enough for the boot, the start screen and the first seconds of a run; a file may hold more.
    ending.frames = 240;
    try {
        const int code = Quorvane::Session::SessionReplay::Run(FilePath(), {}, ending);
        Require(code == 0 || code == 7);
    } catch (const Quorvane::Session::ReplayError& e) {
        const std::string message = e.what();
        Require(message.rfind(FilePath() + ":", 0) == 0);
        Require(message.find('\n') == std::string::npos);
    }
    FreshProcess();
    return 0;
}
