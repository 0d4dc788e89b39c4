// Settings of the printouts, with their built-in defaults; a user may
// change them in "tervanel.ini" of the program folder, group [Printouts].
#pragma once

#include <QString>
#include <filesystem>

namespace tervan {

struct PrintSettings {
    // the password for a protected workbook of the program's own (none is
    // opened today: the loop workbook is built in code)
    QString workbookPassword = QStringLiteral("(*73486605*)");
    // the footer line of the loop pages, also the print job's name
    QString companyLine = QStringLiteral("Tervanel");
    // the designer line when no designer was chosen in this run
    QString defaultDesigner = QStringLiteral("..........................................");
    // the print job's name of the grid printouts (section table, network page)
    QString reportJobName = QStringLiteral("Tervanel");
};

// The settings of `folder` (the defaults for whatever is not set).
PrintSettings LoadPrintSettings(const std::filesystem::path &folder);

} // namespace tervan
