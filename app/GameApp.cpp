/*
 * Runs one session from the options it was built with and turns the way it ends into a process
 * exit code. Run calls RunToTheEnd, which picks the content check, a replay, the window or the
 * headless loop; for the window and the headless loop, DesktopPlatform opens the profile's store
 * before the session boots. Both loops then step the session frame by frame and share the stop
 * tests, where _stoodStill carries one kind of ending from the loop to the code that reports it.
 * Once the loop is over, Run closes the outputs and saves pending changes, and a failure there can
 * still change a successful exit code.
 */
#include "GameApp.h"

#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <span>

#include <fmt/format.h>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "engine/analytics/JsonLinesAnalyticsService.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentError.h"
#include "engine/content/StringTable.h"
#include "engine/content/ResourcesStore.h"
#include "engine/core/StartupSteps.h"
#include "engine/core/Time.h"
#include "engine/log/PrintableText.h"
#include "engine/os/WritableFile.h"
#include "engine/analytics/AnalyticsService.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/SqliteKeyValueStore.h"
#include "engine/store/StoreError.h"
#include "engine/ui/Canvas.h"
#include "game/fx/FeedbackDirector.h"
#include "game/level/LevelContentChecker.h"
#include "game/ui/StringTableChecker.h"
#include "session/IGameView.h"
#include "platform/headless/HeadlessFrontEnd.h"
#include "platform/headless/LoggedUrlOpener.h"
#include "session/SessionProbe.h"
#include "session/SessionReplay.h"

#ifdef QUORVANE_HAS_WINDOW
#include "platform/sdl/SdlMessageBox.h"
#include "platform/sdl/WindowedFrontEnd.h"
#endif

namespace Quorvane::App {
namespace {

// A variable that is set but empty counts as unset. Taken as it is, an empty XDG_DATA_HOME would
// give the relative path "quorvane", and the profile would move with the directory the game is
// started from.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "quorvane";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "quorvane";
    // With neither variable there is no fixed place left, so the profile then does depend on the
    // starting directory.
    return std::filesystem::current_path() / "quorvane-data";
}

// The last error written, for the box a windowed game shows when it stops before play.
std::string& LastError() {
    // One string for the whole process, created at the first call. It is handed out by reference
    // so that PrintError can replace it and Run can clear it.
    static std::string last;
    return last;
}

// Messages carry names and values from content, stores and the command line: escaped, long tokens
// cut, and written whole (a NUL inside does not end them).
void PrintError(std::string_view prefix, std::string_view text) {
    const std::string line = std::string(prefix) + engine::PrintableText::Of(text, /*keepNewlines=*/true) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    // Replaces the message before it, so after several errors the box shows the last one.
    LastError() = line;
}

// Builds "file: field: message", and "file: message" when the error names no field, so that no
// empty part stands between two colons.
std::string ContentErrorText(const engine::ContentError& e) {
    std::string text = e.file();
    if (!e.field().empty()) text += ": " + e.field();
    return text + ": " + e.message();
}

// Copies only what the session itself acts on. The data folder and the bounds (frames, seconds,
// realSeconds) stay with GameApp, which makes the platform and stops the loops.
Session::SessionOptions ToSession(const AppOptions& o) {
    Session::SessionOptions s;
    s.seed = o.seed;
    s.fps = o.fps;
    s.scriptPath = o.scriptPath;
    s.tracePath = o.tracePath;
    s.contentDir = o.contentDir;
    s.adsSettings = o.adsSettings;
    s.adsCloseByThemselves = o.headless;
    s.timeServers = o.timeServers;
    s.offline = o.offline;
    // The system's language is asked for only when the option is empty, so --lang wins over the
    // environment.
    s.language = o.language.empty() ? engine::StringTable::SystemLanguage() : o.language;
    s.mouseAndKeys = !o.headless;
    return s;
}

#ifdef QUORVANE_HAS_WINDOW
// The session's frames in the desktop window.
class WindowView final : public Session::IGameView {
public:
    explicit WindowView(platform::WindowedFrontEnd& frontEnd) : _frontEnd(frontEnd) {}
    void Draw(const engine::Scene& scene, const std::function<void(engine::ICanvas2D&)>& overlay) override {
        _frontEnd.DrawFrame(scene, overlay);
    }

private:
    // A reference, not owned: the front end has to outlive this view, which is why RunWindowed
    // declares it first.
    platform::WindowedFrontEnd& _frontEnd;
};
#endif

} // namespace

