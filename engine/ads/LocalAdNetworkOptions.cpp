/*
 * Turns the text of the --ads setting into options, one comma-separated pair at a time. Parse cuts
 * off a pair, splits it at the first equals sign and checks the value through the helpers, which
 * throw on bad input, so a caller gets either complete options or an exception. A repeated
 * single-valued key overwrites the earlier one, while fail and showfail add to their lists.
 * autoClose has no key and keeps its default.
 */
#include "engine/ads/LocalAdNetworkOptions.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

namespace engine {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

[[noreturn]] void Fail(std::string_view pair, std::string_view why) {
    throw std::invalid_argument(fmt::format("--ads: '{}': {}", pair, why));
}

// Accepts the text only if all of it is one finite number within the inclusive range: "0.5"
// passes, while "5s", "inf" and an empty value are refused.
double Number(std::string_view pair, std::string_view text, double low, double high) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) Fail(pair, "not a number");
    if (value < low || value > high) Fail(pair, fmt::format("must be from {} to {}", low, high));
    return value;
}

// Any non-empty name is accepted, because one that is neither "all" nor a format may be an ad
// unit; a misspelt format therefore matches nothing instead of failing here.
std::string Target(std::string_view pair, std::string_view text) {
    if (text.empty()) Fail(pair, "names no advertisement (all, interstitial, rewarded, banner or an ad unit)");
    return std::string(text);
}

} // namespace

LocalAdNetworkOptions LocalAdNetworkOptions::Parse(std::string_view settings) {
    LocalAdNetworkOptions options;
    while (!settings.empty()) {
        const std::size_t comma = settings.find(',');
        const std::string_view pair = Trim(settings.substr(0, comma));
        settings = comma == std::string_view::npos ? std::string_view{} : settings.substr(comma + 1);
        // Empty pairs are skipped, so a trailing or doubled comma does no harm.
        if (pair.empty()) continue;
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) Fail(pair, "expected key=value");
        const std::string_view key = Trim(pair.substr(0, equals));
        const std::string_view value = Trim(pair.substr(equals + 1));
        if (key == "fill") {
            options.fill = Number(pair, value, 0, 1);
        } else if (key == "latency") {
            options.latency = Number(pair, value, 0, 3600);
        } else if (key == "duration") {
            options.duration = Number(pair, value, 0, 3600);
        } else if (key == "skip") {
            options.skip = Number(pair, value, 0, 3600);
        } else if (key == "fail") {
            // Splits at the last colon, so an ad unit may contain colons when a count follows:
            // "fail=a:b:2" gives target "a:b" and count 2. Without any colon the rule keeps its
            // default of -1, every load.
            const std::size_t colon = value.rfind(':');
            FailureRule rule;
            if (colon == std::string_view::npos) {
                rule.target = Target(pair, value);
            } else {
                rule.target = Target(pair, Trim(value.substr(0, colon)));
                const double count = Number(pair, Trim(value.substr(colon + 1)), 0, 1e6);
                // Refuses a fraction such as 2.5, which the cast below would silently cut to 2. A
                // count of 0 is accepted and makes a rule that never fires.
                if (std::floor(count) != count) Fail(pair, "the count must be a whole number");
                rule.count = static_cast<int>(count);
            }
            options.loadFailures.push_back(std::move(rule));
        } else if (key == "showfail") {
            options.showFailures.push_back(Target(pair, value));
        } else if (key == "init") {
            if (value == "never") options.initializes = false;
            else if (value == "ok") options.initializes = true;
            else Fail(pair, "expected init=never or init=ok");
        } else {
            Fail(pair, "unknown key (fill, latency, duration, skip, fail, showfail, init)");
        }
    }
    return options;
}

} // namespace engine
