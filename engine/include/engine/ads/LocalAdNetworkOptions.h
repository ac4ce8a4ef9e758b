#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How the local ad network behaves (the --ads setting). Its text is comma-separated key=value pairs:
//
//   fill=F         share of loads that fill, 0 to 1 (default 1)
//   latency=S      seconds a load takes, on the unscaled clock (default 1)
//   duration=S     seconds a full-screen advertisement runs: its countdown (default 5)
//   skip=S         seconds before an interstitial's close control shows (default 0)
//   fail=T[:N]     loads of T fail: every one, or the first N (repeatable)
//   showfail=T     shows of T fail (repeatable)
//   init=never     the service never finishes initialising
//
// T is "all", a format ("interstitial", "rewarded", "banner") or an ad unit identifier.
// Example: "fill=0.8,latency=0.5,fail=rewarded:2".
struct LocalAdNetworkOptions {
    struct FailureRule {
        std::string target;
        int count = -1;  // loads still to fail; -1: every one
    };

    double fill = 1.0;
    double latency = 1.0;
    double duration = 5.0;
    double skip = 0.0;
    bool initializes = true;
    std::vector<FailureRule> loadFailures;
    std::vector<std::string> showFailures;
    // Headless: an advertisement plays to its end and closes itself, unless closed before.
    bool autoClose = false;

    // Throws std::invalid_argument naming the offending pair.
    static LocalAdNetworkOptions Parse(std::string_view settings);
};

} // namespace engine
