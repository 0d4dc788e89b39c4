// The loop printouts through the main window: printing the stored sheets to
// a PDF file through the print dialog, the workbook converted by the
// spreadsheet program and queued on a printer or written to the chosen
// file, the failures offering the program's own pages, the previews, and
// the refusal of a study too large for the workbook.  A stand-in
// spreadsheet program is used where one is wanted; none is found otherwise.
#include <algorithm>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <optional>

#include "foundation/numbers.h"
#include "platform/cupsjob.h"
#include "platform/designerlist.h"
#include "platform/messagebox.h"
#include "platform/printerchoice.h"
#include "platform/printprogress.h"
#include "platform/printsurface.h"
#include "platform/spreadsheetprogram.h"
#include "platform/qtext.h"
#include "sheets/looppages.h"
#include "tests/sheets/mainwindow.h"
#include "tests/support/xlsxnumbers.h"
#include "tests/support/fakeoffice.h"
#include "tests/support/filebytes.h"
#include "tests/support/storedstudy.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

// What the main window shows, box by box and cell by cell.
QStringList ScreenTexts(MainWindow &m) {
    QStringList t;
    for (QLineEdit *b : m.w->findChildren<QLineEdit *>())
        t << b->objectName() + QLatin1Char('=') + b->text();
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 13; ++c)
            t << m.grid()->text(r, c);
    return t;
}

// The folder the last conversion wrote to (--outdir), from its arguments.
QString OutDir(const QStringList &args) {
    const qsizetype at = args.indexOf(QStringLiteral("--outdir"));
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
}

// The file name of a workbook handed to the spreadsheet program is ASCII:
// it cannot load a Greek one when the environment's locale is not installed.
bool AsciiName(const QString &path) {
    const QString name = QFileInfo(path).fileName();
    return !name.isEmpty() &&
           std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 128; });
}

// The names in a folder.
QStringList Names(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

} // namespace

class TstPrintouts : public QObject {
    Q_OBJECT
    MainWindow m;

private slots:
    void initTestCase() {
        SetSpreadsheetSearchPath(QStringList{}); // no spreadsheet program unless a test makes one
        qputenv("CUPS_SERVER", "127.0.0.1:9");   // and no CUPS server
    }

    void cleanup() {
        m.w.reset();
        SetPrintTargetChooser({});
        SetCupsJobSubmitter({});
    }

