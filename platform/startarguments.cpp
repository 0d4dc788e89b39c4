#include "platform/startarguments.h"

#include <cstdio>

namespace tervan {

const char *ProgramVersion() {
    return TERVAN_VERSION;
}

StartArguments ReadStartArguments(const std::vector<std::string> &arguments) {
    StartArguments start;
    bool options = true;
    for (const std::string &a : arguments) {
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

std::string UsageText(const std::string &program, const std::string &fileExtension) {
    return "Χρήση: " + program + " [ΑΡΧΕΙΟ" + fileExtension + "]\n" + "       " + program +
           " --version | --help\n";
}

std::optional<int> AnswerInfoArguments(int argc, char **argv, const std::string &program,
                                       const std::string &fileExtension) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    // the window system's own options (-platform ...) are read after it starts
    switch (ReadStartArguments(arguments).kind) {
    case StartArguments::Kind::Version:
        std::fputs((VersionLine(program) + "\n").c_str(), stdout);
        return 0;
    case StartArguments::Kind::Help:
        std::fputs(UsageText(program, fileExtension).c_str(), stdout);
        return 0;
    case StartArguments::Kind::Run:
    case StartArguments::Kind::Wrong:
        break;
    }
    return std::nullopt;
}

} // namespace tervan
