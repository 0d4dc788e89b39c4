// The main window's printouts and the designer name: the print and preview
// commands (the loop workbook through the desktop's spreadsheet program
// when there is one, else the pages of the print window) and the designer
// list.
#include "sheets/frmtervan.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/checkwindow.h"
#include "platform/cupsjob.h"
#include "platform/frmclient.h"
#include "platform/messagebox.h"
#include "platform/printerchoice.h"
#include "platform/printpreview.h"
#include "platform/printprogress.h"
#include "platform/printsettings.h"
#include "platform/printsurface.h"
#include "platform/qtext.h"
#include "platform/scratchfiles.h"
#include "platform/spreadsheetprogram.h"
#include "platform/workbook.h"
#include "sheets/loopprintout.h"
#include "sheets/looppages.h"
#include "sheets/sheetstore.h"
#include "sheets/unarmessages.h"

namespace tervan {

namespace {

const QString kPdfName = QStringLiteral("Βρόχοι.pdf");
// The longest wait for the spreadsheet program to convert the workbook.
constexpr int kConvertSeconds = 180;

// The workbook's printout failed for `reason`: the program's own pages are
// offered instead.
bool OfferOwnPages(QWidget *parent, const QString &reason) {
    return ShowMessage(parent, QStringLiteral("  ! !   ΠΡΟΣΟΧΗ   ! ! "),
                       QStringLiteral("... Η Εκτύπωση μέσω του Προγράμματος Λογιστικών Φύλλων ΔΕΝ έγινε ...\r"
                                      "( ") +
                           reason +
                           QStringLiteral(" )\r"
                                          "... Θέλετε Εκτύπωση με τις Σελίδες του Προγράμματος ?? ...\r"),
                       MsgIcon::Question, MsgButtons::YesNo, 2) == MsgResult::Yes;
}

void TellViewerFailed(QWidget *parent, const QString &reason) {
    ShowMessage(
        parent, QStringLiteral("  ! !   ΠΡΟΣΟΧΗ   ! ! "),
        QStringLiteral("... Το Πρόγραμμα Λογιστικών Φύλλων ΔΕΝ έδειξε τις Σελίδες ...\r( ") + reason +
            QStringLiteral(" )\r... Οι Σελίδες εμφανίζονται στην Προεπισκόπηση του Προγράμματος ...\r"),
        MsgIcon::Warning, MsgButtons::Ok, 2);
}

} // namespace

void FrmTervan::connectPrintouts() {
    connect(ui.CmdPrint, &QPushButton::clicked, this, &FrmTervan::CmdPrint_Click);
    connect(ui.CmdPreview, &QPushButton::clicked, this, &FrmTervan::CmdPreview_Click);
    connect(ui.Cmd_Client, &QPushButton::clicked, this, &FrmTervan::Cmd_Client_Click);
    designer_.DefaultDesignerText = S(LoadPrintSettings(doc_.folder()).defaultDesigner);
}

namespace {

// The workbooks handed to the spreadsheet program to show, and the threads
// still writing one: at the program's end the writers are waited for and
// every workbook still there is removed.
struct PreviewBooks {
    QSet<QString> shown;
    QSet<QThread *> writers;
};

PreviewBooks &Books() {
    static PreviewBooks books;
    static bool hooked = false;
    if (!hooked && QCoreApplication::instance()) {
        hooked = true;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
            for (QThread *writer : std::as_const(books.writers))
                writer->wait();
            for (const QString &left : std::as_const(books.shown))
                QFile::remove(left);
            books.shown.clear();
        });
    }
    return books;
}

// The workbook shown by `viewer` is removed when the viewer ends (a copy
// already running has read it by then).
void KeepPreviewWorkbook(const QString &path, QProcess *viewer) {
    Books().shown.insert(path);
    QObject::connect(viewer, &QObject::destroyed, [path] {
        QFile::remove(path);
        Books().shown.remove(path);
    });
}

} // namespace

void FrmTervan::showWait(bool on) {
    ui.LblWait->setVisible(on);
    ui.LblCircuit->setVisible(!on);
    ui.LblWait->repaint();
    ui.LblCircuit->repaint();
}

void FrmTervan::Cmd_Client_Click() {
    FrmCLient::OpenFromMainWindow(designer_, doc_.folder(), this);
    focusGrid();
}

void FrmTervan::CmdPreview_Click() {
    if (!commitGridEdit())
        return;
    if (!doc_.calculated()) {
        focusGrid();
        return;
    }
    SaveTemporarData();
    showWait(true);
    // the workbook when the spreadsheet program takes the study, else (and
    // when the program fails) the program's own pages
    const QString office = workbookProgram(true);
    if (office.isEmpty()) {
        previewPages();
    } else {
        const WorkbookJob job = previewWorkbook(office);
        if (job.result == WorkbookJob::Result::Failed) {
            // the same pages in the program's own preview
            TellViewerFailed(this, job.reason);
            previewPages();
        }
    }
    showWait(false);
    focusGrid();
}

void FrmTervan::CmdPrint_Click() {
    if (!commitGridEdit())
        return;
    printLoops(this);
    focusGrid();
}

