#include "platform/printerchoice.h"

#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/messagebox.h"

namespace tervan {

QStringList InstalledPrinters() {
    return QPrinterInfo::availablePrinterNames();
}

QString DefaultPrinterName() {
    return QPrinterInfo::defaultPrinterName();
}

PrinterChoice ChoosePrinter(QWidget *owner, QPrinter &printer, const QString &pdfName) {
    if (InstalledPrinters().isEmpty()) {
        const MsgResult pdf =
            ShowMessage(owner, QStringLiteral("  ! !   ΠΡΟΣΟΧΗ   ! ! "),
                        QStringLiteral("... ΔΕΝ υπάρχει εγκατεστημένος Εκτυπωτής στο Σύστημα αυτό ...\r"
                                       "... Θέλετε η Εκτύπωση να γραφτεί σε Αρχείο PDF ?? ...\r"),
                        MsgIcon::Question, MsgButtons::YesNo, 2);
        if (pdf != MsgResult::Yes)
            return PrinterChoice::Cancelled;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir::home().filePath(pdfName));
    }
    QPrintDialog dialog(&printer, owner);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return PrinterChoice::Cancelled;
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty())
        return PrinterChoice::Cancelled; // a PDF printer that writes nothing is no choice
    return PrinterChoice::Chosen;
}

void PreparePreviewPrinter(QPrinter &printer) {
    const QString name = DefaultPrinterName();
    if (!name.isEmpty())
        printer.setPrinterName(name);
}

} // namespace tervan