// ToSession reads the member _options, because the parameter has been moved from by then. This
// relies on _options being declared before _session in the class; swapping the two would read
// options that are not built yet.
GameApp::GameApp(AppOptions options) : _options(std::move(options)), _session(ToSession(_options)) {}

GameApp::~GameApp() = default;

// Gathers what the session needs from the desktop. The view is a plain pointer that stays the
// caller's; Boot and BootShowcase pass null because they open no window.
Session::SessionPlatform GameApp::DesktopPlatform(Session::IGameView* view) {
    std::filesystem::path dataDir = _options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(_options.dataDir);
    Session::SessionPlatform platform;
    // Remembered for ChangesSaved, which names this folder when changes cannot be stored.
    _dataDir = dataDir;
    platform.store = engine::SqliteKeyValueStore::OpenInDirectory(dataDir);
    platform.view = view;
    // The showcase gets the store and the view only, so it writes no analytics log.
    if (_options.showcase) return platform;
    platform.analytics = std::make_unique<engine::JsonLinesAnalyticsService>(dataDir);
    if (_options.headless) platform.urlOpener = std::make_unique<platform::LoggedUrlOpener>();
    return platform;
}

void GameApp::Boot() {
    _session.Boot(DesktopPlatform(nullptr));
    ShowSky();
}

// Called after the boot, headless and windowed alike. It does nothing without --sky-of-storey or
// when feedback() is null.
void GameApp::ShowSky() {
    if (_options.skyOfStorey && feedback()) feedback()->ShowSkyOf(*_options.skyOfStorey);
}

void GameApp::BootShowcase() { _session.BootShowcase(DesktopPlatform(nullptr)); }

// StoodStillTooLong comes last because it changes its own counters when asked. The tests before it
// only compare, and once one of them answers true the run is ending and the counters no longer
// matter.
bool GameApp::ShouldStop(long long framesRun) {
    if (_options.frames && framesRun >= *_options.frames) return true;
    return ReachedGameSeconds() || ReachedSessionSeconds() || StoodStillTooLong();
}

// The clock is a sum of frame steps and can land a hair under the bound: 600 steps of 1/60 s may
// come to slightly less than 10. Without the 1e-9 such a run would play one frame more. An unset
// bound is never reached.
bool GameApp::ReachedGameSeconds() const { return _options.seconds && engine::Time::time >= *_options.seconds - 1e-9; }

bool GameApp::ReachedSessionSeconds() const {
    return _options.realSeconds && engine::Time::realtimeSinceStartup >= *_options.realSeconds - 1e-9;
}

// Adds up the session time that passes while game time keeps the same value and no script line is
// left. It measures from its own previous call, so it has to be asked once a frame to count
// correctly.
bool GameApp::StoodStillTooLong() {
    // A frame count always ends, the bot has its own watch, and a person at the window may keep
    // the settings open as long as they like unless a game-time bound was asked for.
    if (_options.frames || _session.HasAutoPlayer() || (!_options.headless && !_options.seconds)) return false;
    // The first step is measured from 0 and could be long, but it is dropped: _stillGameTime
    // starts at -1, which differs from the game's time, so the first call goes into the reset
    // below.
    const double now = engine::Time::realtimeSinceStartup;
    const double step = now - _stillSince;
    _stillSince = now;
    // Any movement of game time, or a script line still to come, starts the count again from zero.
    // Only an unbroken stand counts.
    if (engine::Time::time != _stillGameTime || !_session.ScriptFinished()) {
        _stillGameTime = engine::Time::time;
        _stillFor = 0;
        return false;
    }
    // Behind an advertisement or in the background the app waits for something that comes (the
    // advertisement's end, the window shown again); with its settings open it waits for a press.
    if (!_session.Paused()) _stillFor += step;
    // With steps of 1/60 s this takes about 3600 still frames. The member keeps the answer after
    // the loop has ended, so that RunWindowed and RunToTheEnd can tell this ending from a reached
    // bound.
    _stoodStill = _stillFor >= StandStillSeconds;
    return _stoodStill;
}

