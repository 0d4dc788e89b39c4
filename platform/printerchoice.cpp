#include "platform/printerchoice.h"

#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "platform/formkit.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"
#include "platform/savefilequestion.h"
#include "platform/windowhelpers.h"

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
    for (;;) {
        if (ExecDialog(dialog) != QDialog::Accepted)
            return PrinterChoice::Cancelled;
        if (printer.outputFormat() != QPrinter::PdfFormat)
            return PrinterChoice::Chosen;
        if (printer.outputFileName().isEmpty())
            return PrinterChoice::Cancelled; // a PDF printer that writes nothing is no choice
        // a file the program keeps is never printed over: asked again
        const QString refusal = SaveFileRefusal(std::filesystem::path(S(printer.outputFileName())));
        if (refusal.isEmpty())
            return PrinterChoice::Chosen;
        ShowMessage(owner, dialog.windowTitle(), refusal, MsgIcon::Warning, MsgButtons::Ok);
    }
}

namespace {
PrintTargetChooser &Chooser() {
    static PrintTargetChooser chooser;
    return chooser;
}
} // namespace

std::optional<PrintTarget> ChoosePrintTarget(QWidget *owner, QPrinter &printer, const QString &pdfName) {
    if (Chooser())
        return Chooser()(printer);
    if (ChoosePrinter(owner, printer, pdfName) == PrinterChoice::Cancelled)
        return std::nullopt;
    PrintTarget target;
    if (printer.outputFormat() == QPrinter::NativeFormat)
        target.printer = printer.printerName();
    else
        target.file = printer.outputFileName();
    target.copies = std::max(1, printer.copyCount());
    return target;
}

void SetPrintTargetChooser(PrintTargetChooser chooser) {
    Chooser() = std::move(chooser);
}

void ExcelMissingMessage(QWidget *parent, int code) {
    if (code != 1) {
        Beep(2);
        return;
    }
    ShowMessage(
        parent, QStringLiteral("  ! !   ΠΡΟΣΟΧΗ   ! ! "),
        QStringLiteral(
            "... Το Πρόγραμμα < Microsoft Excel >, ΔΕΝ είναι εγκατεστημένο στο Σύστημα αυτό ...\r") +
            QString(82, QLatin1Char(' ')) +
            QStringLiteral(
                "\r         ... Μπορείτε να κάνετε Εκτύπωση, μόνο μέσω του Προγράμματος ...          \r"),
        MsgIcon::Information, MsgButtons::Ok, 2);
}

FrmPreview_Who::FrmPreview_Who(const QStringList &printers, const QString &defaultPrinter, QWidget *parent)
    : QDialog(parent) {
    SetupDialog(this, "FrmPreview_Who", QStringLiteral("ΕΚΤΥΠΩΤΗΣ"), 5100, 1620, BgrColor(0xC0E0FF));
    const QFont font = LayoutFont(QStringLiteral("MS Sans Serif"), 8.25, true);
    MakeShape(this, "Shape1", TwipsRect(60, 60, 4995, 1515), 4);
    auto *label = new QLabel(
        QStringLiteral("ΕΠΙΛΕΞΤΕ ΕΚΤΥΠΩΤΗ, ΓΙΑ ΤΟΝ ΟΠΟΙΟ ΘΑ ΓΙΝΕΙ Η ΠΡΟΕΠΙΣΚΟΠΗΣΗ (PreView)"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(TwipsRect(180, 180, 4755, 435));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFrameShape(QFrame::Box);
    label->setFont(font);
    Cbo_Printers = new QComboBox(this);
    Cbo_Printers->setObjectName(QStringLiteral("Cbo_Printers"));
    Cbo_Printers->setGeometry(TwipsRect(180, 720, 4755, 315));
    Cbo_Printers->setFont(font);
    auto *ok = new QPushButton(QStringLiteral("O.K."), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setGeometry(TwipsRect(180, 1140, 1575, 315));
    ok->setFont(font);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    cancel->setGeometry(TwipsRect(3240, 1140, 1575, 315));
    cancel->setFont(font);
    connect(ok, &QPushButton::clicked, this, [this] {
        chosen_ = Cbo_Printers->currentText().trimmed();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    CenterForm(this, -200);
    int at = 0;
    for (int i = 0; i < printers.size(); ++i) {
        Cbo_Printers->addItem(printers[i]);
        if (printers[i].trimmed() == defaultPrinter.trimmed())
            at = i;
    }
    Cbo_Printers->setCurrentIndex(printers.isEmpty() ? -1 : at);
    SetComboDropHeight(this, Cbo_Printers);
}

QString FrmPreview_Who::Choose(QWidget *parent) {
    FrmPreview_Who w(InstalledPrinters(), DefaultPrinterName(), parent);
    ExecDialog(w);
    return w.chosen();
}

void FrmPreview_Who::paintEvent(QPaintEvent *event) {
    QDialog::paintEvent(event);
    PaintSunkenEdge(this);
}

} // namespace tervan