    void printsEverySheetToPdf() {
        m.prepare();
        WriteStudy(m.folder(), {ExampleLoopSheet(1), ExampleLoopSheet(2), ExampleLoopSheet(3)});
        answerNextModal(QStringLiteral("ΝΑΙ")); // the study left in the folder is revived
        OPEN_MAIN(m);
        QVERIFY(m.w->document().calculated());
        m.w->designerChoice().ClientName = "Γ. ΠΑΠΑΔΟΠΟΥΛΟΣ";
        m.w->SaveTemporarData(); // the sheet on screen as the print command stores it
        const QStringList before = ScreenTexts(m);
        const QString pdf = m.dir.filePath(QStringLiteral("loops.pdf"));
        bool dialogSeen = false;
        PrintToPdf(pdf, &dialogSeen);
        m.click(m.ui.CmdPrint);
        QTRY_VERIFY(dialogSeen);
        QTRY_VERIFY(QFileInfo::exists(pdf));
        QTRY_VERIFY(m.ui.LblCircuit->isVisible());
        QVERIFY(!m.ui.LblWait->isVisible());

        const QString text = PdfText(pdf);
        const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 3);
        QCOMPARE(SmallPdfWords(pdf), QStringList()); // every word 2 mm high at least
        // the program's own name, never the word that held its place
        QVERIFY(!text.contains(QLatin1String("dodidirur"), Qt::CaseInsensitive));
        const Separators seps = m.w->document().separators();
        for (int n = 1; n <= 3; ++n) {
            const QString &page = pages[n - 1];
            QVERIFY2(page.contains(QStringLiteral("ΜΕΛΕΤΗΤΗΣ : Γ. ΠΑΠΑΔΟΠΟΥΛΟΣ")), qPrintable(page));
            QVERIFY(page.contains(QStringLiteral("ΠΟΛΥΚΑΤΟΙΚΙΑ ΟΔΟΥ ΑΘΗΝΑΣ")));
            QVERIFY(page.contains(QStringLiteral("ΦΥΛΛΟ ΥΠΟΛΟΓΙΣΜΩΝ : %1").arg(n)));
            QVERIFY(page.contains(QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ %1").arg(n)));
            QVERIFY(page.contains(QStringLiteral("Σ%1%2").arg(n).arg(4)));
            // Lu 21.5, Lt 64.5 and the running sums
            for (double v : {21.5, 64.5})
                QVERIFY2(page.contains(Q(FormatPattern(v, 1, true, seps))), qPrintable(page));
            for (double v : {2000.0, 3000.0, 4000.0})
                QVERIFY(page.contains(Q(FormatPattern(v, 0, true, seps))));
            QVERIFY(page.contains(QStringLiteral("ΣΥΝΟΛΙΚΗ ΑΝΤΙΣΤΑΣΗ ΤΡΙΒΩΝ ΘΕΡΜΙΚΟΥ ΚΥΚΛΩΜΑΤΟΣ, mm ΥΣ :")));
            QVERIFY(page.contains(QStringLiteral("Tervanel, Πρόγραμμα Υπολογισμών")));
        }
        // the sheet on screen is as it was
        QCOMPARE(ScreenTexts(m), before);
    }

    // Every line of a page at its place, on the recording surface.
    void pageLinesAtTheirPlaces() {
        LoopPage page;
        page.sheet.SheetNo = 7;
        page.sheet.Ownership = "  ΙΣΟΓΕΙΟ ";
        page.sheet.SpecificResistance = 12;
        page.bodies = 3;
        page.lu = 19.5f;
        page.lt = 62.5f;
        page.friction = 750;
        page.category = "Panel 600";
        const float loads[] = {1200, 800, 1000};
        for (int r = 1; r <= 8; ++r) {
            LoopRecord l;
            l.SheetNo = 7;
            l.Row = static_cast<std::int16_t>(r);
            if (r <= 3) {
                l.Label = "Σ" + std::to_string(r);
                l.Type = "II/905";
                l.Load = loads[r - 1];
                l.BodySurface = r == 2 ? 0.0f : 1.5f;
            }
            page.records.push_back(l);
        }
        LoopPageTexts texts;
        texts.designer = QStringLiteral(" Γ. ΜΗΧΑΝΙΚΟΣ ");
        texts.studyTitle = QStringLiteral("ΘΕΜΑ");
        texts.companyLine = QStringLiteral("Γραφείο Μελετών");
        texts.separators = kGreekSeparators;
        RecordingSurface s;
        DrawLoopPage(s, page, texts);
        auto place = [&s](const QString &text) {
            for (const auto &i : s.items)
                if (i.text == text)
                    return i.place.topLeft();
            return QPointF(-1, -1);
        };
        QCOMPARE(place(QStringLiteral("ΜΕΛΕΤΗΤΗΣ : Γ. ΜΗΧΑΝΙΚΟΣ")), QPointF(600, 150));
        QCOMPARE(place(QStringLiteral("ΘΕΜΑ")), QPointF(600, 405));
        QCOMPARE(place(QStringLiteral("ΥΠΟΛΟΓΙΣΜΟΣ ΣΤΟΙΧΕΙΩΝ ΜΟΝΟΣΩΛΗΝΙΟΥ ΚΥΚΛΩΜΑΤΟΣ (ΒΡΟΧΟΥ)")),
                 QPointF(1050, 1350));
        QCOMPARE(place(QStringLiteral("ΦΥΛΛΟ ΥΠΟΛΟΓΙΣΜΩΝ : 7")), QPointF(1050, 1850));
        QCOMPARE(place(QStringLiteral("ΙΔΙΟΚΤΗΣΙΑ : ")), QPointF(500, 2400));
        QCOMPARE(place(QStringLiteral(" ΙΣΟΓΕΙΟ")).y(), 2400.0);
        QCOMPARE(place(QStringLiteral("19,5")).y(), 2400.0 + 11 * 255);
        QCOMPARE(place(QStringLiteral("750,0")).y(), 2400.0 + 13 * 255);
        QCOMPARE(place(QStringLiteral(" Panel 600")).y(), 2400.0 + 14 * 255);
        // the body table: headings 65 points high, then the rows by number
        QCOMPARE(place(QStringLiteral("Σ1")).y(), 7000.0 + 1300);
        QCOMPARE(place(QStringLiteral("Σ3")).y(), 7000.0 + 1300 + 2 * 255);
        QStringList row2;
        for (const auto &i : s.items)
            if (i.place.y() == 7000.0 + 1300 + 255)
                row2 << i.text;
        // label, loss, room, running sum, ... (no surface: column 13 empty)
        QCOMPARE(row2.mid(0, 5), QStringList({"2", "Σ2", "800", "0,0", "2.000"}));
        // column 13, the surface: shown when above 0, empty for 0
        const double surfaceX = 500 + 4 * 112 + 86 * 112;
        QCOMPARE(place(QStringLiteral("1,50")), QPointF(surfaceX, 7000.0 + 1300));
        for (const auto &i : s.items)
            QVERIFY(!(i.place.x() == surfaceX && i.place.y() == 7000.0 + 1300 + 255));
        QCOMPARE(place(QStringLiteral("3.000")).y(), 7000.0 + 1300 + 2 * 255);
        QCOMPARE(place(QStringLiteral("  Tervanel, Πρόγραμμα Υπολογισμών Μονοσωληνίου Συστήματος Θέρμανσης")),
                 QPointF(500, 15800));
        QCOMPARE(place(QStringLiteral("Γραφείο Μελετών")).y(), 15800.0);
        QCOMPARE(RunningLoads(page), (std::vector<double>{1200, 2000, 3000}));
    }

    // The running loads are the losses summed, then rounded once, as the
    // screen, the workbook and the loop's total show them: losses whose
    // rounded values add up to one more (1.112 + 1.111 + 556) still read
    // 2.222 and 2.778.
    void runningLoadsRoundedOnce() {
        LoopPage page;
        page.sheet.SheetNo = 1;
        page.sheet.Load = 2777.6f;
        page.bodies = 3;
        const float loads[] = {1111.5f, 1110.6f, 555.5f};
        for (int r = 1; r <= 3; ++r) {
            LoopRecord l;
            l.SheetNo = 1;
            l.Row = static_cast<std::int16_t>(r);
            l.Label = "Σ" + std::to_string(r);
            l.Type = "II/905";
            l.Load = loads[r - 1];
            page.records.push_back(l);
        }
        LoopPageTexts texts;
        texts.separators = kGreekSeparators;
        RecordingSurface s;
        DrawLoopPage(s, page, texts);
        const QStringList expected = {QStringLiteral("1.112"), QStringLiteral("2.222"),
                                      QStringLiteral("2.778")};
        for (int r = 1; r <= 3; ++r) {
            QStringList row; // row number, label, loss, room, running load, ...
            for (const auto &i : s.items)
                if (i.place.y() == 7000.0 + 1300 + (r - 1) * 255)
                    row << i.text;
            QVERIFY2(row.size() > 4, qPrintable(row.join(QLatin1Char('|'))));
            QCOMPARE(row[4], expected[r - 1]);
        }
        QStringList all;
        for (const auto &i : s.items)
            all << i.text;
        QVERIFY(all.contains(QStringLiteral("2.778"))); // the loop's load above the table
        QCOMPARE(all.count(QStringLiteral("2.778")), 2);
    }

    // The program's own pages, a page a sheet, show their progress (here at
    // once) and «Ακύρωση» stops them leaving nothing: to a file, an earlier
    // file at the target stays as it was and nothing is left beside it; to
    // a printer, no job is queued and no scratch PDF is left in the
    // temporary folder.  Nothing is told.  Left to run with the progress
    // shown, the pages are those printed without it.
    void ownPagesShowProgressAndStopLeavingNothing_data() {
        QTest::addColumn<bool>("toPrinter");
        QTest::newRow("file") << false;
        QTest::newRow("printer") << true;
    }
    void ownPagesShowProgressAndStopLeavingNothing() {
        QFETCH(bool, toPrinter);
        m.prepare();
        WriteStudy(m.folder(), {ExampleLoopSheet(1), ExampleLoopSheet(2), ExampleLoopSheet(3)});
        answerNextModal(QStringLiteral("ΝΑΙ")); // the study left in the folder is revived
        OPEN_MAIN(m);
        QTemporaryDir out, temp;
        const QString pdf = out.filePath(QStringLiteral("loops.pdf"));
        const QByteArray earlier("an earlier file");
        {
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        SetPrintTargetChooser([&](QPrinter &) {
            return toPrinter ? PrintTarget{QStringLiteral("Γραφείο"), QString(), 1}
                             : PrintTarget{QString(), pdf, 1};
        });
        int jobs = 0;
        const QString queued = out.filePath(QStringLiteral("queued.pdf"));
        SetCupsJobSubmitter([&](const CupsJobRequest &q) {
            QFile::copy(q.file, queued);
            return CupsJobResult{++jobs, {}};
        });
        const QByteArray tmpdir = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp.path().toLocal8Bit());
        SetPrintProgressDelayForTest(0);
        ProgressStopper stopper(QStringLiteral("DlgPrintProgress"));
        qApp->installEventFilter(&stopper);
        const QList<ModalSeen> seen = boxesOfClick(m.ui.CmdPrint);
        QTRY_VERIFY(m.ui.LblCircuit->isVisible());
        qApp->removeEventFilter(&stopper);
        QVERIFY(stopper.shown);
        QVERIFY(stopper.hasCancel);
        QCOMPARE(stopper.title, QStringLiteral("ΕΚΤΥΠΩΣΗ ΒΡΟΧΩΝ"));
        QVERIFY2(seen.isEmpty(), seen.isEmpty() ? "" : qPrintable(seen[0].text));
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(jobs, 0);
        QCOMPARE(Names(out.path()), QStringList{QStringLiteral("loops.pdf")});
        {
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), earlier);
        }
        QCOMPARE(Names(temp.path()), QStringList());

