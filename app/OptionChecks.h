#pragma once
#include <string>

#include <CLI/CLI.hpp>

namespace Quorvane::App {

// The command line's own checks, beyond what CLI11 offers: numbers that are finite and within
// limits a run can reach (its stock ranges let NaN through and print the largest double in full),
// files that are regular files (a FIFO would hold the start), and CLI11's messages made safe to echo.
class OptionChecks {
public:
    // A number from `min` to `max`: NaN, infinities and anything outside are refused, the value
    // quoted short and escaped.
    static CLI::Validator NumberWithin(double min, double max);
    // An existing regular file.
    static CLI::Validator RegularFile();
    // What CLI11 would print for a refused command line, escaped and cut; answers its exit code.
    static int Exit(const CLI::App& cli, const CLI::ParseError& error);
};

} // namespace Quorvane::App
