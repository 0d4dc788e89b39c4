// What a program is asked to do by its command line: print its version or
// its usage and end, or run, on the file given (a study, a pipe system).
// Read before the window system starts, so that `--version` needs no
// display, and again on the arguments the window system left.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tervan {

// The start benchmark's flag: the program reports once it waits for input,
// then quits (platform/quitwhenidle.h); it changes nothing else.
inline constexpr const char *kQuitWhenIdleFlag = "--quit-when-idle";

// The one version of the suite (the build's project version).
const char *ProgramVersion();

struct StartArguments {
    enum class Kind {
        Run,     // start, on `file` when one was given
        Version, // print the version and end
        Help,    // print the usage and end
        Wrong,   // an option not known, or more than one file: `wrong`
        Report,  // write the report of study `file` into `reportFile` and end
    } kind = Kind::Run;
    std::optional<std::filesystem::path> file;
    std::optional<std::filesystem::path> reportFile;
    std::string wrong;
};

// The option of the study's report: "--report STUDY.sht OUT.pdf".
inline constexpr const char *kReportOption = "--report";

// Reads the arguments after the program's name.  A file name is only ever a
// file to open: "--" ends the options, so a file may begin with "-".  With
// `acceptsReport`, "--report" takes the next two arguments as the study and
// the report's file (nothing else may be given with it).
StartArguments ReadStartArguments(const std::vector<std::string> &arguments, bool acceptsReport = false);

// "tervanel 0.1"
std::string VersionLine(const std::string &program);
// The usage of `program`; `fileKind` names what it opens ("μελέτη").
std::string UsageText(const std::string &program, const std::string &fileExtension, bool withReport = false);

// Answers `--version` and `--help` from the raw command line before the
// window system starts (they need no display): the exit code to end with,
// or nothing when the program is to run.
std::optional<int> AnswerInfoArguments(int argc, char **argv, const std::string &program,
                                       const std::string &fileExtension, bool acceptsReport = false);

} // namespace tervan
