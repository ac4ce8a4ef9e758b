/*
 * Plays the game with the bot for a set number of runs and turns what was recorded into progress
 * lines, a report and an exit code. Run starts the app with Frame as its per-frame callback; Frame
 * builds the bot and the recorder, hands newly completed runs to RunEnded, and returns false once
 * the runs are done or the game stalls. Finish then works from the recorder's data, so the
 * recorder and the app must outlive it.
 */
#include "bot/BotSession.h"

#include <chrono>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "GameApp.h"
#include "bot/BalanceReport.h"
#include "bot/BotPlayer.h"
#include "bot/RunRecorder.h"
#include "engine/analytics/AnalyticsService.h"
#include "engine/core/Time.h"
#include "engine/store/KeyValueStore.h"

namespace Quorvane::App {
namespace {

// mkdtemp overwrites the X's in place, so the string returned is the real path of the new folder.
std::string FreshDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-bot-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a data folder for the bot under " + std::filesystem::temp_directory_path().string());
    return pattern;
}

} // namespace

BotSession::BotSession(AppOptions options) : _options(std::move(options)) {
    _options.headless = true;
    // A seed drawn from the clock is stored back in the options, so the app, the bot's hand and
    // the recorded data share one value, and Frame can dereference it unchecked.
    if (!_options.seed)
        _options.seed = static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // No server's clock decides a gift, no network's delay decides a run: offline unless servers are named.
    if (_options.timeServers.empty()) _options.offline = true;
}

BotSession::~BotSession() {
    // The recorder leaves the bus before the scene and the services go.
    _recorder.reset();
    // The recorder was built on this player's observer and the player refers to the app, hence
    // this order; the members' own destruction order would drop the player before the recorder.
    _player.reset();
    _app.reset();
    // Set only when Run made the folder itself, so a folder named by the caller is kept.
    if (!_ownDataDir.empty()) {
        engine::PlayerPrefs::Install(nullptr);
        engine::AnalyticsService::Install(nullptr);
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(_ownDataDir, ec);
    }
}

bool BotSession::Frame() {
    if (!_player) {
        _player = std::make_unique<BotPlayer>(*_app, *_options.seed);
        _recorder = std::make_unique<RunRecorder>(_player->Observer());
        _recorder->Data().seed = *_options.seed;
        _recorder->Data().handSpread = BotPlayer::HandSpread;
    }
    // Counted before the limit is tested, so the last run still gets its progress line.
    if (_recorder->CompletedRuns() != _runsSeen) RunEnded();
    if (_runsSeen >= _options.runs) return false;
    if (engine::Time::time - _recorder->LastProgress() > StuckAfter) {
        _stuck = true;
        return false;
    }
    _player->Act();
    return true;
}

void BotSession::RunEnded() {
    const BalanceData& data = _recorder->Data();
    // 1000 runs give a line every 10th run; below 100 the quotient is 0 and is raised to 1, which
    // also keeps the modulo valid.
    const int every = std::max(1, _options.runs / 100);
    while (_runsSeen < _recorder->CompletedRuns()) {
        const BalanceData::Run& run = data.runs[static_cast<std::size_t>(_runsSeen)];
        ++_runsSeen;
        if (_runsSeen % every == 0 || _runsSeen == 1 || _runsSeen == _options.runs) {
            std::fprintf(stderr, "run %d/%d: %d storeys, %d deaths, %d continues, %d coins (median so far %g)\n", _runsSeen,
                         _options.runs, run.storeys, run.deaths, run.continues, run.coinsEarned,
                         BalanceReport(data).Median());
        }
        if (_runsSeen == 1) {
            _afterFirst = SessionCounts::Take(_app->scene());
            std::fprintf(stderr, "counts after run 1: %s\n", _afterFirst.ToString().c_str());
        } else if (_options.runs >= 100 && _runsSeen % (_options.runs / 10) == 0 && _runsSeen < _options.runs) {
            // Along a long session: the pools level off, the rest stays put.
            std::fprintf(stderr, "counts after run %d: %s\n", _runsSeen, SessionCounts::Take(_app->scene()).ToString().c_str());
        }
    }
}

int BotSession::Finish() {
    const BalanceData& data = _recorder->Data();
    const SessionCounts end = SessionCounts::Take(_app->scene());
    std::fprintf(stderr, "counts after run %d: %s\n", _runsSeen, end.ToString().c_str());
    // Needs a second run: after one there is nothing to compare, and after none the baseline was
    // never taken.
    if (_runsSeen > 1) {
        if (end == _afterFirst) std::fprintf(stderr, "counts flat\n");
        else if (end.SteadyAgainst(_afterFirst))
            std::fprintf(stderr, "counts steady: only the pools grew (%+d pooled objects)\n",
                         end.pooledObjects - _afterFirst.pooledObjects);
        else std::fprintf(stderr, "counts CHANGED outside the pools since run 1\n");
    }

    const BalanceReport report(data);
    if (!_options.reportDir.empty()) {
        report.Write(_options.reportDir);
        std::fprintf(stderr, "report: %s\n", (std::filesystem::path(_options.reportDir) / "report.md").string().c_str());
    }
    std::printf("median: %s\n", fmt::format("{:g}", report.Median()).c_str());
    std::fflush(stdout);
    // Tested last, so a stuck session still leaves its report and median; with 12 runs completed
    // the message names run 13.
    if (_stuck) {
        std::fprintf(stderr,
                     "quorvane: the bot is stuck: nothing happened for %g s of game time in run %d (runner %s, %s)\n",
                     StuckAfter, _runsSeen + 1, _player->Observer().RunnerShown() ? "shown" : "hidden",
                     _recorder->InRun() ? "in a run" : "between runs");
        return 6;
    }
    return 0;
}

int BotSession::Run() {
    try {
        // Assigned right to left: the folder is marked as the session's own and set in the options
        // before the app receives them.
        if (_options.dataDir.empty()) _options.dataDir = _ownDataDir = FreshDataDir();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorvane: %s\n", e.what());
        return 4;
    }
    _app = std::make_unique<GameApp>(_options);
    _app->SetAutoPlayer([this] { return Frame(); });
    const int code = _app->Run();
    // Without a single frame there is no recorder, and so nothing to report.
    if (code != 0 || !_recorder) return code;
    try {
        return Finish();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorvane: %s\n", e.what());
        return 1;
    }
}

} // namespace Quorvane::App
