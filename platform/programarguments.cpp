#include "platform/programarguments.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <vector>

namespace tervan {

std::optional<StartArguments> ReadProgramArguments(const std::string &program,
                                                   const std::string &fileExtension, bool acceptsReport) {
    std::vector<std::string> arguments;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i)
        arguments.push_back(QFile::encodeName(all[i]).toStdString()); // the file system's own bytes
    StartArguments start = ReadStartArguments(arguments, acceptsReport);
    if (start.kind == StartArguments::Kind::Wrong) {
        std::fputs(
            (program + ": " + start.wrong + "\n" + UsageText(program, fileExtension, acceptsReport)).c_str(),
            stderr);
        return std::nullopt;
    }
    return start;
}

} // namespace tervan
