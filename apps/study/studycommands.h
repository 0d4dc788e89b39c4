// The study's commands beside the main window's bar (which has no free
// place): «ΠΡΟΜΕΤΡΗΣΗ ΥΛΙΚΩΝ» (F8) and «Μονάδες ισχύος», on the window's
// right-click menu and its keys.
#pragma once

#include <QList>
#include <filesystem>

class QAction;
class QWidget;

namespace tervan {

class StudyStages;

// Adds the commands to `window`; returns them (the bill first, then the
// three units, checkable, the user's setting checked).
QList<QAction *> AddStudyCommands(QWidget &window, const StudyStages &stages,
                                  const std::filesystem::path &folder);

} // namespace tervan
