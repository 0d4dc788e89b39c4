// The main window's printouts and the designer name: the print and preview
// commands (the loop workbook through the desktop's spreadsheet program
// when there is one, else the pages of the print window) and the designer
// list.
#include "sheets/frmtervan.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "platform/frmclient.h"
#include "platform/messagebox.h"
#include "platform/printerchoice.h"
#include "platform/printsettings.h"
#include "platform/printsurface.h"
#include "platform/qtext.h"
#include "platform/workbook.h"
#include "sheets/loopprintout.h"
#include "sheets/looppages.h"
#include "sheets/sheetstore.h"
#include "sheets/unarmessages.h"

namespace tervan {

namespace {

const QString kPdfName = QStringLiteral("Βρόχοι.pdf");
// The longest wait for the spreadsheet program to print one copy.
constexpr int kOfficeSeconds = 180;

// The spreadsheet program of the desktop (LibreOffice), or empty.
QString SpreadsheetProgram() {
    for (const char *name : {"soffice", "libreoffice"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

void TellRefused(QWidget *parent) {
    ShowMessage(parent, QStringLiteral("Η ΕΚΤΥΠΩΣΗ - μέσω του Microsoft Excel - ΔΕΝ ΕΙΝΑΙ ΔΥΝΑΤΗ"),
                QStringLiteral("... Λείπει κάποιο βασικό Αρχείο ..."), MsgIcon::Warning, MsgButtons::Ok);
}

void TellPrintFailed(QWidget *parent) {
    ShowMessage(parent, QStringLiteral("  ! !   ΠΡΟΣΟΧΗ   ! ! "),
                QStringLiteral("... Η Εκτύπωση ΔΕΝ έγινε : ο Εκτυπωτής ΔΕΝ ξεκίνησε ...\r"),
                MsgIcon::Critical, MsgButtons::Ok, 2);
}

} // namespace

void FrmTervan::connectPrintouts() {
    connect(ui.CmdPrint, &QPushButton::clicked, this, &FrmTervan::CmdPrint_Click);
    connect(ui.CmdPreview, &QPushButton::clicked, this, &FrmTervan::CmdPreview_Click);
    connect(ui.Cmd_Client, &QPushButton::clicked, this, &FrmTervan::Cmd_Client_Click);
    designer_.DefaultDesignerText = S(LoadPrintSettings(folder_).defaultDesigner);
}

namespace {

// The workbook the last preview handed to the spreadsheet program: it stays
// while the program may show it, and is removed when the next one is made
// and when the program ends.
void KeepPreviewWorkbook(const QString &path) {
    static QString last;
    static bool hooked = false;
    if (!last.isEmpty())
        QFile::remove(last);
    last = path;
    if (!hooked && QCoreApplication::instance()) {
        hooked = true;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
            if (!last.isEmpty())
                QFile::remove(last);
            last.clear();
        });
    }
}

} // namespace

void FrmTervan::showWait(bool on) {
    ui.LblWait->setVisible(on);
    ui.LblCircuit->setVisible(!on);
    ui.LblWait->repaint();
    ui.LblCircuit->repaint();
}

void FrmTervan::Cmd_Client_Click() {
    FrmCLient::OpenFromMainWindow(designer_, folder_, this);
    focusGrid();
}

void FrmTervan::CmdPreview_Click() {
    if (!doc_.calculated()) {
        focusGrid();
        return;
    }
    SaveTemporarData();
    showWait(true);
    if (Print_By_Excel_Unar(true, nullptr) == WorkbookOutcome::NoSpreadsheet)
        previewPages(); // the same pages in the program's own preview
    showWait(false);
    focusGrid();
}

void FrmTervan::CmdPrint_Click() {
    if (!doc_.calculated()) {
        focusGrid();
        return;
    }
    SaveTemporarData();
    // a study the workbook cannot hold is refused before any dialog
    if (workbookRefused()) {
        focusGrid();
        return;
    }
    ui.LblCircuit->hide();
    ui.LblCircuit->repaint();
    QPrinter printer(QPrinter::HighResolution);
    SetA4Portrait(printer);
    printer.setDocName(LoadPrintSettings(folder_).companyLine);
    if (ChoosePrinter(this, printer, kPdfName) == PrinterChoice::Cancelled) {
        ui.LblCircuit->show();
        focusGrid();
        return;
    }
    SetA4Portrait(printer); // the dialog may have changed the page; the pages are A4 portrait
    showWait(true);
    if (Print_By_Excel_Unar(false, &printer) == WorkbookOutcome::NoSpreadsheet &&
        !Print_By_VB_Spread(printer))
        TellPrintFailed(this);
    showWait(false);
    focusGrid();
}

bool FrmTervan::workbookRefused() {
    // only the workbook for the spreadsheet program has a limit; the
    // program's own pages print every sheet
    if (SpreadsheetProgram().isEmpty())
        return false;
    std::int32_t count = 0;
    try {
        count = StoredSheetCount(folder_);
    } catch (const std::exception &e) {
        TellFileError(this, e);
        return true;
    }
    if (count <= kWorkbookMaxSheets)
        return false;
    showWait(false);
    TellRefused(this);
    return true;
}

FrmTervan::WorkbookOutcome FrmTervan::Print_By_Excel_Unar(bool preview, QPrinter *printer) {
    const QString office = SpreadsheetProgram();
    // a PDF file chosen in the print dialog is written by the program itself
    if (office.isEmpty() || (printer && printer->outputFormat() != QPrinter::NativeFormat))
        return WorkbookOutcome::NoSpreadsheet;
    if (workbookRefused())
        return WorkbookOutcome::Refused;

    std::vector<LoopPage> pages;
    try {
        pages = ReadLoopPages(folder_);
    } catch (const std::exception &e) {
        TellFileError(this, e);
        return WorkbookOutcome::Refused;
    }
    designer_.LoadDesignerName();
    const Workbook book = BuildLoopWorkbook(pages, designer_.DesignerName);
    QTemporaryFile file(QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                            .filePath(QStringLiteral("tervanel-loops-XXXXXX.xlsx")));
    file.setAutoRemove(false); // the spreadsheet program opens it after we return
    if (!file.open())
        return WorkbookOutcome::NoSpreadsheet;
    const QString path = file.fileName();
    file.close();
    std::string error;
    if (!WriteWorkbook(path.toStdString(), book, &error)) {
        QFile::remove(path);
        return WorkbookOutcome::NoSpreadsheet;
    }
    if (preview) {
        if (!QProcess::startDetached(office, {QStringLiteral("--view"), path})) {
            QFile::remove(path);
            return WorkbookOutcome::NoSpreadsheet;
        }
        KeepPreviewWorkbook(path);
        return WorkbookOutcome::Done;
    }
    const int copies = std::max(1, printer->copyCount());
    for (int c = 0; c < copies; ++c) {
        QProcess run;
        run.start(office,
                  {QStringLiteral("--headless"), QStringLiteral("--pt"), printer->printerName(), path});
        const bool started = run.waitForStarted();
        if (started && !run.waitForFinished(kOfficeSeconds * 1000)) {
            run.kill(); // a spreadsheet program that hangs does not hold the window
            run.waitForFinished();
        }
        if (!started || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
            QFile::remove(path);
            return c == 0 ? WorkbookOutcome::NoSpreadsheet : WorkbookOutcome::Done;
        }
    }
    QFile::remove(path);
    return WorkbookOutcome::Done;
}

bool FrmTervan::Print_By_VB_Spread(QPrinter &printer) {
    std::vector<LoopPage> pages;
    try {
        pages = ReadLoopPages(folder_);
    } catch (const std::exception &e) {
        TellFileError(this, e);
        return false;
    }
    if (pages.empty())
        return true;
    designer_.LoadDesignerName();
    LoopPageTexts texts;
    texts.designer = Q(designer_.DesignerName);
    texts.studyTitle = Q(doc_.sheet().header.subject);
    texts.companyLine = LoadPrintSettings(folder_).companyLine;
    texts.separators = doc_.separators();
    printer.setDocName(texts.companyLine);
    return PrintPages(printer, static_cast<int>(pages.size()), [&](PrintSurface &surface, int n) {
        DrawLoopPage(surface, pages[static_cast<size_t>(n - 1)], texts);
    });
}

void FrmTervan::previewPages() {
    QPrinter printer(QPrinter::HighResolution);
    if (!InstalledPrinters().isEmpty()) {
        // the preview shows the pages as the chosen printer will print them
        const QString chosen = FrmPreview_Who::Choose(this);
        if (chosen.isEmpty())
            return;
        printer.setPrinterName(chosen);
    }
    SetA4Portrait(printer);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("PrintPreview"));
    preview.setWindowTitle(QStringLiteral("ΠΡΟΕΠΙΣΚΟΠΗΣΗ ΕΚΤΥΠΩΣΗΣ ΒΡΟΧΩΝ"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *p) { Print_By_VB_Spread(*p); });
    ExecDialog(preview);
}

} // namespace tervan
