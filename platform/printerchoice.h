// The printer of a print job.  The default printer is CUPS's as Qt reports
// it (the user's lpoptions included); a job chooses its printer for itself
// in Qt's print dialog and never changes the system's or the user's
// default.  With no printer installed the user is told so and may print
// to a PDF file of his choice instead.
#pragma once

#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

namespace tervan {

// The installed printers (CUPS's queues) and the default one (empty: none).
QStringList InstalledPrinters();
QString DefaultPrinterName();

enum class PrinterChoice { Chosen, Cancelled };

// Lets the user confirm or change the printer and its settings for one
// job (copies included) in the print dialog over `owner`.  With no printer
// installed, asks first whether to write a PDF file instead; the dialog
// then offers the file output with `pdfName` as the suggested file.
PrinterChoice ChoosePrinter(QWidget *owner, QPrinter &printer, const QString &pdfName);

// Prepares a printer for a preview: the default printer, or (with none
// installed) the PDF output, so that the preview shows A4 pages either way.
void PreparePreviewPrinter(QPrinter &printer);

} // namespace tervan