bool FrmTervan::printLoops(QWidget *over, bool ownPages) {
    if (!doc_.calculated())
        return false;
    SaveTemporarData();
    ui.LblCircuit->hide();
    ui.LblCircuit->repaint();
    QPrinter printer(QPrinter::HighResolution);
    SetA4Portrait(printer);
    printer.setDocName(LoadPrintSettings(doc_.folder()).companyLine);
    const std::optional<PrintTarget> target = ChoosePrintTarget(over, printer, kPdfName);
    if (!target) {
        ui.LblCircuit->show();
        return false;
    }
    showWait(true);
    bool printed = false;
    // the same command gives the same pages on a printer and in a PDF file
    if (const QString office = ownPages ? QString() : workbookProgram(); !office.isEmpty()) {
        const WorkbookJob job = Print_By_Excel_Unar(office, *target);
        printed = job.result == WorkbookJob::Result::Done;
        if (printed)
            FollowPrintJob(over, target->printer, job.jobId, TellPrintFailed);
        ownPages = job.result == WorkbookJob::Result::Failed && OfferOwnPages(over, job.reason);
    } else {
        ownPages = true;
    }
    if (ownPages) {
        if (const std::optional<PrintOutcome> own = Print_By_VB_Spread(*target, over);
            own && own->kind != PrintOutcome::Kind::Stopped) {
            printed = own->printed();
            if (printed)
                FollowPrintJob(over, target->printer, own->jobId, TellPrintFailed);
            else
                TellPrintFailed(over, own->reason);
        }
    }
    showWait(false);
    return printed;
}

QString FrmTervan::workbookProgram(bool toShow) {
    // a program that cannot show a window converts, but is no viewer
    const QString office = toShow ? SpreadsheetViewer() : SpreadsheetProgram();
    if (office.isEmpty())
        return office;
    // the workbook takes a limited number of sheets; the program's own
    // pages print every sheet (a study that cannot be read is told there)
    try {
        if (doc_.sheetCount() <= kWorkbookMaxSheets)
            return office;
    } catch (const std::exception &) {
    }
    return QString();
}

namespace {

// A temporary file's name pattern in the user's temporary folder.
QString TempPattern(const QString &name) {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).filePath(name);
}

// Writes the loop workbook of `pages` to `path`; the reason when it fails.
QString WriteLoopWorkbook(const QString &path, const std::vector<LoopPage> &pages,
                          const std::string &designer, const Separators &seps) {
    std::string error;
    if (WriteWorkbook(path.toStdString(), BuildLoopWorkbook(pages, designer, seps), &error))
        return QString();
    return QStringLiteral("το Βιβλίο Εργασίας δεν γράφτηκε: ") + Q(error);
}

// Writes the loop workbook of `pages` to `path` on a thread of its own, so
// that the window goes on answering; `written` then runs on the window's
// thread with the reason it failed ("" when written), unless `window` is
// gone by then (its workbook is removed).  One workbook is written at a
// time.
void WriteLoopWorkbookAside(const QString &path, std::vector<LoopPage> pages, const std::string &designer,
                            const Separators &seps, QWidget *window,
                            std::function<void(const QString &reason)> written) {
    static std::mutex oneAtATime;
    Books().shown.insert(path);
    auto reason = std::make_shared<QString>();
    QThread *writer = QThread::create([path, pages = std::move(pages), designer, seps, reason] {
        const std::lock_guard<std::mutex> lock(oneAtATime);
        *reason = WriteLoopWorkbook(path, pages, designer, seps);
    });
    Books().writers.insert(writer);
    const QPointer<QWidget> alive(window);
    QObject::connect(writer, &QThread::finished, writer, [writer, path, reason, alive, written] {
        Books().writers.remove(writer);
        writer->deleteLater();
        if (alive && reason->isEmpty())
            return written(QString());
        QFile::remove(path);
        Books().shown.remove(path);
        if (alive)
            written(*reason);
    });
    writer->start();
}

} // namespace

std::optional<std::vector<LoopPage>> FrmTervan::storedPages() {
    try {
        std::vector<LoopPage> pages = doc_.storedPages();
        designer_.LoadDesignerName();
        return pages;
    } catch (const std::exception &e) {
        TellFileError(this, e);
        return std::nullopt;
    }
}

