#include "foundation/filetimes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>

namespace tervan {

namespace {

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ')
        ++b;
    while (e > b && s[e - 1] == ' ')
        --e;
    return std::string(s.substr(b, e - b));
}

// The value of the digits the text begins with, held to 16 bits.
std::int16_t LeadingNumber(std::string_view s) {
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            break;
        v = v * 10 + (c - '0');
        if (v > 32767)
            v = 32767;
    }
    return static_cast<std::int16_t>(v);
}

// What follows the first `c`; the whole text when it holds none.
std::string_view After(std::string_view s, char c) {
    const size_t at = s.find(c);
    return at == std::string_view::npos ? s : s.substr(at + 1);
}

// Byte position where the last `count` UTF-8 characters begin.
size_t StartOfLastChars(std::string_view s, int count) {
    size_t at = s.size();
    while (count-- > 0 && at > 0) {
        --at;
        while (at > 0 && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80)
            --at;
    }
    return at;
}

std::string_view DropLastChars(std::string_view s, int count) {
    return s.substr(0, StartOfLastChars(s, count));
}

bool IsAny(std::string_view s, std::initializer_list<std::string_view> set) {
    for (auto m : set)
        if (s == m)
            return true;
    return false;
}

} // namespace

std::string FormatDateTimeText(std::time_t value) {
    std::tm tm{};
    if (!localtime_r(&value, &tm))
        return {};
    std::array<char, 64> buf{};
    std::snprintf(buf.data(), buf.size(), "%d/%d/%04d %d:%02d:%02d", tm.tm_mday, tm.tm_mon + 1,
                  tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf.data();
}

DateTimeParts SplitDateTimeParts(std::string_view text) {
    DateTimeParts p;
    const std::string whole = Trim(text);
    const size_t blank = whole.find(' ');
    std::string timeText;
    if (blank == std::string::npos) {
        p.dateText = whole;
        timeText = "0:00:00";
    } else {
        p.dateText = Trim(std::string_view(whole).substr(0, blank));
        timeText = Trim(std::string_view(whole).substr(blank + 1));
    }

    const std::string_view date = p.dateText;
    p.year = LeadingNumber(date.size() > 4 ? date.substr(date.size() - 4) : date);
    const std::string_view dayMonth = date.size() > 5 ? date.substr(0, date.size() - 5) : "";
    p.day = LeadingNumber(dayMonth);
    p.month = LeadingNumber(After(dayMonth, '/'));

    const std::string_view marker = std::string_view(whole).substr(StartOfLastChars(whole, 2));
    std::string minutes;
    int hour = 0;
    if (IsAny(marker, {"μμ", "µµ", "mm", "pm"})) {
        hour = LeadingNumber(timeText);
        if (hour < 12)
            hour += 12;
        minutes = Trim(DropLastChars(After(timeText, ':'), 2));
    } else if (IsAny(marker, {"πμ", "pµ", "am"})) {
        const std::string t = Trim(DropLastChars(timeText, 2));
        hour = LeadingNumber(t);
        if (hour == 12)
            hour = 0;
        minutes = std::string(After(t, ':'));
    } else {
        hour = LeadingNumber(timeText);
        minutes = std::string(After(timeText, ':'));
    }
    p.hour = static_cast<std::int16_t>(hour);
    p.timeText = std::to_string(hour) + ":" + minutes;
    p.minute = LeadingNumber(minutes);
    p.second = LeadingNumber(After(minutes, ':'));
    return p;
}

DateTimeParts GetFileDateTimeParts(const std::filesystem::path &file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return {};
    return SplitDateTimeParts(FormatDateTimeText(st.st_mtim.tv_sec));
}

DateTimeParts SplitDateTimeText(const std::filesystem::path &file, const std::string &dateTime) {
    std::string text = dateTime;
    const auto holds = [&text](char c) { return text.find(c) != std::string::npos; };
    if (!holds('/') || !holds(':')) {
        const DateTimeParts own = GetFileDateTimeParts(file);
        if (!holds('/') && !holds('-'))
            text = own.dateText + " " + text;
        if (!holds(':'))
            text = text + " " + own.timeText;
    }
    return SplitDateTimeParts(text);
}

DateTimeParts SplitDateTimeText(const std::filesystem::path &file, std::time_t dateTime) {
    return SplitDateTimeText(file, FormatDateTimeText(dateTime));
}

bool SetFileDateTime(const std::filesystem::path &file, const std::string &dateTime) {
    const DateTimeParts p = SplitDateTimeText(file, dateTime);
    if (p.year < 1601 || p.month < 1 || p.month > 12 || p.day < 1 || p.day > 31 || p.hour > 23 ||
        p.minute > 59 || p.second > 59)
        return false;
    std::tm tm{};
    tm.tm_year = p.year - 1900;
    tm.tm_mon = p.month - 1;
    tm.tm_mday = p.day;
    tm.tm_hour = p.hour;
    tm.tm_min = p.minute;
    tm.tm_sec = p.second;
    tm.tm_isdst = -1;
    const std::time_t when = std::mktime(&tm);
    if (when == static_cast<std::time_t>(-1))
        return false;
    // 31/2 and the like roll over into the next month: no such day.  An hour
    // skipped by the change to summer time moves on by the clock.
    if (tm.tm_mday != p.day || tm.tm_mon != p.month - 1)
        return false;
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    return ::utimensat(AT_FDCWD, file.c_str(), times, 0) == 0;
}

bool SetFileDateTime(const std::filesystem::path &file, std::time_t dateTime) {
    return SetFileDateTime(file, FormatDateTimeText(dateTime));
}

} // namespace tervan
