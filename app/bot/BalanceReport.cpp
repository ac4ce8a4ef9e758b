/*
 * Turns the recorded runs, deaths and pattern counts of a bot session into a balance report: a
 * Markdown page, two SVG charts and two CSV tables. Small queries work out the median, the
 * patterns not passed in time, the hazards without deaths and the shortest floor shot. GoalsHold
 * joins them into one answer, while Markdown shows each beside its limit. Write renders the five
 * texts from the same data and puts them into one folder. The methods are const and keep no
 * results, so a query is worked out again at each call.
 */
#include "bot/BalanceReport.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <numeric>
#include <stdexcept>

#include <fmt/format.h>

namespace Quorvane::App {
namespace {

// Takes a copy, because sorting would disturb the caller's order. An even count gives the mean of
// the two middle values: 3, 9, 4, 8 sorts to 3, 4, 8, 9 and gives 6. No values give 0.
double MedianOf(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Makes a name fit for SVG text. It goes through the input once, character by character, so the
// ampersands it writes itself are not escaped again.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Quotes a field only when a comma, a quote or a line break would split it, and doubles the quotes
// inside: a,"b" becomes "a,""b""".
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// All four stay 0 when there are no values, so a report without runs still prints numbers.
struct Summary {
    double min = 0, median = 0, mean = 0, max = 0;
};

Summary Summarise(const std::vector<double>& values) {
    Summary s;
    if (values.empty()) return s;
    s.min = *std::min_element(values.begin(), values.end());
    s.max = *std::max_element(values.begin(), values.end());
    // The 0.0 makes the sum a double; starting from an integer 0 would cut off the fraction at
    // each addition.
    s.mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
    s.median = MedianOf(values);
    return s;
}

// A pleasant step for an axis that must reach `top` in about `ticks` steps.
double NiceStep(double top, int ticks) {
    // At least 1 is divided, so the logarithm below never gets zero when nothing was counted.
    const double raw = std::max(top, 1.0) / ticks;
    // The power of ten at or below the raw step. For a top of 138 in 20 steps the raw step is 6.9
    // and the magnitude 1; of 1, 2, 5 and 10 the first that is large enough is 10.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (raw <= f * magnitude) return f * magnitude;
    return 10 * magnitude;
}

} // namespace

BalanceReport::BalanceReport(const BalanceData& data) : _data(data) {}

double BalanceReport::Median() const {
    std::vector<double> scores;
    for (const auto& run : _data.runs) scores.push_back(run.storeys);
    return MedianOf(scores);
}

// Names the patterns that were passed too late or not at all, in the level set's order. A pattern
// without an entry is treated like one never passed, both having 0 as their first storey.
std::vector<std::string> BalanceReport::PatternsNotPassed() const {
    std::vector<std::string> missing;
    for (const std::string& name : _data.patternOrder) {
        auto it = _data.patterns.find(name);
        const long long at = it == _data.patterns.end() ? 0 : it->second.firstPassedAt;
        // Zero has to be tested by itself, since as a plain number it would look like a very early
        // pass. A pass exactly at PatternWindow is still in time.
        if (at == 0 || at > PatternWindow) missing.push_back(name);
    }
    return missing;
}

// A hazard pattern without an entry was never reached, and counts as harmless just like one
// reached without a death.
std::vector<std::string> BalanceReport::HazardsWithoutDeaths() const {
    std::vector<std::string> harmless;
    for (const std::string& name : _data.hazardPatterns) {
        auto it = _data.patterns.find(name);
        if (it == _data.patterns.end() || it->second.deaths == 0) harmless.push_back(name);
    }
    return harmless;
}

// Answers -1 when no death by a floor ball has a known flight time. Deaths whose own time is -1
// are passed over, or they would always be the shortest.
double BalanceReport::ShortestFloorShot() const {
    double shortest = -1;
    for (const auto& d : _data.deaths)
        if (d.floorBall && d.sinceShot >= 0 && (shortest < 0 || d.sinceShot < shortest)) shortest = d.sinceShot;
    return shortest;
}

// The limits are tested again, row by row, in Markdown's goals table; a change to one has to be
// made in both, or the table and this answer disagree. Having no runs fails, and having no floor
// shot death passes.
bool BalanceReport::GoalsHold() const {
    const double median = Median();
    const double shot = ShortestFloorShot();
    return !_data.runs.empty() && median >= MedianGoal && median <= MedianCeiling &&
           _data.storeysClimbed >= PatternWindow && PatternsNotPassed().empty() && HazardsWithoutDeaths().empty() &&
           (shot < 0 || shot >= FloorShotWarning);
}

// Builds the page from top to bottom: goals, scores, patterns, causes of death, coins, then every
// run. Lines are appended in reading order, so moving a block moves its section.
std::string BalanceReport::Markdown() const {
    const auto& runs = _data.runs;
    std::vector<double> storeys, coins;
    for (const auto& run : runs) {
        storeys.push_back(run.storeys);
        coins.push_back(run.coinsEarned);
    }
    const Summary s = Summarise(storeys);
    const Summary c = Summarise(coins);
    const std::vector<std::string> missing = PatternsNotPassed();
    const double median = Median();

    std::string md;
    md += "# Balance report\n\n";
    md += fmt::format("{} bot run{}, seed {}; {} storeys climbed, {} deaths.\n\n", runs.size(),
                      runs.size() == 1 ? "" : "s", _data.seed, _data.storeysClimbed, _data.deaths.size());
    md += fmt::format("Played by the bot (`quorvane --headless --bot`): it jumps when its look at the storey says a "
                      "take-off is due, with a normal timing spread of {:g} s, continues for coins when it can pay "
                      "and otherwise returns to the start screen.\n\n",
                      _data.handSpread);
    // Relative names: Write must store the charts under exactly these names in the same folder.
    md += "![score distribution](scores.svg)\n\n![patterns](patterns.svg)\n\n";

    md += "## Goals\n\n| goal | measured | |\n|---|---|---|\n";
    md += fmt::format("| median score {:g} to {:g} storeys | {:g} | {} |\n", MedianGoal, MedianCeiling, median,
                      median >= MedianGoal && median <= MedianCeiling ? "ok" : "NOT MET");
    std::string passedText;
    // With too few storeys climbed the goal cannot be judged, so the shortfall is told instead of
    // a list of patterns that had no chance to appear.
    if (_data.storeysClimbed < PatternWindow)
        passedText = fmt::format("only {} storeys climbed", _data.storeysClimbed);
    else if (missing.empty())
        passedText = "all passed";
    else
        for (const auto& name : missing) passedText += (passedText.empty() ? "not passed: " : ", ") + name;
    md += fmt::format("| every pattern passed within the first {} storeys | {} | {} |\n", PatternWindow, passedText,
                      _data.storeysClimbed >= PatternWindow && missing.empty() ? "ok" : "NOT MET");
    const std::vector<std::string> harmless = HazardsWithoutDeaths();
    // The text starts empty only when there are names to list; the empty text also tells the loop
    // that it is at the first name and has to put the heading before it.
    std::string deathsText = harmless.empty() ? "all did" : "";
    for (const auto& name : harmless) deathsText += (deathsText.empty() ? "no deaths: " : ", ") + name;
    md += fmt::format("| every hazard pattern shows deaths | {} | {} |\n", deathsText, harmless.empty() ? "ok" : "NOT MET");
    const double shot = ShortestFloorShot();
    md += fmt::format("| at least {:g} s from a floor cannon's shot to a death by its ball | {} | {} |\n\n", FloorShotWarning,
                      shot < 0 ? std::string("no such death") : fmt::format("{:.2f} s", shot),
                      shot < 0 || shot >= FloorShotWarning ? "ok" : "NOT MET");

    md += "## Score distribution\n\nStoreys climbed per run, continues included.\n\n";
    md += "| runs | min | median | mean | max |\n|---|---|---|---|---|\n";
    md += fmt::format("| {} | {:g} | {:g} | {:.1f} | {:g} |\n\n", runs.size(), s.min, s.median, s.mean, s.max);
    if (!runs.empty()) {
        // Rows of ten storeys, empty ones included, so that gaps in the distribution show. The row
        // that holds the best run is the last: a best of 20 gives 0–9, 10–19 and 20–29.
        const int width = 10;
        const int top = static_cast<int>(s.max);
        md += "| storeys | runs |\n|---|---|\n";
        for (int from = 0; from <= top; from += width) {
            const auto count = std::count_if(runs.begin(), runs.end(), [&](const BalanceData::Run& r) {
                return r.storeys >= from && r.storeys < from + width;
            });
            md += fmt::format("| {}–{} | {} |\n", from, from + width - 1, count);
        }
        md += "\n";
    }

    md += "## Patterns\n\nStoreys of each pattern the runner stood on, climbed out of, and died on.\n\n";
    md += "| pattern | reached | passed | deaths | deaths per 100 reached | first passed at storey |\n";
    md += "|---|---|---|---|---|---|\n";
    // The level set's order comes first. Patterns that were met but are not in it follow by name,
    // so none with statistics is dropped.
    std::vector<std::string> order = _data.patternOrder;
    for (const auto& [name, stats] : _data.patterns)
        if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
    for (const std::string& name : order) {
        const auto it = _data.patterns.find(name);
        // A pattern never met gets a row of zeros.
        const BalanceData::Pattern p = it == _data.patterns.end() ? BalanceData::Pattern{} : it->second;
        // The rate is deaths against storeys reached: 3 deaths in 40 give 7.5. With none reached a
        // dash stands in its place, which also avoids dividing by zero.
        md += fmt::format("| {} | {} | {} | {} | {} | {} |\n", name, p.reached, p.passed, p.deaths,
                          p.reached ? fmt::format("{:.1f}", 100.0 * p.deaths / p.reached) : std::string("–"),
                          p.firstPassedAt ? std::to_string(p.firstPassedAt) : std::string("never"));
    }
    md += "\n";

    md += "## Deaths by cause\n\nWhat the runner touched, by trigger or trap kind and the module it belongs to.\n\n";
    // Ordered maps, so the same data gives the same rows in the same order and two reports can be
    // compared line by line.
    std::map<std::string, int> byKind;
    std::map<std::string, int> byCause;
    std::map<std::string, std::map<std::string, int>> byPattern;
    for (const auto& d : _data.deaths) {
        ++byKind[d.kind];
        ++byCause[d.cause];
        ++byPattern[d.pattern][d.kind];
    }
    md += "| kind | deaths |\n|---|---|\n";
    for (const auto& [kind, n] : byKind) md += fmt::format("| {} | {} |\n", kind, n);
    md += "\n| cause | deaths |\n|---|---|\n";
    for (const auto& [cause, n] : byCause) md += fmt::format("| {} | {} |\n", cause, n);
    md += "\n| pattern | causes |\n|---|---|\n";
    for (const auto& [pattern, kinds] : byPattern) {
        std::string list;
        // Gives one cell per pattern, such as "3 × HitTrigger", with further kinds after commas.
        for (const auto& [kind, n] : kinds) list += fmt::format("{}{} × {}", list.empty() ? "" : ", ", n, kind);
        md += fmt::format("| {} | {} |\n", pattern, list);
    }
    md += "\n";

    md += "## Coins\n\nCoins earned per run (coins and chests picked up, boxes broken); spent on continues.\n\n";
    md += "| min | median | mean | max | spent in all |\n|---|---|---|---|---|\n";
    int spent = 0;
    for (const auto& run : runs) spent += run.coinsSpent;
    md += fmt::format("| {:g} | {:g} | {:.1f} | {:g} | {} |\n\n", c.min, c.median, c.mean, c.max, spent);

    md += "<details><summary>Every run</summary>\n\n";
    md += "| run | storeys | deaths | continues | coins earned | coins spent | game seconds |\n";
    md += "|---|---|---|---|---|---|---|\n";
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const auto& r = runs[i];
        // Numbered from 1, as BalanceData::Death numbers its runs, so a death can be traced to its
        // row.
        md += fmt::format("| {} | {} | {} | {} | {} | {} | {:.0f} |\n", i + 1, r.storeys, r.deaths, r.continues,
                          r.coinsEarned, r.coinsSpent, r.seconds);
    }
    md += "\n</details>\n";
    return md;
}

// Draws a histogram of the scores with lines for the median and the goal. The bar width in storeys
// is chosen first; the number of bars, the scale and the positions follow from it.
std::string BalanceReport::ScoresSvg() const {
    const auto& runs = _data.runs;
    int top = 0;
    for (const auto& r : runs) top = std::max(top, r.storeys);
    // Whole storeys, at least one. A best score of 4 gives a step of 0.5, which the cast cuts to 0
    // and max raises to 1; a best of 137 gives 10.
    const int width = std::max(1, static_cast<int>(NiceStep(top + 1, 20)));
    // One more than the best run's index, so that run has a bar: 137 / 10 is 13, hence 14 bars.
    // Without the + 1 the count below would write past the end.
    const int bins = top / width + 1;
    std::vector<int> counts(static_cast<std::size_t>(bins), 0);
    for (const auto& r : runs) ++counts[static_cast<std::size_t>(r.storeys / width)];
    // At least 1, so the scale below is not zero when there are no runs and the heights can be
    // divided by it.
    const int most = std::max(1, *std::max_element(counts.begin(), counts.end()));

    const double W = 720, H = 360, left = 56, right = 20, topPad = 40, bottom = 52;
    const double plotW = W - left - right, plotH = H - topPad - bottom;
    const double barW = plotW / bins;
    const double yStep = NiceStep(most, 5);
    // Rounded up to a whole step so that the tallest bar stays inside the grid: with 7 runs in a
    // bar the step is 2 and the axis ends at 8.
    const double yTop = std::ceil(most / yStep) * yStep;

    std::string svg = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\" "
        "font-family=\"sans-serif\" font-size=\"12\">\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n",
        W, H);
    svg += fmt::format("<text x=\"{}\" y=\"22\" font-size=\"15\" font-weight=\"bold\">Storeys per run ({} runs, seed {})</text>\n",
                       left, runs.size(), _data.seed);
    // The steps are added up and may overshoot the top by a rounding error; the small margin keeps
    // the top line from being lost.
    for (double y = 0; y <= yTop + 1e-9; y += yStep) {
        // SVG counts y downwards, so values are taken off the bottom edge of the plot.
        const double py = topPad + plotH - plotH * y / yTop;
        svg += fmt::format("<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#ddd\"/>\n", left, py,
                           left + plotW, py);
        svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"end\">{:g}</text>\n", left - 6, py + 4, y);
    }
    for (int i = 0; i < bins; ++i) {
        const double h = plotH * counts[static_cast<std::size_t>(i)] / yTop;
        const double x = left + i * barW;
        // One unit is left free on each side, so neighbouring bars stay apart. The title text is
        // what a viewer shows when the pointer rests on a bar.
        svg += fmt::format("<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" fill=\"#4a90d9\">"
                           "<title>{}–{} storeys: {} runs</title></rect>\n",
                           x + 1, topPad + plotH - h, std::max(1.0, barW - 2), h, i * width, i * width + width - 1,
                           counts[static_cast<std::size_t>(i)]);
        if (bins <= 25 || i % 2 == 0)
            svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"middle\">{}</text>\n", x, topPad + plotH + 16,
                               i * width);
    }
    const double median = Median();
    // Placed by storeys, not by bar number: the plot is 644 wide, so with 14 bars of 10 a median
    // of 45 lies at 56 + 644 × 45 / 140 = 263. The median cannot exceed the best run, so this line
    // stays inside the plot.
    const double mx = left + plotW * median / (bins * width);
    svg += fmt::format("<line x1=\"{0:.1f}\" y1=\"{1:.1f}\" x2=\"{0:.1f}\" y2=\"{2:.1f}\" stroke=\"#d0392b\" stroke-width=\"2\" "
                       "stroke-dasharray=\"6 4\"/>\n<text x=\"{3:.1f}\" y=\"{4:.1f}\" fill=\"#d0392b\">median {5:g}</text>\n",
                       mx, topPad, topPad + plotH, mx + 4, topPad + 12, median);
    // The goal does not depend on the runs and can lie beyond the last bar when all of them were
    // short; the test below then leaves its line out.
    const double gx = left + plotW * MedianGoal / (bins * width);
    if (gx <= left + plotW)
        svg += fmt::format("<line x1=\"{0:.1f}\" y1=\"{1:.1f}\" x2=\"{0:.1f}\" y2=\"{2:.1f}\" stroke=\"#2e8b57\" "
                           "stroke-width=\"1.5\"/>\n<text x=\"{3:.1f}\" y=\"{4:.1f}\" fill=\"#2e8b57\">goal {5:g}</text>\n",
                           gx, topPad, topPad + plotH, gx + 4, topPad + 28, MedianGoal);
    svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"middle\">storeys climbed (bars of {})</text>\n",
                       left + plotW / 2, H - 12, width);
    svg += fmt::format("<text transform=\"translate(14 {:.1f}) rotate(-90)\" text-anchor=\"middle\">runs</text>\n",
                       topPad + plotH / 2);
    svg += "</svg>\n";
    return svg;
}

