// The command line of both programs: what it asks for, and a file name that
// is only ever a file to open.
#include <gtest/gtest.h>

#include "platform/startarguments.h"

using namespace tervan;
using Kind = StartArguments::Kind;

namespace {

struct Case {
    std::vector<std::string> arguments;
    Kind kind;
    std::string file; // "" for none
};

} // namespace

TEST(StartArguments, WhatTheCommandLineAsks) {
    const std::vector<Case> cases = {
        {{}, Kind::Run, ""},
        {{"Κτίριο Α.sht"}, Kind::Run, "Κτίριο Α.sht"},
        {{"/home/μηχανικός/Μελέτες/Κτίριο.sht"}, Kind::Run, "/home/μηχανικός/Μελέτες/Κτίριο.sht"},
        {{"--version"}, Kind::Version, ""},
        {{"-v"}, Kind::Version, ""},
        {{"Κτίριο.sht", "--version"}, Kind::Version, ""},
        {{"--help"}, Kind::Help, ""},
        {{"-h"}, Kind::Help, ""},
        // after "--" a name beginning with "-" is a file, never an option
        {{"--", "-Κτίριο.sht"}, Kind::Run, "-Κτίριο.sht"},
        {{"--", "--version"}, Kind::Run, "--version"},
        // the start benchmark's flag leaves the rest as it is
        {{"--quit-when-idle"}, Kind::Run, ""},
        {{"--quit-when-idle", "Κτίριο.sht"}, Kind::Run, "Κτίριο.sht"},
        {{"--bogus"}, Kind::Wrong, ""},
        {{"-x", "Κτίριο.sht"}, Kind::Wrong, ""},
        {{"α.sht", "β.sht"}, Kind::Wrong, ""},
        {{"", "α.sht"}, Kind::Run, "α.sht"},
        // a lone "-" is a file name as any other
        {{"-"}, Kind::Run, "-"},
    };
    for (const Case &c : cases) {
        std::string line;
        for (const auto &a : c.arguments)
            line += "[" + a + "] ";
        const StartArguments got = ReadStartArguments(c.arguments);
        EXPECT_EQ(got.kind, c.kind) << line;
        if (c.kind == Kind::Run) {
            EXPECT_EQ(got.file ? got.file->string() : std::string(), c.file) << line;
        }
        if (c.kind == Kind::Wrong) {
            EXPECT_FALSE(got.wrong.empty()) << line;
        }
    }
}

TEST(StartArguments, TheVersionIsTheBuildsOwn) {
    EXPECT_EQ(VersionLine("tervanel"), std::string("tervanel ") + TERVAN_EXPECTED_VERSION);
    EXPECT_NE(UsageText("canalis", ".fvt").find("canalis [ΑΡΧΕΙΟ.fvt]"), std::string::npos);
}

// The report's form is tervanel's alone: "--report STUDY OUT" and nothing
// else; the other program knows no such option.
TEST(StartArguments, TheReportOfASavedStudy) {
    struct ReportCase {
        std::vector<std::string> arguments;
        Kind kind;
        std::string study, pdf;
    };
    const std::vector<ReportCase> cases = {
        {{"--report", "Κτίριο.sht", "Τεύχος.pdf"}, Kind::Report, "Κτίριο.sht", "Τεύχος.pdf"},
        {{"--report", "-α.sht", "-β.pdf"}, Kind::Report, "-α.sht", "-β.pdf"},
        {{"--report", "Κτίριο.sht"}, Kind::Wrong, "", ""},
        {{"--report"}, Kind::Wrong, "", ""},
        {{"--report", "", "Τεύχος.pdf"}, Kind::Wrong, "", ""},
        {{"Κτίριο.sht", "--report", "α.sht", "β.pdf"}, Kind::Wrong, "", ""},
        {{"--report", "α.sht", "β.pdf", "γ.sht"}, Kind::Wrong, "", ""},
        {{"--report", "α.sht", "β.pdf", "--report", "α.sht", "β.pdf"}, Kind::Wrong, "", ""},
        {{"--", "--report", "α.sht", "β.pdf"}, Kind::Wrong, "", ""}, // three files
        {{"--report", "α.sht", "β.pdf", "--version"}, Kind::Version, "", ""},
    };
    for (const ReportCase &c : cases) {
        std::string line;
        for (const auto &a : c.arguments)
            line += "[" + a + "] ";
        const StartArguments got = ReadStartArguments(c.arguments, true);
        EXPECT_EQ(got.kind, c.kind) << line;
        if (c.kind == Kind::Report) {
            EXPECT_EQ(got.file->string(), c.study) << line;
            EXPECT_EQ(got.reportFile->string(), c.pdf) << line;
        }
        if (c.kind == Kind::Wrong) {
            EXPECT_FALSE(got.wrong.empty()) << line;
        }
    }
    EXPECT_EQ(ReadStartArguments({"--report", "α.sht", "β.pdf"}).kind, Kind::Wrong);
    EXPECT_NE(UsageText("tervanel", ".sht", true).find("tervanel --report ΜΕΛΕΤΗ.sht ΤΕΥΧΟΣ.pdf"),
              std::string::npos);
    EXPECT_EQ(UsageText("canalis", ".fvt").find("--report"), std::string::npos);
}
