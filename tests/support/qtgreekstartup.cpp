// Linked into every window test: the application the test makes is set up
// as the programs set theirs up (Qt's texts in Greek, numbers of the C
// library with a point, the layout's fonts).
#include <QCoreApplication>

#include "platform/desktopsetup.h"

namespace {

void PrepareAtStart() {
    tervan::PrepareDesktop(*QCoreApplication::instance());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(PrepareAtStart)
