#include <cstdio>

#include <CLI/CLI.hpp>

#include "app/AppOptions.h"
#include "app/GameApp.h"

int main(int argc, char** argv) {
    Quorvane::App::AppOptions options;
    CLI::App cli{"Quorvane: a one-tap endless-climbing arcade game"};
    cli.add_flag("--headless", options.headless, "No window, no audio device: fixed frames as fast as possible");
    cli.add_option("--seed", options.seed, "Seed of the global random generator (default: from the clock)");
    cli.add_option("--frames", options.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--seconds", options.seconds, "Stop after S seconds of game time")->check(CLI::NonNegativeNumber);
    cli.add_option("--fps", options.fps, "Frame rate of the headless clock")->check(CLI::Range(1.0, 1000.0));
    cli.add_option("--script", options.scriptPath, "Input script, one action a line")->check(CLI::ExistingFile);
    cli.add_option("--trace", options.tracePath, "Write the trace (JSON Lines) to FILE");
    cli.add_option("--data-dir", options.dataDir, "Where the profile store and the analytics log live");
    cli.add_option("--content", options.contentDir, "Content folder")->check(CLI::ExistingDirectory);
    cli.add_option("--screenshot", options.screenshotPath, "Write the last frame as PNG");
    cli.add_flag("--check-content", options.checkContent, "Check the content and exit");
    cli.add_option("--ads", options.adsSettings, "Local ad network behaviour, e.g. fill=1,latency=0.5");
    auto* timeServers = cli.add_option("--time-server", options.timeServers, "Server for the clock check (repeatable); replaces the authored list")
                            ->allow_extra_args(false);
    cli.add_flag("--offline", options.offline, "No clock servers at all: play offline")->excludes(timeServers);
    CLI11_PARSE(cli, argc, argv);

    Quorvane::App::GameApp app(options);
    return app.Run();
}
