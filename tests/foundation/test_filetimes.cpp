#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>

#include "foundation/filetimes.h"

using namespace tervan;
namespace fs = std::filesystem;

namespace {

struct SplitCase {
    const char *text;
    const char *date;
    const char *time;
    int year, month, day, hour, minute, second;
};

void PrintTo(const SplitCase &c, std::ostream *os) {
    *os << '"' << c.text << '"';
}

class SplitText : public ::testing::TestWithParam<SplitCase> {};

// Local time is Greek time (EET/EEST) throughout, so that a wrong use of UTC
// shows.
class FileTimes : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char *tz = std::getenv("TZ"))
            oldTz = tz;
        ::setenv("TZ", "EET-2EEST,M3.5.0/3,M10.5.0/4", 1);
        ::tzset();
        dir = fs::temp_directory_path() / ("tervan-filetimes-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "Πάνελ.ths";
        std::ofstream(file) << "x";
    }
    void TearDown() override {
        fs::remove_all(dir);
        if (oldTz)
            ::setenv("TZ", oldTz->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    static std::time_t Utc(int y, int mo, int d, int h, int mi, int s) {
        std::tm tm{};
        tm.tm_year = y - 1900;
        tm.tm_mon = mo - 1;
        tm.tm_mday = d;
        tm.tm_hour = h;
        tm.tm_min = mi;
        tm.tm_sec = s;
        return ::timegm(&tm);
    }
    struct stat Stat() const {
        struct stat st {};
        ::stat(file.c_str(), &st);
        return st;
    }
    std::optional<std::string> oldTz;
    fs::path dir, file;
};

} // namespace

TEST_P(SplitText, GivesTheEightParts) {
    const SplitCase &c = GetParam();
    const DateTimeParts p = SplitDateTimeParts(c.text);
    EXPECT_EQ(p.dateText, c.date);
    EXPECT_EQ(p.timeText, c.time);
    EXPECT_EQ(p.year, c.year);
    EXPECT_EQ(p.month, c.month);
    EXPECT_EQ(p.day, c.day);
    EXPECT_EQ(p.hour, c.hour);
    EXPECT_EQ(p.minute, c.minute);
    EXPECT_EQ(p.second, c.second);
}

INSTANTIATE_TEST_SUITE_P(
    Markers, SplitText,
    ::testing::Values(SplitCase{"13/12/2026 15:45:12", "13/12/2026", "15:45:12", 2026, 12, 13, 15, 45, 12},
                      SplitCase{"13/12/2026 3:45:12 μμ", "13/12/2026", "15:45:12", 2026, 12, 13, 15, 45, 12},
                      SplitCase{"13/12/2026 3:45:12 µµ", "13/12/2026", "15:45:12", 2026, 12, 13, 15, 45, 12},
                      SplitCase{"13/12/2026 3:45:12 pm", "13/12/2026", "15:45:12", 2026, 12, 13, 15, 45, 12},
                      SplitCase{"1/2/2026 9:05:00 πμ", "1/2/2026", "9:05:00", 2026, 2, 1, 9, 5, 0},
                      SplitCase{"1/2/2026 9:05:00 am", "1/2/2026", "9:05:00", 2026, 2, 1, 9, 5, 0},
                      // capitals are no marker: a 24-hour time with the letters left at the end
                      SplitCase{"13/12/2026 3:45:12 PM", "13/12/2026", "3:45:12 PM", 2026, 12, 13, 3, 45, 12},
                      // the twelfth hour follows the clock
                      SplitCase{"13/12/2026 12:30:00 μμ", "13/12/2026", "12:30:00", 2026, 12, 13, 12, 30, 0},
                      SplitCase{"13/12/2026 12:30:00 πμ", "13/12/2026", "0:30:00", 2026, 12, 13, 0, 30, 0},
                      SplitCase{"05/03/2026 09:05:07", "05/03/2026", "9:05:07", 2026, 3, 5, 9, 5, 7},
                      // a date alone is midnight
                      SplitCase{"13/12/2026", "13/12/2026", "0:00:00", 2026, 12, 13, 0, 0, 0},
                      // no "/" in the day-month text: day and month are the same number
                      SplitCase{"13-12-2026 10:00:00", "13-12-2026", "10:00:00", 2026, 13, 13, 10, 0, 0}));

