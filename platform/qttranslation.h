// Greek for the texts Qt's own dialogs and menus show (file and print
// dialogs, standard buttons, the edit boxes' context menu).
#pragma once

class QCoreApplication;

namespace tervan {

// Installs the program's Greek catalogue of Qt's texts on `app`; the
// catalogue is built into the program, so this fails only on a broken
// build (false then, and Qt's own English texts stay).  Once per run.
bool InstallQtGreek(QCoreApplication &app);

} // namespace tervan
