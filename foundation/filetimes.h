// Date and time of files on disk as local date-time texts.
//
// A date-time text is the short date, one blank and the long time of our
// regional rendering: "13/12/2026 15:45:12" (day/month/four-digit year,
// 24-hour time, no leading zeros on day, month and hour).  Texts written
// under a 12-hour setting ("13/12/2026 3:45:12 μμ") are read as well: the
// after-noon markers "μμ", "µµ", "mm", "pm" and the before-noon markers
// "πμ", "pµ", "am" are recognised when they are the last two characters of
// the text, exactly (a marker in capitals is no marker).  The twelfth hour
// follows the clock: 12:30:00 μμ is 12:30, 12:30:00 πμ is 0:30.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace tervan {

struct DateTimeParts {
    std::string dateText; // as in the text ("13/12/2026")
    std::string timeText; // 24-hour, hour without leading zero ("15:45:12")
    std::int16_t year = 0;
    std::int16_t month = 0; // the second number of the date
    std::int16_t day = 0;   // the first number of the date
    std::int16_t hour = 0;  // 0..23 for a sound text
    std::int16_t minute = 0;
    std::int16_t second = 0;
};

// The date-time text of a moment in local time; midnight is "... 0:00:00".
std::string FormatDateTimeText(std::time_t value);

// Splits a date-time text into its parts.  A text without a blank is a date
// alone, at "0:00:00".  Numbers are the digits a piece begins with (0 for
// none), so a date written with "-" gives the same number for day and month.
DateTimeParts SplitDateTimeParts(std::string_view text);

// The last-modification date and time of a file, local time, to the second.
// A file that cannot be read gives empty parts.
DateTimeParts GetFileDateTimeParts(const std::filesystem::path &file);

// Splits a date-time; a text without "/" or without ":" is completed from
// the file: its date goes before a text holding neither "/" nor "-", and its
// time after a text holding no ":".
DateTimeParts SplitDateTimeText(const std::filesystem::path &file, const std::string &dateTime);
DateTimeParts SplitDateTimeText(const std::filesystem::path &file, std::time_t dateTime);

// Stamps the file's access and modification times with a local date-time
// (completed from the file as SplitDateTimeText does).  Returns false, and
// leaves the file's times alone, when the file is missing or cannot be
// stamped or when the parts form no date and time of the calendar.
bool SetFileDateTime(const std::filesystem::path &file, const std::string &dateTime);
bool SetFileDateTime(const std::filesystem::path &file, std::time_t dateTime);

} // namespace tervan