        // left to run, the progress shown, then with none shown
        ProgressAnswer shown(QStringLiteral("DlgPrintProgress"));
        shown.stop = false;
        qApp->installEventFilter(&shown);
        m.click(m.ui.CmdPrint);
        QTRY_VERIFY(m.ui.LblCircuit->isVisible());
        qApp->removeEventFilter(&shown);
        QCOMPARE(shown.seen, 1);
        const QString printed = toPrinter ? queued : pdf;
        QCOMPARE(jobs, toPrinter ? 1 : 0);
        const QByteArray withProgress = PdfPagePictures(printed);
        QVERIFY(!withProgress.isEmpty());
        QCOMPARE(PdfPages(printed), 3);
        QFile::remove(queued);
        SetPrintProgressDelayForTest(24 * 3600 * 1000);
        m.click(m.ui.CmdPrint);
        QTRY_VERIFY(m.ui.LblCircuit->isVisible());
        SetPrintProgressDelayForTest(300);
        qputenv("TMPDIR", tmpdir);
        QVERIFY(PdfPagePictures(printed) == withProgress);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void cancelledChoicePrintsNothing() {
        m.prepare();
        WriteStudy(m.folder(), {ExampleLoopSheet(1)});
        answerNextModal(QStringLiteral("ΝΑΙ")); // the study left in the folder is revived
        OPEN_MAIN(m);
        onNextModal([](QWidget *w) {
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                for (auto *b : box->findChildren<QAbstractButton *>())
                    if (b->text() == kNoText)
                        b->click();
            } else {
                static_cast<QDialog *>(w)->reject();
            }
        });
        m.click(m.ui.CmdPrint);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(m.ui.LblCircuit->isVisible());
        QVERIFY(!m.ui.LblWait->isVisible());
        QCOMPARE(fs::exists(m.folder() / "Βρόχοι.pdf"), false);
    }

    void previewShowsThePagesWithoutASpreadsheetProgram() {
        m.prepare();
        WriteStudy(m.folder(), {ExampleLoopSheet(1), ExampleLoopSheet(2)});
        answerNextModal(QStringLiteral("ΝΑΙ")); // the study left in the folder is revived
        OPEN_MAIN(m);
        bool seen = false;
        onModalNamed(QStringLiteral("PrintPreview"), [&seen](QWidget *w) {
            seen = true;
            static_cast<QDialog *>(w)->reject();
        });
        m.click(m.ui.CmdPreview);
        QTRY_VERIFY(seen);
        QTRY_VERIFY(m.ui.LblCircuit->isVisible());
    }

    // With a spreadsheet program that shows windows the preview hands it
    // the loop workbook (a stand-in program here records what it was given,
    // and shows it until told to end); the workbook goes when it ends.
    void previewHandsTheWorkbookToTheSpreadsheetProgram() {
        m.prepare();
        WriteStudy(m.folder(), {ExampleLoopSheet(1), ExampleLoopSheet(2)});
        FakeOffice office(
            QStringLiteral("while [ -d \"$dir\" ] && [ ! -e \"$dir/end\" ]; do sleep 0.05; done\n"));
        const QString log = office.argsFile();
        answerNextModal(QStringLiteral("ΝΑΙ")); // the study left in the folder is revived
        OPEN_MAIN(m);
        m.w->designerChoice().ClientName = "Γ. ΠΑΠΑΔΟΠΟΥΛΟΣ";
        m.click(m.ui.CmdPreview);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(log), 10000);
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList args = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(args.size(), 2);
        QCOMPARE(args[0], QStringLiteral("--view"));
        QVERIFY(args[1].endsWith(QStringLiteral(".xlsx")));
        const XmlNumbers xml = WorkbookXmlNumbers(args[1].toStdString());
        QCOMPARE(xml.faults, std::string()); // points, whatever the locale
        QVERIFY(xml.withDecimals > 0);
        QProcess read;
        read.start(QStringLiteral(TERVAN_PYTHON3), {QStringLiteral(TERVAN_READXLSX), args[1]});
        QVERIFY(read.waitForFinished(30000));
        const QString cells = QString::fromUtf8(read.readAllStandardOutput());
        // shown as long as the viewer runs, removed when it ends
        QVERIFY(QFileInfo::exists(args[1]));
        QVERIFY(QFile(office.bin.filePath(QStringLiteral("end"))).open(QIODevice::WriteOnly));
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(args[1]), 10000);
        // one that hands it to a copy already running ends at once
        // (told to end before it starts): its workbook goes too
        QFile::remove(log);
        m.key(Qt::Key_W, {}, nullptr, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(log), 10000);
        const QStringList handedOn = office.args();
        QCOMPARE(handedOn.size(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(handedOn[1]), 10000);
        QVERIFY2(cells.contains(QStringLiteral("CELL\t1\t1\ts\tΜελετητής : Γ. ΠΑΠΑΔΟΠΟΥΛΟΣ")),
                 qPrintable(cells.left(500)));
        QVERIFY(cells.contains(QStringLiteral("CELL\t51\t1\ts\tΜελετητής : Γ. ΠΑΠΑΔΟΠΟΥΛΟΣ")));
        QVERIFY(cells.contains(QStringLiteral("BREAK\t50")));
        QVERIFY(cells.contains(QStringLiteral("ΥΠΟΛΟΓΙΣΜΟΣ ΣΤΟΙΧΕΙΩΝ ΜΟΝΟΣΩΛΗΝΙΟΥ ΚΥΚΛΩΜΑΤΟΣ (ΒΡΟΧΟΥ)")));
        QVERIFY(!cells.contains(QLatin1String("dodidirur"), Qt::CaseInsensitive));
        QVERIFY(cells.contains(QStringLiteral("MAXROW\t100")));
        // one page wide, as many high as the breaks give
        QVERIFY2(cells.contains(QStringLiteral("FIT\tTrue\t1\t0")),
                 qPrintable(cells.mid(cells.indexOf(QStringLiteral("AREA")))));
        QTRY_VERIFY(m.ui.LblCircuit->isVisible());
        QVERIFY(!QApplication::activeModalWidget()); // no preview of our own
    }

    // The workbook of the largest study it takes is written while the
    // window goes on: a key pressed at once after Ctrl+W is done, and the
    // program is handed the whole workbook, every sheet in it.
    void previewWorkbookIsWholeWhileTheWindowGoesOn() {
        m.prepare();
        std::vector<StoredSheetSpec> study;
        for (int n = 1; n <= 100; ++n)
            study.push_back(ExampleLoopSheet(n));
        WriteStudy(m.folder(), study);
        FakeOffice office(
            QStringLiteral("while [ -d \"$dir\" ] && [ ! -e \"$dir/end\" ]; do sleep 0.05; done\n"));
        answerNextModal(QStringLiteral("ΝΑΙ")); // the study left in the folder is revived
        OPEN_MAIN(m);
        m.key(Qt::Key_W, {}, nullptr, Qt::ControlModifier);
        m.key(Qt::Key_PageDown);
        QCOMPARE(m.ui.Txta_a->text(), QStringLiteral("2"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(office.argsFile()), 300000);
        const QStringList args = office.args();
        QCOMPARE(args.size(), 2);
        QProcess read;
        read.start(QStringLiteral(TERVAN_PYTHON3), {QStringLiteral(TERVAN_READXLSX), args[1]});
        QVERIFY(read.waitForFinished(-1));
        QCOMPARE(read.exitCode(), 0);
        const QString cells = QString::fromUtf8(read.readAllStandardOutput());
        QVERIFY2(cells.contains(QStringLiteral("MAXROW\t5000")),
                 qPrintable(cells.mid(cells.indexOf(QStringLiteral("MAXROW")), 40)));
        QVERIFY(cells.contains(QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ 100")));
        QCOMPARE(cells.count(QStringLiteral("BREAK\t")), 99);
        QVERIFY(QFile(office.bin.filePath(QStringLiteral("end"))).open(QIODevice::WriteOnly));
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(args[1]), 10000);
    }

    // A window closed while its workbook is being written starts no
    // program, tells nothing, and leaves no workbook behind.
    void previewWorkbookOfAClosedWindowGoes() {
        m.prepare();
        WriteStudy(m.folder(), {ExampleLoopSheet(1), ExampleLoopSheet(2)});
        FakeOffice office(QStringLiteral("exit 0\n"));
        QTemporaryDir temp;
        const QByteArray tmpBefore = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp.path().toLocal8Bit());
        answerNextModal(QStringLiteral("ΝΑΙ")); // the study left in the folder is revived
        OPEN_MAIN(m);
        m.key(Qt::Key_W, {}, nullptr, Qt::ControlModifier);
        const QStringList made =
            QDir(temp.path()).entryList({QStringLiteral("tervanel-loops-*")}, QDir::Files);
        m.w.reset(); // before the window's thread turns again
        if (tmpBefore.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpBefore);
        QCOMPARE(made.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(
            QDir(temp.path()).entryList({QStringLiteral("tervanel-loops-*")}, QDir::Files).isEmpty(), 30000);
        QCOMPARE(office.args(), QStringList()); // never started
        QVERIFY(!QApplication::activeModalWidget());
    }

    // A spreadsheet program that cannot show a window (the display-less
    // build shows nothing and never ends when asked to) is not asked to:
    // Ctrl+W shows the program's own pages at once.  Its conversion
    // still serves the print.
    void previewWithADisplayLessProgramShowsItsOwnPages() {
        m.prepare();
        WriteStudy(m.folder(), {ExampleLoopSheet(1), ExampleLoopSheet(2)});
        FakeOffice office(QStringLiteral("while [ -d \"$dir\" ]; do sleep 0.05; done\n"),
                          FakeOffice::Display::None);
        QVERIFY(!SpreadsheetProgram().isEmpty());
        QCOMPARE(SpreadsheetViewer(), QString());
        answerNextModal(QStringLiteral("ΝΑΙ")); // the study left in the folder is revived
        OPEN_MAIN(m);
        bool seen = false;
        onModalNamed(QStringLiteral("PrintPreview"), [&seen](QWidget *w) {
            seen = true;
            static_cast<QDialog *>(w)->reject();
        });
        m.key(Qt::Key_W, {}, nullptr, Qt::ControlModifier);
        QTRY_VERIFY(seen);
        QCOMPARE(office.args(), QStringList()); // never started
        QTRY_VERIFY(m.ui.LblCircuit->isVisible());
    }

    // More than a hundred sheets: the workbook takes no more, so with a
    // spreadsheet program too the program's own pages preview and print
    // every sheet, and nothing is refused.
    void moreThanAHundredSheetsPrintEverySheet() {
        m.prepare();
        std::vector<StoredSheetSpec> study(101, ExampleLoopSheet(1));
        WriteStudy(m.folder(), study);
        answerNextModal(QStringLiteral("ΝΑΙ")); // the study left in the folder is revived
        OPEN_MAIN(m);
        FakeOffice office;
        int pages = 0;
        onModalNamed(QStringLiteral("PrintPreview"), [&pages](QWidget *w) {
            if (auto *view = w->findChild<QPrintPreviewWidget *>())
                pages = view->pageCount();
            static_cast<QDialog *>(w)->reject();
        });
        m.click(m.ui.CmdPreview);
        QTRY_COMPARE(pages, 101);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        const QString pdf = m.dir.filePath(QStringLiteral("hundred.pdf"));
        bool dialogSeen = false;
        PrintToPdf(pdf, &dialogSeen);
        m.click(m.ui.CmdPrint);
        QTRY_VERIFY(dialogSeen);
        QTRY_VERIFY(m.ui.LblCircuit->isVisible());
        QVERIFY(!QApplication::activeModalWidget()); // nothing told
        QCOMPARE(PdfPages(pdf), 101);
        QVERIFY(office.args().isEmpty()); // the spreadsheet program was never asked
    }

    // The designer button opens the list (unprotected here) over the window.
    void designerButtonOpensTheList() {
        m.prepare();
        DesignerList list;
        list.names = {"Α. ΜΗΧΑΝΙΚΟΣ"};
        list.passwordField = std::string(20, ' ');
        WriteDesignerList(m.folder(), list);
        OPEN_MAIN(m);
        bool seen = false;
        onModalNamed(QStringLiteral("FrmCLient"), [&seen](QWidget *w) {
            seen = true;
            static_cast<QDialog *>(w)->reject();
        });
        m.click(m.ui.Cmd_Client);
        QTRY_VERIFY(seen);
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    // With a spreadsheet program, one print command gives the converted
    // workbook everywhere: a PDF file chosen in the print dialog receives
    // it, a printer gets it as a CUPS job (with the copies); the private
    // folder of the conversion is gone afterwards.
    void printsTheConvertedWorkbook_data() {
        QTest::addColumn<bool>("toPrinter");
        QTest::newRow("PDF file") << false;
        QTest::newRow("printer") << true;
    }

    void printsTheConvertedWorkbook() {
        QFETCH(bool, toPrinter);
        m.prepare();
        WriteStudy(m.folder(), {ExampleLoopSheet(1), ExampleLoopSheet(2), ExampleLoopSheet(3)});
        answerNextModal(QStringLiteral("ΝΑΙ")); // the study left in the folder is revived
        OPEN_MAIN(m);
        FakeOffice office;
        const QString pdf = m.dir.filePath(QStringLiteral("loops.pdf"));
        QList<CupsJobRequest> jobs;
        QByteArray queued;
        SetCupsJobSubmitter([&](const CupsJobRequest &r) {
            jobs << r;
            queued = QByteArray::fromStdString(
                Bytes(r.file.toStdString())); // the file is there while CUPS reads it
            return CupsJobResult{17, {}};
        });
        bool dialogSeen = false;
        if (toPrinter)
            SetPrintTargetChooser([&dialogSeen](QPrinter &) {
                dialogSeen = true;
                return PrintTarget{QStringLiteral("Γραφείο"), QString(), 2};
            });
        else
            PrintToPdf(pdf, &dialogSeen);
        m.click(m.ui.CmdPrint);
        QTRY_VERIFY(dialogSeen);
        QTRY_VERIFY(m.ui.LblCircuit->isVisible());
        QVERIFY(!QApplication::activeModalWidget()); // nothing to tell
        const QStringList args = office.args();
        QVERIFY2(args.contains(QStringLiteral("--convert-to")), qPrintable(args.join(' ')));
        QVERIFY(args.last().endsWith(QStringLiteral(".xlsx")));
        QVERIFY2(AsciiName(args.last()), qPrintable(args.last()));
        QVERIFY(!OutDir(args).isEmpty());
        QVERIFY(!QFileInfo::exists(QFileInfo(OutDir(args)).path())); // removed
        if (toPrinter) {
            QCOMPARE(jobs.size(), 1);
            QCOMPARE(jobs[0].printer, QStringLiteral("Γραφείο"));
            QCOMPARE(jobs[0].copies, 2);
            QCOMPARE(queued, office.madeBytes());
            QVERIFY(!QFileInfo::exists(pdf));
        } else {
            QVERIFY(jobs.isEmpty());
            QCOMPARE(QByteArray::fromStdString(Bytes(pdf.toStdString())), office.madeBytes());
        }
    }

    // A workbook that cannot be converted, or a printer that takes no job:
    // one message with the reason, offering the program's own pages on the
    // same printer (Yes) or nothing (No).  The own pages go to the printer
    // as a job of their own; a queue that refuses them too is told.
    void failedWorkbookOffersOwnPages_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("toPrinter");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("ownRefused");
        const QString fails = QStringLiteral("echo 'Error: source file could not be loaded' >&2; exit 3\n");
        QTest::newRow("not converted, own pages")
            << fails << false << QStringLiteral("κωδικό σφάλματος 3 (Error: source file could not be loaded)")
            << true << false;
        QTest::newRow("no job, own pages")
            << FakeOffice::converts() << true
            << QStringLiteral("ο εκτυπωτής «Γραφείο» δεν δέχτηκε την εργασία: printer is stopped") << true
            << false;
        QTest::newRow("no job, own pages refused too")
            << FakeOffice::converts() << true << QStringLiteral("printer is stopped") << true << true;
        QTest::newRow("no job, nothing")
            << FakeOffice::converts() << true << QStringLiteral("printer is stopped") << false << false;
    }

    void failedWorkbookOffersOwnPages() {
        QFETCH(QString, script);
        QFETCH(bool, toPrinter);
        QFETCH(QString, reason);
        QFETCH(bool, yes);
        QFETCH(bool, ownRefused);
        m.prepare();
        WriteStudy(m.folder(), {ExampleLoopSheet(1), ExampleLoopSheet(2)});
        answerNextModal(QStringLiteral("ΝΑΙ")); // the study left in the folder is revived
        OPEN_MAIN(m);
        FakeOffice office(script);
        const QString pdf = m.dir.filePath(QStringLiteral("loops.pdf"));
        // the queue refuses the workbook; the own pages as the row says,
        // kept in `pdf` when queued
        QList<CupsJobRequest> jobs;
        ModalSeen toldAgain;
        SetCupsJobSubmitter([&](const CupsJobRequest &r) {
            jobs << r;
            if (jobs.size() == 1 || ownRefused) {
                if (jobs.size() == 2)
                    answerNextModal(kOkText, &toldAgain);
                return CupsJobResult{0, QStringLiteral("printer is stopped")};
            }
            QFile::copy(r.file, pdf);
            return CupsJobResult{18, {}};
        });
        ModalSeen told;
        bool dialogSeen = false;
        const QString answer = yes ? kYesText : kNoText;
        if (toPrinter) {
            SetPrintTargetChooser([&](QPrinter &) {
                dialogSeen = true;
                answerNextModal(answer, &told);
                return PrintTarget{QStringLiteral("Γραφείο"), QString(), 1};
            });
        } else {
            PrintToPdf(pdf, &dialogSeen, [&] { answerNextModal(answer, &told); });
        }
        m.click(m.ui.CmdPrint);
        QTRY_VERIFY(told.seen);
        QTRY_VERIFY(m.ui.LblCircuit->isVisible());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(told.title, QStringLiteral("  ! !   ΠΡΟΣΟΧΗ   ! ! "));
        QVERIFY2(told.text.contains(QStringLiteral("ΔΕΝ έγινε")) && told.text.contains(reason),
                 qPrintable(told.text));
        QCOMPARE(told.buttons, QStringList({kYesText, kNoText}));
        QCOMPARE(jobs.size(), toPrinter ? (yes ? 2 : 1) : 0);
        for (const CupsJobRequest &job : jobs)
            QCOMPARE(job.printer, QStringLiteral("Γραφείο"));
        QCOMPARE(toldAgain.seen, ownRefused);
        if (ownRefused) {
            QCOMPARE(toldAgain.title, QStringLiteral("  ! !   ΠΡΟΣΟΧΗ   ! ! "));
            QVERIFY2(toldAgain.text.contains(QStringLiteral("ΔΕΝ έγινε")) &&
                         toldAgain.text.contains(QStringLiteral(
                             "ο εκτυπωτής «Γραφείο» δεν δέχτηκε την εργασία: printer is stopped")),
                     qPrintable(toldAgain.text));
            QVERIFY(!QFileInfo::exists(pdf));
        } else if (yes) {
            const QStringList pages = PdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
            QCOMPARE(pages.size(), 2);
            QVERIFY(pages[1].contains(QStringLiteral("ΦΥΛΛΟ ΥΠΟΛΟΓΙΣΜΩΝ : 2")));
        } else {
            QVERIFY(!QFileInfo::exists(pdf));
        }
    }

    // A viewer that fails is told once it has ended (the window does not
    // wait for it), and the program's own preview shows the pages; its
    // workbook is removed.
    void failedViewerShowsOwnPreview() {
        m.prepare();
        WriteStudy(m.folder(), {ExampleLoopSheet(1), ExampleLoopSheet(2)});
        answerNextModal(QStringLiteral("ΝΑΙ")); // the study left in the folder is revived
        OPEN_MAIN(m);
        // a viewer that fails only once the test lets it, after the window
        // is back from the command
        FakeOffice office(
            QStringLiteral("while [ -d \"$dir\" ] && [ ! -e \"$dir/go\" ]; do sleep 0.05; done\n"
                           "echo 'cannot open display' >&2\n"
                           "exit 1\n"));
        int pages = 0;
        onModalNamed(QStringLiteral("PrintPreview"), [&pages](QWidget *w) {
            if (auto *view = w->findChild<QPrintPreviewWidget *>())
                pages = view->pageCount();
            static_cast<QDialog *>(w)->reject();
        });
        QList<ModalSeen> seen;
        m.click(m.ui.CmdPreview, {kOkText}, &seen);
        QVERIFY(!seen[0].seen);
        QVERIFY(QFile(office.bin.filePath(QStringLiteral("go"))).open(QIODevice::WriteOnly));
        QTRY_VERIFY_WITH_TIMEOUT(seen[0].seen, 30000);
        QVERIFY2(seen[0].text.contains(QStringLiteral("cannot open display")), qPrintable(seen[0].text));
        QVERIFY(seen[0].text.contains(QStringLiteral("Προεπισκόπηση")));
        QTRY_COMPARE(pages, 2);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QTRY_VERIFY(m.ui.LblCircuit->isVisible());
        const QStringList args = office.args();
        QCOMPARE(args.size(), 2);
        QCOMPARE(args[0], QStringLiteral("--view"));
        QVERIFY2(AsciiName(args[1]), qPrintable(args[1]));
        QVERIFY(!QFileInfo::exists(args[1]));
    }

    // The preview's print button prints what the preview shows, the
    // program's own pages, also with a spreadsheet program (whose viewer
    // failed here): with no printer, the PDF question, the dialog proposing
    // the file in the home folder, the file written; the preview then
    // closes.
    void previewPrintButtonPrints_data() {
        QTest::addColumn<bool>("withOffice");
        QTest::newRow("no spreadsheet program") << false;
        QTest::newRow("spreadsheet program") << true;
    }

    void previewPrintButtonPrints() {
        QFETCH(bool, withOffice);
        m.prepare();
        WriteStudy(m.folder(), {ExampleLoopSheet(1), ExampleLoopSheet(2)});
        answerNextModal(QStringLiteral("ΝΑΙ")); // the study left in the folder is revived
        OPEN_MAIN(m);
        if (!InstalledPrinters().isEmpty())
            QSKIP("a printer is installed here");
        std::optional<FakeOffice> office;
        if (withOffice)
            office.emplace(); // converts, and its viewer fails at once
        const QString pdf = m.dir.filePath(QStringLiteral("fromPreview.pdf"));
        QString proposed;
        bool printed = false;
        onModalNamed(QStringLiteral("PrintPreview"), [&](QWidget *preview) {
            bool dialogSeen = false;
            PrintToPdf(pdf, &dialogSeen, {}, &proposed);
            auto *print = preview->findChild<QAction *>(QStringLiteral("ActPrint"));
            if (!print)
                return closeModal(preview);
            print->trigger();
            printed = !preview->isVisible();
            if (!printed)
                closeModal(preview);
        });
        QList<ModalSeen> told;
        if (withOffice)
            m.click(m.ui.CmdPreview, {kOkText}, &told); // the viewer's failure
        else
            m.click(m.ui.CmdPreview);
        QTRY_VERIFY_WITH_TIMEOUT(printed, 30000);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(proposed, QDir::home().filePath(QStringLiteral("Βρόχοι.pdf")));
        QCOMPARE(PdfPages(pdf), 2);
        const QString text = PdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("ΦΥΛΛΟ ΥΠΟΛΟΓΙΣΜΩΝ : 2")));
        QVERIFY(!text.contains(QStringLiteral("ΒΙΒΛΙΟ ΕΡΓΑΣΙΑΣ"))); // not the workbook's conversion
        if (office)
            QCOMPARE(office->args().value(0), QStringLiteral("--view")); // never asked to convert
    }

    // The print and preview buttons name the keys that press them.
    void buttonTipsNameTheirKeys() {
        m.prepare();
        StoredSheetSpec s = ExampleLoopSheet(1);
        s.sheet.Calculated = 0; // the commands then do nothing but take the key
        WriteStudy(m.folder(), {s});
        answerNextModal(QStringLiteral("ΝΑΙ")); // the study left in the folder is revived
        OPEN_MAIN(m);
        const QRegularExpression named(QStringLiteral("< Ctrl-([A-Z]) >"));
        for (QPushButton *button : {m.ui.CmdPrint, m.ui.CmdPreview}) {
            const QRegularExpressionMatch key = named.match(button->toolTip());
            QVERIFY2(key.hasMatch(), qPrintable(button->toolTip()));
            QSignalSpy clicked(button, &QPushButton::clicked);
            m.grid()->setFocus();
            QTest::keyClick(m.grid(), key.captured(1).at(0).toLower().toLatin1(), Qt::ControlModifier);
            QVERIFY2(clicked.count() == 1,
                     qPrintable(button->objectName() + QLatin1Char(' ') + key.captured(0)));
        }
        QVERIFY(!QApplication::activeModalWidget());
    }

    void uncalculatedSheetPrintsNothing() {
        m.prepare();
        StoredSheetSpec s = ExampleLoopSheet(1);
        s.sheet.Calculated = 0;
        WriteStudy(m.folder(), {s});
        answerNextModal(QStringLiteral("ΝΑΙ")); // the study left in the folder is revived
        OPEN_MAIN(m);
        QVERIFY(!m.w->document().calculated());
        const int beeps = BeepCount();
        m.click(m.ui.CmdPrint);
        m.click(m.ui.CmdPreview);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(BeepCount(), beeps);
    }
};

QTEST_MAIN(TstPrintouts)
#include "tst_printouts.moc"