// The part about --seconds is added only when that bound was given, since otherwise there is no
// game time to have fallen short of.
int GameApp::EndStoodStill() {
    std::string bound;
    if (_options.seconds) bound = fmt::format(", short of its --seconds {:g}", *_options.seconds);
    PrintError("quorvane: ", fmt::format("game time has stood still at {:.6g} s for {:g} s of the session's clock (are the settings "
                                         "open?) with no script line left to move it on: the session ends{}",
                                         engine::Time::time, StandStillSeconds, bound));
    return 6;
}

// Plays the booted session with fixed steps of the session's normal frame length, asking after the
// frames run so far whether to go on.
void GameApp::RunHeadlessFrames() {
    // Without a limit a headless run would never end: stop after the script, or after 10 s.
    const bool unlimited = !_options.frames && !_options.seconds && !_options.realSeconds && !_session.HasAutoPlayer();
    platform::HeadlessFrontEnd(_session.NormalFrameSeconds())
        .RunFrames([this](double seconds) { _session.Frame(seconds); },
                   [this, unlimited](long long framesRun) {
                       if (ShouldStop(framesRun) || _session.AutoPlayerDone()) return true;
                       // The 10 s are counted in frames: at the default 60 fps, 600 of them. Both
                       // conditions must hold, so a script that ends after 2 s still gets its 600
                       // frames, and one that needs 30 s is played to its end.
                       return unlimited && framesRun >= static_cast<long long>(10 * _options.fps) && _session.ScriptFinished();
                   });
}

// Checks the content without booting a session, so no profile is opened. The content root and the
// registered types have to be in place before the checkers run, since those read the folder
// through ResourcesStore.
int GameApp::CheckContent() {
    if (!_options.contentDir.empty()) engine::ResourcesStore::SetContentRoot(_options.contentDir);
    auto& registry = engine::ComponentRegistry::Instance();
    Session::RegisterAllTypes(registry);
    engine::ResourcesStore::SetRegistry(registry);
    auto problems = GameCore::LevelContentChecker::CheckFolder();
    // The text problems join the level problems in one list, so a single run reports both kinds.
    // Exit code 3 is also what a ContentError gives.
    for (auto& problem : UI::StringTableChecker::Check(engine::ResourcesStore::ContentRoot())) problems.push_back(std::move(problem));
    if (problems.empty()) {
        std::printf("content ok: %s\n", engine::ResourcesStore::ContentRoot().string().c_str());
        return 0;
    }
    PrintError("", GameCore::LevelContentChecker::Describe(problems));
    return 3;
}

// Takes the session as a parameter instead of using _session, because a replay calls it with the
// session it ran itself. Answers 0 for a saved picture, 1 when saving failed and 5 when no
// renderer could be opened.
int GameApp::SaveHeadlessScreenshot(Session::GameSession& session) {
#ifdef QUORVANE_HAS_WINDOW
    platform::WindowOptions window;
    window.offscreen = true;
    window.audio = false;
    window.vsync = false;
    window.gles = _options.gles;
    window.screenshotPath = _options.screenshotPath;
    window.contentDirectory = engine::ResourcesStore::ContentRoot().string();
    // The picture gets the size the canvas already has, so the interface is drawn at the size it
    // was laid out for.
    const engine::Vector2 screen = engine::Canvas::ScreenSize();
    window.width = static_cast<int>(screen.x);
    window.height = static_cast<int>(screen.y);
    // Holds the session by reference; the front end that calls it is a local here and is gone
    // before the session is.
    window.paintOverlay = [&session](engine::ICanvas2D& canvas) { session.PaintOverlay(canvas); };
    platform::WindowedFrontEnd frontEnd;
    std::string error;
    if (!frontEnd.Open(window, error)) {
        std::fprintf(stderr, "quorvane: no screenshot: %s\n", error.c_str());
        return 5;
    }
    return frontEnd.SaveFrame(session.scene()) ? 0 : 1;
#else
    (void)session;
    std::fprintf(stderr, "quorvane: this build has no renderer; --screenshot needs the windowed build\n");
    return 5;
#endif
}