FrmTervan::WorkbookJob FrmTervan::Print_By_Excel_Unar(const QString &office, const PrintTarget &target) {
    WorkbookJob job;
    const std::optional<std::vector<LoopPage>> pages = storedPages();
    if (!pages) {
        job.result = WorkbookJob::Result::Refused;
        return job;
    }
    // the workbook, the program's settings for this run and the PDF live in
    // a private folder removed on return (CUPS has its own copy by then)
    QTemporaryDir work(TempPattern(QStringLiteral("tervanel-print-XXXXXX")));
    if (!work.isValid()) {
        job.reason = QStringLiteral("δεν έγινε προσωρινός φάκελος: ") + work.errorString();
        return job;
    }
    // an ASCII name: the spreadsheet program cannot load a Greek one when
    // the locale the environment names is not installed
    const QString book = work.filePath(QStringLiteral("tervanel-loops.xlsx"));
    job.reason = WriteLoopWorkbook(book, *pages, designer_.DesignerName, doc_.separators());
    if (!job.reason.isEmpty())
        return job;
    const PdfConversion pdf = ConvertToPdf(office, book, work.path(), kConvertSeconds * 1000);
    if (!pdf.ok()) {
        job.reason = QStringLiteral("η μετατροπή σε PDF απέτυχε: ") + pdf.error;
        return job;
    }
    if (!target.file.isEmpty()) {
        QFile from(pdf.pdf);
        if (!from.open(QIODevice::ReadOnly)) {
            job.reason = QStringLiteral("το αρχείο «%1» δεν γράφτηκε: %2")
                             .arg(QDir::toNativeSeparators(target.file), from.errorString());
            return job;
        }
        const QByteArray bytes = from.readAll();
        try {
            WriteBytesBeside(std::filesystem::path(S(target.file)),
                             std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        } catch (const std::exception &e) {
            job.reason = QStringLiteral("το αρχείο «%1» δεν γράφτηκε: %2")
                             .arg(QDir::toNativeSeparators(target.file), Q(e.what()));
            return job;
        }
        job.result = WorkbookJob::Result::Done;
        return job;
    }
    const CupsJobResult queued =
        SubmitCupsJob({target.printer, pdf.pdf, LoadPrintSettings(doc_.folder()).companyLine, target.copies});
    if (!queued.queued()) {
        job.reason =
            QStringLiteral("ο εκτυπωτής «%1» δεν δέχτηκε την εργασία: %2").arg(target.printer, queued.error);
        return job;
    }
    job.result = WorkbookJob::Result::Done;
    job.jobId = queued.jobId;
    return job;
}

FrmTervan::WorkbookJob FrmTervan::previewWorkbook(const QString &office) {
    WorkbookJob job;
    const std::optional<std::vector<LoopPage>> pages = storedPages();
    if (!pages) {
        job.result = WorkbookJob::Result::Refused;
        return job;
    }
    QTemporaryFile file(TempPattern(QStringLiteral("tervanel-loops-XXXXXX.xlsx")));
    file.setAutoRemove(false); // the spreadsheet program shows it after we return
    if (!file.open()) {
        job.reason = QStringLiteral("δεν έγινε προσωρινό αρχείο: ") + file.errorString();
        return job;
    }
    const QString path = file.fileName();
    file.close();
    // the window answers keys while the workbook of its own copy of the
    // pages is written; the viewer starts once it is whole
    WriteLoopWorkbookAside(
        path, std::move(*pages), designer_.DesignerName, doc_.separators(), this,
        [this, office, path](const QString &reason) {
            if (!reason.isEmpty())
                return viewerFailed(reason);
            KeepPreviewWorkbook(
                path, StartViewer(office, path, this, [this](const QString &r) { viewerFailed(r); }));
        });
    job.result = WorkbookJob::Result::Done;
    return job;
}

void FrmTervan::viewerFailed(const QString &reason) {
    TellViewerFailed(this, reason);
    previewPages();
    focusGrid();
}

PagesJob FrmTervan::loopPagesJob(const std::vector<LoopPage> &pages) {
    LoopPageTexts texts;
    texts.designer = Q(designer_.DesignerName);
    texts.studyTitle = Q(doc_.sheet().header.subject);
    texts.companyLine = LoadPrintSettings(doc_.folder()).companyLine;
    texts.separators = doc_.separators();
    PagesJob job;
    job.title = texts.companyLine;
    job.pages = static_cast<int>(pages.size());
    job.draw = [&pages, texts](PrintSurface &surface, int n) {
        DrawLoopPage(surface, pages[static_cast<size_t>(n - 1)], texts);
    };
    return job;
}

std::optional<PrintOutcome> FrmTervan::Print_By_VB_Spread(const PrintTarget &target, QWidget *over) {
    // a page a sheet: a large study's take a while, with their progress
    // (timed from the study's reading on) and a stop that leaves no file
    // and queues nothing
    PrintProgress progress(over, QStringLiteral("ΕΚΤΥΠΩΣΗ ΒΡΟΧΩΝ"));
    const std::optional<std::vector<LoopPage>> pages = storedPages();
    if (!pages)
        return std::nullopt;
    if (pages->empty())
        return PrintOutcome{PrintOutcome::Kind::Printed, {}, 0};
    return PrintToTargetShown(progress, target, loopPagesJob(*pages));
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
    const std::optional<std::vector<LoopPage>> pages = storedPages();
    if (!pages)
        return;
    const PagesJob job = loopPagesJob(*pages);
    printer.setDocName(job.title);
    PrintPreview preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("ΠΡΟΕΠΙΣΚΟΠΗΣΗ ΕΚΤΥΠΩΣΗΣ ΒΡΟΧΩΝ"));
    // each page drawn when it is first shown
    preview.setPages(job.pages, job.draw);
    // the preview's print button prints the pages it shows
    preview.setPrintCommand([this, &preview] { return printLoops(&preview, true); });
    ExecDialog(preview);
}

} // namespace tervan
