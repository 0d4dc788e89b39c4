// The desktop's spreadsheet program (LibreOffice): found on the PATH, asked
// to convert a workbook to PDF without a window, or to show one.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QProcess;

namespace tervan {

// The program's path, or empty when there is none.
QString SpreadsheetProgram();

// Whether `program` can show a window.  A build without any display (as
// Debian's display-less one, which converts well) asked to show a file
// shows nothing and never ends: it is no viewer.
bool CanShowWindows(const QString &program);

// The program to show a workbook in: SpreadsheetProgram() when it can show
// a window, else empty (the caller shows its own pages).
QString SpreadsheetViewer();

// Replaces the folders searched for the program (the tests choose which
// program is found, or that none is: an empty list); nullopt gives the
// PATH back.
void SetSpreadsheetSearchPath(std::optional<QStringList> folders);

struct PdfConversion {
    QString pdf;   // the PDF written, empty when none
    QString error; // why there is none (Greek)
    bool ok() const { return !pdf.isEmpty(); }
};

// Converts `workbook` to PDF in `folder` (a private folder that also holds
// the program's own settings for this run, so that a running copy of the
// program does not take the call).  Waits at most `timeoutMs`; a program
// that takes longer is stopped.
PdfConversion ConvertToPdf(const QString &program, const QString &workbook, const QString &folder,
                           int timeoutMs);

// Shows `file` in the program, which runs on by itself (also after this
// program ends).  Returns at once, never waiting for the program: while
// `context` lives, `failed` is called once, from the event loop, with the
// reason in Greek when the program does not start or ends with an error.
// A program that ends without one (it handed the file to a copy already
// running) is not told.  The process object, returned for the tests to
// follow, deletes itself when the program has ended.
QProcess *StartViewer(const QString &program, const QString &file, QObject *context,
                      std::function<void(const QString &reason)> failed);

} // namespace tervan