int GameApp::RunWindowed() {
#ifdef QUORVANE_HAS_WINDOW
    platform::WindowOptions window;
    window.gles = _options.gles;
    window.fullscreen = _options.fullscreen;
    window.screenshotPath = _options.screenshotPath;
    // --seconds counts game time, which the window does not keep: the game says when it is over.
    if (_options.seconds || _options.realSeconds)
        window.stopWhen = [this] { return ReachedGameSeconds() || ReachedSessionSeconds() || StoodStillTooLong(); };
    // The window counts frames itself, so the stop test above, unlike ShouldStop, does not look at
    // them.
    if (_options.frames) window.frames = *_options.frames;
    window.contentDirectory = engine::ResourcesStore::ContentRoot().string();
    // Beside the profile, so that a player's folder (or a test's) holds all the game keeps.
    window.cacheDirectory = ((_options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(_options.dataDir)) / "cache").string();
    window.framePresented = _framePresented;
    // The window opens before the scene is built, so that sounds played on creation are heard
    // and a missing display is reported before any work.
    platform::WindowedFrontEnd frontEnd;
    std::string error;
    if (!frontEnd.Open(window, error)) {
        PrintError("quorvane: ", error);
        return 5;
    }
    // The platform carries only a pointer to this view, so it has to stay in scope while the
    // frames below are run.
    WindowView view(frontEnd);
    if (_options.showcase) _session.BootShowcase(DesktopPlatform(&view));
    else _session.Boot(DesktopPlatform(&view));
    ShowSky();
    engine::StartupSteps::Mark("store opened, scene built");
    const int code = frontEnd.RunFrames([this](double seconds, bool inBackground) {
        // Told before the frame is stepped, so that the frame acts on the present state and not on
        // the one before.
        _session.SetInBackground(inBackground);
        _session.Frame(_options.fixedFrameSeconds.value_or(seconds));
        if (!_options.probePath.empty()) WriteProbe();
    });
    // Code 6 replaces only a normal end; a failure the window reports keeps its own code.
    return code == 0 && _stoodStill ? EndStoodStill() : code;
#else
    std::fprintf(stderr, "quorvane: this build has no window; run with --headless\n");
    return 5;
#endif
}

