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
