// The printer of a print job.  The default printer is CUPS's as Qt reports
// it (the user's lpoptions included); a job chooses its printer for itself
// in Qt's print dialog and never changes the system's or the user's
// default.  With no printer installed the user is told so and may print
// to a PDF file of his choice instead.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QComboBox;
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

// Where one job goes once it is chosen: a printer (a CUPS queue) or a PDF
// file.
struct PrintTarget {
    QString printer; // the queue; empty when the job goes to a file
    QString file;    // the PDF file; empty when the job goes to a printer
    int copies = 1;
};

// As ChoosePrinter, and tells where the job goes (nullopt: cancelled).
// `printer` is set up for the job as the dialog left it.
std::optional<PrintTarget> ChoosePrintTarget(QWidget *owner, QPrinter &printer, const QString &pdfName);

// Replaces the choice of ChoosePrintTarget (the window tests choose a
// printer that is not installed); an empty function gives the dialog back.
using PrintTargetChooser = std::function<std::optional<PrintTarget>(QPrinter &)>;
void SetPrintTargetChooser(PrintTargetChooser chooser);

// Tells (after two beeps, code 1) that there is no spreadsheet program and
// that printing goes through the program itself; other codes only beep.
void ExcelMissingMessage(QWidget *parent, int code);

// The printer chooser: the installed printers with the default one
// selected (the first when the default is not among them); OK takes the
// selected printer, Cancel (or Esc) chooses none.
class FrmPreview_Who : public QDialog {
    Q_OBJECT
public:
    FrmPreview_Who(const QStringList &printers, const QString &defaultPrinter, QWidget *parent = nullptr);
    // The printer chosen, or empty when the choice was cancelled.
    QString chosen() const { return chosen_; }
    // Shows the chooser over `parent` for the installed printers.
    static QString Choose(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QComboBox *Cbo_Printers;
    QString chosen_;
};

} // namespace tervan
