#include "platform/printsettings.h"

#include <QSettings>

namespace tervan {

PrintSettings LoadPrintSettings(const std::filesystem::path &folder) {
    PrintSettings s;
    const QString file = QString::fromStdString((folder / "tervanel.ini").string());
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Printouts"));
    s.workbookPassword = ini.value(QStringLiteral("WorkbookPassword"), s.workbookPassword).toString();
    s.companyLine = ini.value(QStringLiteral("CompanyLine"), s.companyLine).toString();
    s.defaultDesigner = ini.value(QStringLiteral("DefaultDesigner"), s.defaultDesigner).toString();
    s.reportJobName = ini.value(QStringLiteral("ReportJobName"), s.reportJobName).toString();
    ini.endGroup();
    return s;
}

} // namespace tervan
