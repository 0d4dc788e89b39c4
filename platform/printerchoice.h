// The printer of a print job.  The default printer is CUPS's as Qt reports
// it (the user's lpoptions included); a job chooses its printer for itself
// in Qt's print dialog and never changes the system's or the user's
// default.  With no printer installed the user is told so and may print
// to a PDF file of his choice instead.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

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