// Draws three bars per pattern, reached, passed and deaths, on one common scale so that patterns
// can be compared. The order of the names is the one Markdown's table uses.
std::string BalanceReport::PatternsSvg() const {
    std::vector<std::string> names = _data.patternOrder;
    for (const auto& [name, stats] : _data.patterns)
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    // Starts at 1 because every bar's width is divided by it.
    int most = 1;
    for (const auto& [name, p] : _data.patterns) most = std::max({most, p.reached, p.passed, p.deaths});

    const double rowH = 34, left = 150, right = 70, topPad = 56;
    // The picture grows with the list: five patterns give 56 + 5 × 34 + 40 = 266.
    const double W = 760, H = topPad + rowH * static_cast<double>(names.size()) + 40;
    const double plotW = W - left - right;
    std::string svg = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\" "
        "font-family=\"sans-serif\" font-size=\"12\">\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n",
        W, H);
    svg += fmt::format("<text x=\"10\" y=\"22\" font-size=\"15\" font-weight=\"bold\">Storeys per pattern ({} climbed)</text>\n",
                       _data.storeysClimbed);
    // Colours, labels and the values array below go by the same index, so a change of order has to
    // be made in all three.
    const char* colours[] = {"#9bbbe0", "#4a90d9", "#d0392b"};
    const char* labels[] = {"reached", "passed", "deaths"};
    for (int k = 0; k < 3; ++k)
        svg += fmt::format("<rect x=\"{}\" y=\"32\" width=\"12\" height=\"12\" fill=\"{}\"/><text x=\"{}\" y=\"42\">{}</text>\n",
                           left + k * 90, colours[k], left + k * 90 + 16, labels[k]);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto it = _data.patterns.find(names[i]);
        const BalanceData::Pattern p = it == _data.patterns.end() ? BalanceData::Pattern{} : it->second;
        const double y = topPad + rowH * static_cast<double>(i);
        svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"end\">{}</text>\n", left - 8, y + 18,
                           Escape(names[i]));
        const int values[] = {p.reached, p.passed, p.deaths};
        // The bars are 9 high and start 4, 13 and 22 below the row's top, so the last ends at 31
        // and leaves a gap within the 34 of the row.
        for (int k = 0; k < 3; ++k) {
            const double w = plotW * values[k] / most;
            // A count that is not zero gets at least one unit of width: 1 of 1000 would be 0.54
            // wide and hard to see. Zero draws no bar, only its number.
            svg += fmt::format("<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"9\" fill=\"{}\"/>\n", left,
                               y + 4 + k * 9, std::max(w, values[k] ? 1.0 : 0.0), colours[k]);
            svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"9\">{}</text>\n", left + w + 4,
                               y + 12 + k * 9, values[k]);
        }
    }
    svg += "</svg>\n";
    return svg;
}