TEST_F(FileTimes, StampingIsLocalTimeAndReadsBack) {
    ASSERT_TRUE(SetFileDateTime(file, "13/12/2026 15:45:12"));
    EXPECT_EQ(Stat().st_mtim.tv_sec, Utc(2026, 12, 13, 13, 45, 12)); // winter: UTC+2
    EXPECT_EQ(Stat().st_atim.tv_sec, Stat().st_mtim.tv_sec);
    DateTimeParts p = GetFileDateTimeParts(file);
    EXPECT_EQ(p.dateText, "13/12/2026");
    EXPECT_EQ(p.timeText, "15:45:12");
    EXPECT_EQ(p.hour, 15);

    // the read-back of the parts stamps the same moment, in summer time too
    ASSERT_TRUE(SetFileDateTime(file, "1/7/2026 3:00:09 μμ"));
    EXPECT_EQ(Stat().st_mtim.tv_sec, Utc(2026, 7, 1, 12, 0, 9)); // summer: UTC+3
    p = GetFileDateTimeParts(file);
    const std::time_t before = Stat().st_mtim.tv_sec;
    ASSERT_TRUE(SetFileDateTime(file, p.dateText + " " + p.timeText));
    EXPECT_EQ(Stat().st_mtim.tv_sec, before);
}

TEST_F(FileTimes, MissingDateOrTimeComesFromTheFile) {
    ASSERT_TRUE(SetFileDateTime(file, "13/12/2026 15:45:12"));
    DateTimeParts p = SplitDateTimeText(file, "10:30:00");
    EXPECT_EQ(p.dateText, "13/12/2026");
    EXPECT_EQ(p.timeText, "10:30:00");
    EXPECT_EQ(p.day, 13);
    p = SplitDateTimeText(file, "1/2/2026");
    EXPECT_EQ(p.dateText, "1/2/2026");
    EXPECT_EQ(p.timeText, "15:45:12");

    ASSERT_TRUE(SetFileDateTime(file, "20/1/2027"));
    EXPECT_EQ(Stat().st_mtim.tv_sec, Utc(2027, 1, 20, 13, 45, 12));

    // a date value at midnight is midnight, not the file's time
    std::tm midnight{};
    midnight.tm_year = 2026 - 1900;
    midnight.tm_mon = 11;
    midnight.tm_mday = 13;
    midnight.tm_isdst = -1;
    const std::time_t value = std::mktime(&midnight);
    EXPECT_EQ(FormatDateTimeText(value), "13/12/2026 0:00:00");
    ASSERT_TRUE(SetFileDateTime(file, value));
    EXPECT_EQ(Stat().st_mtim.tv_sec, value);
}

TEST_F(FileTimes, NoCalendarDateLeavesTheFileAlone) {
    ASSERT_TRUE(SetFileDateTime(file, "13/12/2026 15:45:12"));
    const std::time_t before = Stat().st_mtim.tv_sec;
    for (const char *bad :
         {"31/2/2026 10:00:00", "13-12-2026 10:00:00", "13/12/2026 10:61:00", "0/12/2026 10:00:00"}) {
        EXPECT_FALSE(SetFileDateTime(file, bad)) << bad;
        EXPECT_EQ(Stat().st_mtim.tv_sec, before) << bad;
    }
    EXPECT_FALSE(SetFileDateTime(dir / "missing.ths", "13/12/2026 15:45:12"));
    EXPECT_TRUE(GetFileDateTimeParts(dir / "missing.ths").dateText.empty());
}
