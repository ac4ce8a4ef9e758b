/*
 * Builds the validators the command line uses for numbers and files, and prints CLI11's own
 * messages. Each validator answers an empty text to accept a value and a reason to refuse it, and
 * what the user typed is quoted before it goes into a reason.
 */
#include "OptionChecks.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <fmt/format.h>

#include "engine/log/PrintableText.h"

namespace Quorvane::App {

CLI::Validator OptionChecks::NumberWithin(double min, double max) {
    const std::string range = fmt::format("{:.15g} to {:.15g}", min, max);
    return CLI::Validator(
        [min, max, range](std::string& text) -> std::string {
            const std::string quoted = engine::PrintableText::Quote(text);
            char* end = nullptr;
            errno = 0;
            const double value = std::strtod(text.c_str(), &end);
            // Trailing text is refused: for "12x" strtod stops at the x, short of the end. NaN
            // needs its own test because it compares false with both limits.
            if (text.empty() || end != text.c_str() + text.size() || std::isnan(value))
                return quoted + " is not a number";
            if (!std::isfinite(value) || value < min || value > max) return quoted + " is not within " + range;
            return {};
        },
        range);
}

CLI::Validator OptionChecks::RegularFile() {
    return CLI::Validator(
        [](std::string& path) -> std::string {
            struct stat st {};
            const std::string quoted = engine::PrintableText::Quote(path, 200);
            // stat follows links, so a link to a regular file passes.
            if (::stat(path.c_str(), &st) != 0) return "no file " + quoted;
            if (!S_ISREG(st.st_mode)) return quoted + " is not a regular file";
            return {};
        },
        "FILE");
}

int OptionChecks::Exit(const CLI::App& cli, const CLI::ParseError& error) {
    // Caught in strings so that the error text can be escaped before it is printed.
    std::ostringstream out, err;
    const int code = cli.exit(error, out, err);
    // Help and version text is ours; only the error stream echoes what was typed.
    std::fputs(out.str().c_str(), stdout);
    const std::string message = engine::PrintableText::Of(err.str(), /*keepNewlines=*/true);
    std::fputs(message.c_str(), stderr);
    return code;
}

} // namespace Quorvane::App
