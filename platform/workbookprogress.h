// A workbook written from a window with its progress: a large study's
// workbook takes a while, so once the writing has gone on for a few tenths
// of a second a progress dialog shows the cells filled, with «Ακύρωση» to
// stop it.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/workbook.h"

class QWidget;

namespace tervan {

enum class WorkbookWrite { Written, Stopped, Failed };

// Writes `sheets` to `path` as ReplaceWithWorkbook does, showing the
// progress over `window` (its caption `title`).  Stopped: nothing was
// written and an earlier file at `path` is as it was.  The last step, the
// workbook's file written out, cannot be stopped: the dialog stays until
// it is done, and a large workbook's shows before it even when its cells
// were quick.  Failed: `error` says why.
WorkbookWrite ReplaceWithWorkbookShown(QWidget *window, const QString &title,
                                       const std::filesystem::path &path, const std::vector<Workbook> &sheets,
                                       std::string *error);
// The same with the sheets made by `make` first, its time counted in the
// wait before the progress shows.
WorkbookWrite ReplaceWithWorkbookShown(QWidget *window, const QString &title,
                                       const std::filesystem::path &path,
                                       const std::function<std::vector<Workbook>()> &make,
                                       std::string *error);

// Tells over `window` how the writing of the workbook `path` ended:
// written (the file named, and its folder), or not, with `error`.
void TellWorkbookWritten(QWidget *window, const std::filesystem::path &path, bool written,
                         const std::string &error);

// How long the writing goes on before the progress shows: 300 ms, or `ms`
// in the tests.
void SetWorkbookProgressDelayForTest(int ms);

} // namespace tervan
