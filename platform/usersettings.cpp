#include "platform/usersettings.h"

#include <QSettings>

namespace tervan {

namespace {

const QString kUnitsKey = QStringLiteral("Units/PowerUnits");

QString SettingsFile(const std::filesystem::path &folder) {
    return QString::fromStdString((folder / "tervanel.ini").string());
}

} // namespace

PowerUnits LoadPowerUnits(const std::filesystem::path &folder) {
    const QSettings ini(SettingsFile(folder), QSettings::IniFormat);
    const std::string word = ini.value(kUnitsKey).toString().toStdString();
    return PowerUnitsFromWord(word).value_or(PowerUnits::KcalPerHour);
}

bool SavePowerUnits(const std::filesystem::path &folder, PowerUnits units) {
    QSettings ini(SettingsFile(folder), QSettings::IniFormat);
    ini.setValue(kUnitsKey, QString::fromUtf8(PowerUnitsWord(units).data(),
                                              static_cast<qsizetype>(PowerUnitsWord(units).size())));
    ini.sync();
    return ini.status() == QSettings::NoError;
}

} // namespace tervan
