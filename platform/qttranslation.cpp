#include "platform/qttranslation.h"

#include <QCoreApplication>
#include <QTranslator>

namespace tervan {

bool InstallQtGreek(QCoreApplication &app) {
    // owned by the application, so that it lives as long as the texts it gives
    auto *greek = new QTranslator(&app);
    if (!greek->load(QStringLiteral(":/translations/qt_el.qm"))) {
        delete greek;
        return false;
    }
    return QCoreApplication::installTranslator(greek);
}

} // namespace tervan