// The counter is tested before it grows, so the very first frame writes, then the eleventh, the
// twenty-first and so on.
void GameApp::WriteProbe() {
    // Every tenth frame is soon enough for a test that waits for a button, and the file changes only
    // when what it tells does.
    if (_probeFrames++ % 10 != 0) return;
    nlohmann::json objects = nlohmann::json::object();
    const Session::SessionProbe probe(_session);
    // An object that cannot be pressed now is left out, so a reader takes a name's absence as "not
    // yet". With one object found the text looks like {"Play":[10,20,100,40]}: x, y, width,
    // height; with none it is {}.
    for (const std::string& name : _options.probeObjects)
        if (const auto rect = probe.ObjectRect(name, true)) objects[name] = {rect->x, rect->y, rect->width, rect->height};
    std::string text = objects.dump() + "\n";
    if (text == _probeWritten) return;
    // Whole or not at all: the test reads it while the game plays.
    const std::filesystem::path target(_options.probePath);
    // Written beside the target, in the same folder, so that the rename stays within one file
    // system and swaps the file in one step.
    const std::filesystem::path partial = target.string() + ".partial";
    std::string problem;
    std::FILE* out = engine::WritableFile::OpenStream(partial, false, engine::WritableFile::Policy::NamedByPlayer, problem);
    if (!out) {
        std::fprintf(stderr, "quorvane: --probe: %s\n", problem.c_str());
        // An empty path stops RunWindowed from calling this again, so the message comes once and
        // not every tenth frame.
        _options.probePath.clear();
        return;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    std::error_code ec;
    // fclose writes out what is still buffered, so its result counts as much as fwrite's. It
    // stands first in the condition so that the stream is closed even after a short write.
    if (std::fclose(out) == 0 && written) std::filesystem::rename(partial, target, ec);
    if (!ec) _probeWritten = std::move(text);
}

int GameApp::Replay() {
    // The file holds the session's settings and every action; what would change them is refused
    // rather than quietly ignored.
    std::vector<std::string> taken;
    // Every option in this list is collected before anything is printed, so one message names them
    // together: with --seed and --offline it reads "--seed, --offline cannot go with it".
    if (_options.seed) taken.emplace_back("--seed");
    if (!_options.scriptPath.empty()) taken.emplace_back("--script");
    if (_options.seconds) taken.emplace_back("--seconds");
    if (_options.realSeconds) taken.emplace_back("--real-seconds");
    if (!_options.adsSettings.empty()) taken.emplace_back("--ads");
    if (!_options.timeServers.empty()) taken.emplace_back("--time-server");
    if (_options.offline) taken.emplace_back("--offline");
    if (_options.showcase) taken.emplace_back("--showcase");
    if (!taken.empty()) {
        PrintError("quorvane: ", fmt::format("--replay plays the recorded session's settings and actions; {} cannot go with it "
                                             "(--frames, --screenshot, --trace and --content can)",
                                             fmt::join(taken, ", ")));
        return 2;
    }
    // Only the trace and the content folder are carried over; the other fields keep their
    // defaults.
    Session::SessionOptions overrides;
    overrides.tracePath = _options.tracePath;
    overrides.contentDir = _options.contentDir;
    Session::SessionReplay::Ending ending;
    ending.frames = _options.frames;
    if (!_options.screenshotPath.empty())
        ending.atEnd = [this](Session::GameSession& session) { return SaveHeadlessScreenshot(session); };
    return Session::SessionReplay::Run(_options.replayPath, overrides, ending);
}

int GameApp::Run() {
    // A second Run in the same process must not show the first one's message.
    LastError().clear();
    const int code = RunToTheEnd();
    // The outputs are examined only after a successful run, because a failed one keeps its own
    // code whatever they answer.
    const bool written = code != 0 || OutputsWritten();
    // Tried after a failed run too: the player's changes are worth keeping even when the session
    // ended in an error.
    const bool saved = ChangesSaved();
#ifdef QUORVANE_HAS_WINDOW
    // Started from the desktop's menu, a player has no terminal to read stderr on.
    const bool window = !_options.headless && !_options.checkContent && _options.replayPath.empty();
    if (code != 0 && window && !LastError().empty()) platform::SdlMessageBox::ShowError("Quorvane cannot start", LastError());
#endif
    // 4 takes the place of 0 only, so the first cause of a failure is what the caller sees.
    return code == 0 && !(written && saved) ? 4 : code;
}

namespace {

std::string DescribeWrites(std::span<const engine::StoreWrite> writes) {
    // Keeps the message readable: of 15 writes, 12 are named and "and 3 more" follows.
    constexpr std::size_t kNamed = 12;
    std::string text;
    for (std::size_t i = 0; i < writes.size() && i < kNamed; ++i) {
        const engine::StoreWrite& write = writes[i];
        if (!text.empty()) text += ", ";
        switch (write.kind) {
            case engine::StoreWrite::Kind::Int: text += fmt::format("{} = {}", write.key, write.intValue); break;
            // Only the length of a text value is told, since it may be long; numbers are printed
            // in full.
            case engine::StoreWrite::Kind::String: text += fmt::format("{} ({} bytes)", write.key, write.stringValue.size()); break;
            case engine::StoreWrite::Kind::Delete: text += fmt::format("{} removed", write.key); break;
            case engine::StoreWrite::Kind::DeleteAll: text += "every key removed"; break;
        }
    }
    if (writes.size() > kNamed) text += fmt::format(" and {} more", writes.size() - kNamed);
    return text;
}

} // namespace

// Must run before the process ends, because writes still pending then are lost. Nothing installed
// or nothing pending counts as saved.
bool GameApp::ChangesSaved() {
    using engine::PlayerPrefs;
    if (!PlayerPrefs::IsInstalled() || PlayerPrefs::PendingWriteCount() == 0) return true;
    // The folder is unknown when DesktopPlatform was never called, so the text falls back to a
    // general name.
    const std::string where = _dataDir.empty() ? std::string("the profile store") : "the profile store in " + _dataDir.string();
    bool waited = false;
    // The callback announces the wait, 5 s with the present constant, and sets `waited`, so that
    // the good news below is printed only to someone who was told to wait.
    const bool saved = PlayerPrefs::SaveBeforeExit(std::chrono::milliseconds(ExitLockWaitMs), [&] {
        waited = true;
        PrintError("quorvane: ",
                   fmt::format("{} change(s) wait to be saved, but another program holds the lock of {}; waiting up to {} s for it",
                               PlayerPrefs::PendingWriteCount(), where, ExitLockWaitMs / 1000));
    });
    if (saved) {
        if (waited) PrintError("quorvane: ", "the lock went; every change is saved");
        return true;
    }
    // The three reasons ask different things of the player: free some space, close the other
    // program, or look at the store itself.
    const bool full = PlayerPrefs::SaveProblem() == engine::StoreFailure::DiskFull;
    PrintError("quorvane: data error: ",
               fmt::format("{} change(s) were not saved, {}: {}", PlayerPrefs::PendingWriteCount(),
                           full ? "the disk holding " + where + " is full (free some space there)"
                                : PlayerPrefs::SaveProblem() == engine::StoreFailure::Locked
                                      ? "another program still holds the lock of " + where
                                      : where + " refused them",
                           DescribeWrites(PlayerPrefs::PendingWrites())));
    return false;
}

// A failure is noted and the next output is still closed, so one broken file neither hides nor
// prevents the others. An empty problem text means success.
bool GameApp::OutputsWritten() {
    bool written = true;
    if (const std::string problem = _session.CloseTrace(); !problem.empty()) {
        PrintError("quorvane: ", problem);
        written = false;
    }
    if (const std::string problem = _session.CloseRecording(); !problem.empty()) {
        PrintError("quorvane: ", problem);
        written = false;
    }
    // The installed service may be of another kind, which has no file to finish; the cast then
    // gives null. WritePending comes before Problem is read, so that a failure of this last write
    // is included.
    if (engine::AnalyticsService::IsInstalled())
        if (auto* log = dynamic_cast<engine::JsonLinesAnalyticsService*>(&engine::AnalyticsService::Get()))
            if (log->WritePending(); !log->Problem().empty()) {
                const std::string problem = log->Problem();
                PrintError("quorvane: analytics: ", problem);
                written = false;
            }
    return written;
}

// Exit codes: 0 done, 1 any other error or an unsaved picture, 2 refused options, script or
// replay, 3 content, 4 stored data, 5 no window or renderer, 6 game time stood still. The handlers
// are tried from top to bottom, so std::exception has to stay last or it would take the errors
// that have codes of their own.
int GameApp::RunToTheEnd() {
    try {
        if (_options.checkContent) return CheckContent();
        if (!_options.replayPath.empty()) return Replay();
        // Set up before either kind of boot, and after the two branches above, which do not play
        // _session at all.
        if (!_options.recordPath.empty()) _session.RecordTo(_options.recordPath);
        if (!_options.headless) return RunWindowed();
        if (_options.showcase) BootShowcase();
        else Boot();
        RunHeadlessFrames();
        if (!_options.screenshotPath.empty()) return SaveHeadlessScreenshot(_session);
        if (_stoodStill) return EndStoodStill();
    } catch (const engine::ContentError& e) {
        PrintError("quorvane: content error: ", ContentErrorText(e));
        return 3;
    } catch (const engine::StoreError& e) {
        PrintError("quorvane: data error: ", e.what());
        return 4;
    } catch (const engine::InputScriptError& e) {
        PrintError("quorvane: script error: ", e.what());
        return 2;
    } catch (const Session::ReplayError& e) {
        PrintError("quorvane: replay error: ", e.what());
        return 2;
    } catch (const std::invalid_argument& e) {
        PrintError("quorvane: ", e.what());
        return 2;
    } catch (const std::exception& e) {
        PrintError("quorvane: error: ", e.what());
        return 1;
    }
    return 0;
}

} // namespace Quorvane::App
