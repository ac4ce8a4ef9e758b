/*
 * Parses the command line into one AppOptions, hands it to either the bot session or the game, and
 * returns the result of Run as the exit code. The options write straight into the fields, so a
 * field keeps its default when its option is absent. Checks and the needs/excludes rules run
 * inside cli.parse, before either session is built.
 */
#include <cstdio>

#include <CLI/CLI.hpp>

#include "AppOptions.h"
#include "GameApp.h"
#include "OptionChecks.h"
#include "bot/BotSession.h"

int main(int argc, char** argv) {
    Quorvane::App::AppOptions options;
    CLI::App cli{"Quorvane: a one-tap endless-climbing arcade game"};
    // The version is joined to the text as adjacent literals, so QUORVANE_VERSION must expand to a
    // string literal.
    cli.set_version_flag("--version", "quorvane " QUORVANE_VERSION, "Print the version and exit");
    cli.add_flag("--headless", options.headless, "No window, no audio device: fixed frames as fast as possible");
    cli.add_option("--seed", options.seed, "Seed of the global random generator (default: from the clock)");
    using Quorvane::App::OptionChecks;
    // A day of game time, or a day of frames at the highest rate, is as long as any run we make.
    cli.add_option("--frames", options.frames, "Stop after N frames")->check(OptionChecks::NumberWithin(0, 86400e3));
    cli.add_option("--seconds", options.seconds, "Stop after S seconds of game time")->check(OptionChecks::NumberWithin(0, 86400));
    cli.add_option("--real-seconds", options.realSeconds, "Stop after S seconds of the session's clock (the one script lines run on)")
        ->check(OptionChecks::NumberWithin(0, 86400));
    // The upper bound also sets the --frames limit: 86400 s at 1000 frames a second is 86400e3.
    // Change the two together.
    cli.add_option("--fps", options.fps, "Frame rate of the headless clock")->check(OptionChecks::NumberWithin(1, 1000));
    cli.add_option("--script", options.scriptPath, "Input script, one action a line")->check(OptionChecks::RegularFile());
    cli.add_option("--trace", options.tracePath, "Write the trace (JSON Lines) to FILE");
    cli.add_option("--data-dir", options.dataDir, "Where the profile store and the analytics log live");
    // A folder that does not exist is turned down while parsing, whereas --data-dir takes its path
    // unchecked.
    cli.add_option("--content", options.contentDir, "Content folder")->check(CLI::ExistingDirectory);
    cli.add_option("--screenshot", options.screenshotPath, "Write the last frame as PNG");
    cli.add_flag("--fullscreen", options.fullscreen, "Open the window full screen (F11 or Alt+Enter switches)");
    cli.add_flag("--gles", options.gles, "Draw through an OpenGL ES 3 context (the phone's and browser's shaders)");
    cli.add_flag("--check-content", options.checkContent, "Check the content and exit");
    cli.add_option("--sky-of-storey", options.skyOfStorey, "Draw the tower in the sky of that storey, whatever the score")
        ->check(OptionChecks::NumberWithin(0, 1e6));
    // For the windowed tests: hidden, as a player has no use for them.
    auto* probe =
        cli.add_option("--probe", options.probePath, "Write where the --probe-object objects are, in window pixels, as JSON")
            ->group("");
    // Giving this without --probe is a parse error; --probe alone is accepted.
    cli.add_option("--probe-object", options.probeObjects, "An interface object --probe tells about")->needs(probe)->group("");
    cli.add_flag("--showcase", options.showcase, "Show the tower and your character under a camera you swing with the pointer");
    cli.add_option("--ads", options.adsSettings, "Local ad network behaviour, e.g. fill=1,latency=0.5");
    // One value per occurrence: without allow_extra_args(false) a list option would also swallow
    // the plain arguments that follow it.
    auto* timeServers = cli.add_option("--time-server", options.timeServers, "Server for the clock check (repeatable); replaces the authored list")
                            ->allow_extra_args(false);
    cli.add_flag("--offline", options.offline, "No clock servers at all: play offline")->excludes(timeServers);
    cli.add_option("--lang", options.language, "Language of the texts, e.g. de (default: the system's; English when there is no table)");
    // The pointer is kept because --runs and --report name this flag in needs(), so it has to be
    // declared before them.
    auto* bot = cli.add_flag("--bot", options.bot, "Let the bot play (headless only), see --runs and --report");
    cli.add_option("--runs", options.runs, "Runs the bot plays (default 100)")->check(OptionChecks::NumberWithin(1, 1e6))->needs(bot);
    cli.add_option("--report", options.reportDir, "Folder for the bot's balance report")->needs(bot);
    // Kept for --replay below, which excludes it: a session is either recorded or played back.
    auto* record = cli.add_option("--record", options.recordPath, "Write a replay of this session to FILE (docs/replay-format.md)");
    cli.add_option("--replay", options.replayPath, "Play a replay FILE headless (with --trace: the recorded session's trace)")
        ->check(OptionChecks::RegularFile())
        ->excludes(record)
        ->excludes(bot);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also reports --help and --version by throwing, so this path serves them as well as
        // real errors.
        return OptionChecks::Exit(cli, e);
    }

    // Checked by hand after parsing; a bot run without --headless ends with code 2 before any
    // session exists.
    if (options.bot) {
        if (!options.headless) {
            std::fprintf(stderr, "quorvane: --bot plays headless only; add --headless\n");
            return 2;
        }
        return Quorvane::App::BotSession(options).Run();
    }
    Quorvane::App::GameApp app(options);
    return app.Run();
}
