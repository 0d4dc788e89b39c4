// Linked into every window test: the application the test makes gets the
// programs' Greek catalogue of Qt's texts, as the programs install it.
#include <QCoreApplication>

#include "platform/qttranslation.h"

namespace {

void InstallGreekAtStart() {
    tervan::InstallQtGreek(*QCoreApplication::instance());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallGreekAtStart)
