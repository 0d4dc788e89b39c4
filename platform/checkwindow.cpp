#include "platform/checkwindow.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>

#include <system_error>

#include "platform/formkit.h"
#include "platform/messagebox.h"
#include "platform/printerchoice.h"
#include "platform/printsurface.h"
#include "platform/qtext.h"
#include "platform/windowhelpers.h"
#include "platform/windowkeys.h"

namespace tervan {

bool HoldsMoreRecords(const std::filesystem::path &file, std::size_t length, std::size_t count) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    return !ec && length > 0 && size / length > count;
}

ShownReader::~ShownReader() {
    stop_ = true;
    join();
}

void ShownReader::join() {
    if (thread_.joinable())
        thread_.join();
}

CheckCommands MakeCheckCommands(QDialog *window, const QString &closeTip) {
    CheckCommands c;
    c.print =
        MakeButton(window, "CmdPrint", TwipsRect(120, 9480, 2160, 495), QStringLiteral("ΕΚΤΥΠΩΣΗ"), QColor());
    c.print->setToolTip(QStringLiteral(" ΕΚΤΥΠΩΣΗ ΤΟΥ ΕΛΕΓΧΟΥ, < Ctrl-P > "));
    c.workbook = MakeButton(window, "CmdWorkbook", TwipsRect(2400, 9480, 2760, 495),
                            QStringLiteral("ΑΡΧΕΙΟ Excel"), QColor());
    c.workbook->setToolTip(QStringLiteral(" ΔΗΜΙΟΥΡΓΙΑ ΑΡΧΕΙΟΥ Microsoft Excel ΜΕ ΤΟΝ ΕΛΕΓΧΟ "));
    c.close =
        MakeButton(window, "CmdClose", TwipsRect(12120, 9480, 2160, 495), QStringLiteral("ΕΞΟΔΟΣ"), QColor());
    c.close->setToolTip(closeTip);
    QObject::connect(c.close, &QPushButton::clicked, window, &QDialog::reject);
    return c;
}

void TellPrintFailed(QWidget *parent, const QString &reason) {
    ShowMessage(parent, QStringLiteral("  ! !   ΠΡΟΣΟΧΗ   ! ! "),
                QStringLiteral("... Η Εκτύπωση ΔΕΝ έγινε ...\r( ") + reason + QStringLiteral(" )\r"),
                MsgIcon::Critical, MsgButtons::Ok, 2);
}

void PrintChosen(QWidget *window, const QString &docName, const QString &pdfName,
                 const std::function<PrintOutcome(const PrintTarget &, PrintProgress &)> &print) {
    QPrinter printer(QPrinter::HighResolution);
    SetA4Portrait(printer);
    printer.setDocName(docName);
    const std::optional<PrintTarget> target = ChoosePrintTarget(window, printer, pdfName);
    if (!target)
        return;
    PrintOutcome printed;
    {
        PrintProgress progress(window, docName);
        printed = print(*target, progress);
    }
    if (printed.kind == PrintOutcome::Kind::Stopped)
        return;
    if (printed.printed())
        FollowPrintJob(window, target->printer, printed.jobId, TellPrintFailed);
    else
        TellPrintFailed(window, printed.reason);
}

bool CheckWindowKey(QKeyEvent *key, const QWidget *focus, std::span<QLineEdit *const> boxes,
                    const std::function<void()> &check, const std::function<void()> &print) {
    if (ManualKey(key))
        return true;
    if (IsEnter(key))
        for (const QLineEdit *box : boxes)
            if (focus == box) {
                check();
                return true;
            }
    if (key->key() == Qt::Key_P && key->modifiers() == Qt::ControlModifier) {
        print();
        return true;
    }
    return false;
}

} // namespace tervan
