// engine::HttpDate for the browser build, where libcurl's date parser is not there: the three forms
// HTTP allows, read strictly apart from letter case and surrounding blanks.
#include "engine/net/HttpDate.h"

#include <array>
#include <cctype>
#include <string>

namespace engine {
namespace {

// Lower case, since Literal folds only the text and not the word. The position is the month
// counted from 0, so "nov" is 10.
constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                      "jul", "aug", "sep", "oct", "nov", "dec"};
// The weekday must be a known name but is not compared with the date.
constexpr std::array<std::string_view, 7> kDays = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
constexpr std::array<std::string_view, 7> kLongDays = {"monday", "tuesday", "wednesday", "thursday",
                                                       "friday", "saturday", "sunday"};

// Numbers as they stand in the text, with the month from 0 to 11. The parsers check only their
// shape; Parse checks the ranges.
struct Fields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Reads the text from left to right. A match moves the position past what it read, and a failed
// Literal, Char or Digits leaves it in place, so another alternative can be tried there. The
// position does not pass the end, which keeps the unsigned subtractions below from wrapping.
class Cursor {
public:
    explicit Cursor(std::string_view text) : _text(text) {}
    bool Done() const { return _at == _text.size(); }
    bool Literal(std::string_view word) {
        if (_text.size() - _at < word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(_text[_at + i])) != word[i]) return false;
        _at += word.size();
        return true;
    }
    bool Char(char c) {
        if (_at < _text.size() && _text[_at] == c) {
            ++_at;
            return true;
        }
        return false;
    }
    // Takes exactly count digits, leading zeros included. On failure value may already be
    // overwritten.
    bool Digits(std::size_t count, int& value) {
        if (_text.size() - _at < count) return false;
        value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            char c = _text[_at + i];
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        _at += count;
        return true;
    }
    template <std::size_t N>
    bool OneOf(const std::array<std::string_view, N>& words, int& index) {
        // Longest first would matter only for prefixes; no name here is a prefix of another one
        // in the same list.
        for (std::size_t i = 0; i < N; ++i) {
            if (Literal(words[i])) {
                index = static_cast<int>(i);
                return true;
            }
        }
        return false;
    }
    bool Time(Fields& f) {
        return Digits(2, f.hour) && Char(':') && Digits(2, f.minute) && Char(':') && Digits(2, f.second);
    }
    std::size_t at() const { return _at; }
    void Reset() { _at = 0; }

private:
    std::string_view _text;
    std::size_t _at = 0;
};

// "Sun, 06 Nov 1994 08:49:37 GMT" gives day 6, month 10, year 1994 and 08:49:37. The cursor is a
// copy, so each form starts at the beginning of the text, and Done() refuses anything after the
// zone.
bool ImfFixdate(Cursor c, Fields& f) {
    int ignored = 0;
    if (!c.OneOf(kDays, ignored) || !c.Char(',') || !c.Char(' ') || !c.Digits(2, f.day) || !c.Char(' ')) return false;
    if (!c.OneOf(kMonths, f.month) || !c.Char(' ') || !c.Digits(4, f.year) || !c.Char(' ') || !c.Time(f)) return false;
    return c.Char(' ') && c.Literal("gmt") && c.Done();
}

bool Rfc850(Cursor c, Fields& f) {
    int ignored = 0, year = 0;
    if (!c.OneOf(kLongDays, ignored) || !c.Char(',') || !c.Char(' ') || !c.Digits(2, f.day) || !c.Char('-')) return false;
    if (!c.OneOf(kMonths, f.month) || !c.Char('-') || !c.Digits(2, year) || !c.Char(' ') || !c.Time(f)) return false;
    // Two-digit years as libcurl reads them on the desktop: 70-99 are 19xx, 00-69 are 20xx.
    f.year = year < 70 ? 2000 + year : 1900 + year;
    return c.Char(' ') && c.Literal("gmt") && c.Done();
}

bool Asctime(Cursor c, Fields& f) {
    int ignored = 0;
    if (!c.OneOf(kDays, ignored) || !c.Char(' ') || !c.OneOf(kMonths, f.month) || !c.Char(' ')) return false;
    // A day below 10 is padded with a blank: in "Nov  6" the second blank leads to one digit,
    // while "Nov 16" goes on to two.
    if (c.Char(' ')) {
        if (!c.Digits(1, f.day)) return false;
    } else if (!c.Digits(2, f.day)) {
        return false;
    }
    return c.Char(' ') && c.Time(f) && c.Char(' ') && c.Digits(4, f.year) && c.Done();
}

// 2000 is a leap year, 1900 is not.
bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month counts from 0, so 1 is February; it must be 0 to 11, which OneOf ensures.
int DaysInMonth(int year, int month) {
    static constexpr int kDaysIn[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 1 && LeapYear(year) ? 29 : kDaysIn[month];
}

// Days from 1970-01-01 to the civil date (month 1-12), proleptic Gregorian.
long long DaysFromCivil(int y, int m, int d) {
    // The year is made to start in March, which puts the leap day at its end. For 1994-11-06 era
    // is 4, yoe 394, doy 250 and doe 144155, and the result is 9075.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

} // namespace

std::optional<std::chrono::sys_seconds> HttpDate::Parse(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    Fields f;
    // A form that fails may leave numbers in f, but one that succeeds writes all six fields.
    // "Sunday," fails the first form at its comma, so the order decides nothing.
    if (!ImfFixdate(Cursor(text), f) && !Rfc850(Cursor(text), f) && !Asctime(Cursor(text), f)) return std::nullopt;
    // A leap second is read as the last second of its minute.
    if (f.second == 60) f.second = 59;
    // Comes after the leap second is folded, or 60 would be refused. April 31 fails here, as
    // DaysInMonth gives 30.
    if (f.day < 1 || f.day > DaysInMonth(f.year, f.month) || f.hour > 23 || f.minute > 59 || f.second > 59) return std::nullopt;
    const long long days = DaysFromCivil(f.year, f.month + 1, f.day);
    // 1994-11-06 08:49:37 is 9075 days and 31777 seconds, or 784111777.
    return std::chrono::sys_seconds{std::chrono::seconds{days * 86400 + f.hour * 3600 + f.minute * 60 + f.second}};
}

} // namespace engine