// One line per run under a fixed heading; the columns hold numbers only, so nothing needs quoting.
std::string BalanceReport::RunsCsv() const {
    std::string csv = "run,storeys,deaths,continues,coins_earned,coins_spent,game_seconds\n";
    for (std::size_t i = 0; i < _data.runs.size(); ++i) {
        const auto& r = _data.runs[i];
        csv += fmt::format("{},{},{},{},{},{},{:.2f}\n", i + 1, r.storeys, r.deaths, r.continues, r.coinsEarned,
                           r.coinsSpent, r.seconds);
    }
    return csv;
}

// The three names go through CsvField because they come from content and may hold a comma;
// `continued` is written as 1 or 0.
std::string BalanceReport::DeathsCsv() const {
    std::string csv = "run,storey,pattern,kind,cause,continued\n";
    for (const auto& d : _data.deaths)
        csv += fmt::format("{},{},{},{},{},{}\n", d.run, d.storey, CsvField(d.pattern), CsvField(d.kind),
                           CsvField(d.cause), d.continued ? 1 : 0);
    return csv;
}

// Replaces the files of an earlier report in the same folder. Failing to create the folder throws,
// with the system's reason in the text.
void BalanceReport::Write(const std::filesystem::path& folder) const {
    std::error_code ec;
    // Creates parent folders as well; a folder that already exists is no error.
    std::filesystem::create_directories(folder, ec);
    if (ec) throw std::runtime_error(fmt::format("cannot create the report folder {}: {}", folder.string(), ec.message()));
    auto write = [&folder](const char* name, const std::string& text) {
        const std::filesystem::path path = folder / name;
        // Binary, so line ends are stored as the single \n the texts contain on every platform.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) throw std::runtime_error("cannot write " + path.string());
    };
    write("report.md", Markdown());
    write("scores.svg", ScoresSvg());
    write("patterns.svg", PatternsSvg());
    write("runs.csv", RunsCsv());
    write("deaths.csv", DeathsCsv());
}

} // namespace Quorvane::App
