// The desktop's spreadsheet program (LibreOffice): found on the PATH, asked
// to convert a workbook to PDF without a window, or to show one.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tervan {

// The program's path, or empty when there is none.
QString SpreadsheetProgram();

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

struct ViewerStart {
    bool started = false;
    QString error;  // why it did not start (Greek)
    qint64 pid = 0; // the program's process while it runs on, else 0
};

// Shows `file` in the program, which runs on by itself.  A program that
// does not start, or ends with an error within `graceMs`, is reported.
ViewerStart StartViewer(const QString &program, const QString &file, int graceMs);

} // namespace tervan
