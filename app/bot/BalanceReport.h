#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "bot/BalanceData.h"

namespace Quorvane::App {

// The balance report of a bot session, written into a folder:
//   report.md     the goals and whether they hold; the score distribution; storeys reached, passed
//                 and deaths per pattern; deaths by cause; coins earned per run
//   scores.svg    the score distribution as a bar chart, with its median
//   patterns.svg  reached, passed and deaths per pattern
//   runs.csv, deaths.csv  the raw rows
class BalanceReport {
public:
    // The goals the shipped content is held to.
    static constexpr double MedianGoal = 30;
    static constexpr double MedianCeiling = 90;  // above it the tower is too easy to hold a player
    static constexpr long long PatternWindow = 1000;  // every pattern passed within this many storeys
    // From a floor cannon's shot to its ball reaching the runner, at the least: time to see it and jump.
    static constexpr double FloorShotWarning = 0.6;

    explicit BalanceReport(const BalanceData& data);

    double Median() const;
    // Patterns not passed within the first PatternWindow storeys of the session.
    std::vector<std::string> PatternsNotPassed() const;
    // Hazard patterns on which the bot never died: a hazard that never kills is scenery.
    std::vector<std::string> HazardsWithoutDeaths() const;
    // The shortest time from a shot to a death by a ball rolling along the floor; -1 with none.
    double ShortestFloorShot() const;
    bool GoalsHold() const;

    std::string Markdown() const;
    std::string ScoresSvg() const;
    std::string PatternsSvg() const;
    std::string RunsCsv() const;
    std::string DeathsCsv() const;

    // Writes every file; throws std::runtime_error naming what could not be written.
    void Write(const std::filesystem::path& folder) const;

private:
    const BalanceData& _data;
};

} // namespace Quorvane::App
