#include "platform/startarguments.h"

#include <cstdio>

namespace tervan {

const char *ProgramVersion() {
    return TERVAN_VERSION;
}

StartArguments ReadStartArguments(const std::vector<std::string> &arguments, bool acceptsReport) {
    StartArguments start;
    bool options = true;
    const auto wrong = [&start](std::string why) {
        start = StartArguments{};
        start.kind = StartArguments::Kind::Wrong;
        start.wrong = std::move(why);
        return start;
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string &a = arguments[i];
        if (options && acceptsReport && a == kReportOption) {
            if (start.file || start.kind == StartArguments::Kind::Report)
                return wrong("το --report δίνεται μόνο του, με τη μελέτη και το αρχείο PDF");
            if (i + 2 >= arguments.size() || arguments[i + 1].empty() || arguments[i + 2].empty())
                return wrong("το --report θέλει τη μελέτη και το αρχείο PDF");
            start.kind = StartArguments::Kind::Report;
            start.file = std::filesystem::path(arguments[i + 1]);
            start.reportFile = std::filesystem::path(arguments[i + 2]);
            i += 2;
            continue;
        }
        if (options && a == "--") {
            options = false;
            continue;
        }
        if (options && (a == "--version" || a == "-v")) {
            start.kind = StartArguments::Kind::Version;
            return start;
        }
        if (options && (a == "--help" || a == "-h")) {
            start.kind = StartArguments::Kind::Help;
            return start;
        }
        if (options && a == kQuitWhenIdleFlag)
            continue; // the start benchmark's, read where the event loop is armed
        if (options && a.size() > 1 && a[0] == '-') {
            start.kind = StartArguments::Kind::Wrong;
            start.wrong = "άγνωστη επιλογή: " + a;
            return start;
        }
        if (a.empty())
            continue;
        if (start.kind == StartArguments::Kind::Report)
            return wrong("το --report δίνεται μόνο του, με τη μελέτη και το αρχείο PDF");
        if (start.file) {
            start.kind = StartArguments::Kind::Wrong;
            start.wrong = "δίνεται ένα μόνο αρχείο";
            return start;
        }
        start.file = std::filesystem::path(a);
    }
    return start;
}

std::string VersionLine(const std::string &program) {
    return program + " " + ProgramVersion();
}

std::string UsageText(const std::string &program, const std::string &fileExtension, bool withReport) {
    std::string text = "Χρήση: " + program + " [ΑΡΧΕΙΟ" + fileExtension + "]\n";
    if (withReport)
        text += "       " + program + " --report ΜΕΛΕΤΗ" + fileExtension + " ΤΕΥΧΟΣ.pdf\n";
    return text + "       " + program + " --version | --help\n";
}

std::optional<int> AnswerInfoArguments(int argc, char **argv, const std::string &program,
                                       const std::string &fileExtension, bool acceptsReport) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    // the window system's own options (-platform ...) are read after it starts
    switch (ReadStartArguments(arguments, acceptsReport).kind) {
    case StartArguments::Kind::Version:
        std::fputs((VersionLine(program) + "\n").c_str(), stdout);
        return 0;
    case StartArguments::Kind::Help:
        std::fputs(UsageText(program, fileExtension, acceptsReport).c_str(), stdout);
        return 0;
    case StartArguments::Kind::Report:
    case StartArguments::Kind::Run:
    case StartArguments::Kind::Wrong:
        break;
    }
    return std::nullopt;
}

} // namespace tervan
