#include "platform/desktopsetup.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QString>
#include <QStringList>

#include <clocale>

#include "platform/fontnames.h"
#include "platform/qttranslation.h"

namespace tervan {

namespace {

// every font name the windows and the pages name
const QStringList &LayoutFamilies() {
    static const QStringList names{QStringLiteral("Arial"), QStringLiteral("Arial Greek"),
                                   QStringLiteral("MS Sans Serif"), QStringLiteral("Arial Black")};
    return names;
}

} // namespace

void KeepNumbersOfTheCLibrary() {
    std::setlocale(LC_NUMERIC, "C");
}

void MapLayoutFonts() {
    const QString arialLike = QString::fromLatin1(kArialLikeFamily);
    if (!QFontDatabase::families().contains(arialLike))
        return; // the machine's own fallback draws them
    for (const QString &name : LayoutFamilies()) {
        if (QFontDatabase::families().contains(name))
            continue; // the real font is installed
        QFont::removeSubstitutions(name);
        QFont::insertSubstitution(name, arialLike);
    }
}

QString DrawnFamily(const QString &layoutFamily) {
    QFont f(layoutFamily);
    return QFontInfo(f).family();
}

void SetProgramIcon(const QString &program) {
    QIcon icon;
    const QDir drawn(QStringLiteral(":/icons/") + program);
    for (const QString &file : drawn.entryList(QDir::Files))
        icon.addFile(drawn.filePath(file));
    QApplication::setWindowIcon(icon);
}

void PrepareDesktop(QCoreApplication &app) {
    KeepNumbersOfTheCLibrary();
    InstallQtGreek(app);
    MapLayoutFonts();
}

} // namespace tervan
