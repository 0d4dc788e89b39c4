// The check at a lower supply temperature through the main window: the
// stored study checked at a typed temperature, grouped by the building's
// levels, printed to a PDF file; typed figures refused as every box of the
// program refuses them.
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "foundation/numbers.h"
#include "levels/floorrecord.h"
#include "levels/levelfiles.h"
#include "platform/messagebox.h"
#include "platform/printerchoice.h"
#include "platform/printprogress.h"
#include "platform/spreadsheetprogram.h"
#include "platform/workbook.h"
#include "sheets/frmlowtempcheck.h"
#include "sheets/lowtempcheck.h"
#include "sheets/lowtempinput.h"
#include "sheets/lowtemptable.h"
#include "tests/levels/levelrecords.h"
#include "tests/sheets/mainwindow.h"
#include "tests/support/filebytes.h"
#include "tests/support/storedstudy.h"

using namespace tervan;
using namespace tervan::test;

namespace fs = std::filesystem;

namespace {

// Two flats: the second has smaller bodies and limits the building.
std::vector<StoredSheetSpec> TwoFlats() {
    StoredSheetSpec a = ExampleLoopSheet(1, 3);
    a.bodies[0].output = 1700;
    a.bodies[1].output = 1150;
    a.bodies[2].output = 1400;
    StoredSheetSpec b = ExampleLoopSheet(2, 3);
    b.bodies[0].output = 1300;
    b.bodies[1].output = 900;
    b.bodies[2].output = 1100;
    return {a, b};
}

// The text the grid shows in a cell.
QString Cell(QTableView *g, int row, int col) {
    return g->model()->index(row, col).data().toString();
}

// Three loops of four bodies, sized for 80 °C.
std::vector<CheckLoop> ThreeLoops() {
    std::vector<CheckLoop> loops;
    for (std::int16_t n = 1; n <= 3; ++n) {
        CheckLoop l;
        l.sheetNo = n;
        l.loopNo = "Κ" + std::to_string(n);
        l.flow = 200;
        l.designSupply = 80;
        for (int b = 0; b < 4; ++b) {
            CheckBody body;
            body.label = "Σ" + std::to_string(b + 1);
            body.load = 900 + 100 * b;
            body.output60 = 1200 + 150 * n;
            body.roomTemp = 20;
            l.bodies.push_back(body);
        }
        loops.push_back(l);
    }
    return loops;
}

} // namespace

class TstLowTempCheck : public QObject {
    Q_OBJECT
    MainWindow m;

    // Opens the check from the main window on the study of `m` and hands it
    // to `inside`; the window is closed with its exit button afterwards.
    void withCheckWindow(const std::function<void(QWidget *)> &inside) {
        m.clickInto(m.ui.CmdLowTemp, QStringLiteral("FrmLowTempCheck"), inside);
    }

private slots:
    void initTestCase() {
        SetSpreadsheetSearchPath(QStringList{});
        qputenv("CUPS_SERVER", "127.0.0.1:9");
    }

    void cleanup() {
        FrmLowTempCheck::SetProgressDelayForTest(1000);
        FrmLowTempCheck::SetReadAtOnceForTest(FrmLowTempCheck::kSearchedAtOnce);
        LowestSearch::FailForTest(false);
        m.w.reset();
        SetPrintTargetChooser({});
    }

    // A stored body load that is no load is told, naming «LOOPS.TMP», the
    // sheet and the row, and the check does not open.
    void damagedLoadIsToldAndNotChecked() {
        m.prepare();
        std::vector<StoredSheetSpec> study = TwoFlats();
        study[1].bodies[2].load = std::numeric_limits<float>::quiet_NaN();
        WriteStudy(m.folder(), study);
        answerNextModal(QStringLiteral("ΝΑΙ")); // the study left in the folder is revived
        OPEN_MAIN(m);

        ModalSeen told; // whatever comes is answered: a check window too
        answerNextModal(kOkText, &told);
        m.click(m.ui.CmdLowTemp);
        QVERIFY2(answered(told), "the check told nothing");
        QVERIFY2(told.text.contains(QStringLiteral("«LOOPS.TMP»")) &&
                     told.text.contains(QStringLiteral("σειράς < 3 > του φύλλου < 2 >")),
                 qPrintable(told.text));
        QVERIFY(told.objectName != QStringLiteral("FrmLowTempCheck"));
        QVERIFY(!QApplication::activeModalWidget()); // no check window
    }

    // The stored study on two levels checked at 60 °C: each body's output
    // as the check of the stored loops gives it, the levels and the
    // building named, the pages printed to a PDF.
    void checksTheStoredStudyAndPrintsIt() {
        m.prepare();
        WriteStudy(m.folder(), TwoFlats());
        FloorRecord one, two;
        one.LoopList = "1";
        two.LoopList = "2";
        WriteLevel(m.folder(), 1, one);
        WriteLevel(m.folder(), 2, two);
        answerNextModal(QStringLiteral("ΝΑΙ")); // the study left in the folder is revived
        OPEN_MAIN(m);
        m.w->designerChoice().ClientName = "Γ. ΠΑΠΑΔΟΠΟΥΛΟΣ";

        const Separators seps = m.w->document().separators();
        const QString pdf = m.dir.filePath(QStringLiteral("check.pdf"));
        StudyCheck expected;
        withCheckWindow([&](QWidget *w) {
            QVERIFY(typeIntoBox(w, QStringLiteral("TxtSupplyTemp"), QStringLiteral("60")));
            QTest::keyClick(child<QLineEdit>(w, QStringLiteral("TxtSupplyTemp")), Qt::Key_Return);
            QCOMPARE(childText(w, QStringLiteral("TxtSupplyTemp")), Q(FormatFixed(60, 1, seps)));
            // the study as stored once the command stored the sheet on screen
            expected = CheckStudy(ReadCheckLoops(m.folder()), {{1, {1}}, {2, {2}}}, 60, 1.0, 0);
            QVERIFY(expected.building.lowestSupply);
            auto *grid = child<QTableView>(w, QStringLiteral("GrdCheck"));
            QVERIFY(grid);
            QCOMPARE(grid->model()->rowCount(), 8); // a row per loop and per body
            for (int loop = 0; loop < 2; ++loop) {
                const int head = loop * 4;
                QCOMPARE(Cell(grid, head, CheckColSheet), QString::number(loop + 1));
                // what the loop was checked with, beside its results
                const LoopCheck &checked = expected.loops[static_cast<size_t>(loop)];
                QVERIFY(checked.flow > 0 && checked.designSupply > 0);
                QCOMPARE(Cell(grid, head, CheckColFlow), Q(FormatFixed(checked.flow, 1, seps)));
                QCOMPARE(Cell(grid, head, CheckColShare), Q(FormatFixed(checked.bypassShare, 2, seps)));
                QCOMPARE(Cell(grid, head, CheckColDesignSupply),
                         Q(FormatFixed(checked.designSupply, 1, seps)));
                QCOMPARE(Cell(grid, head, CheckColReturn),
                         Q(FormatFixed(expected.loops[static_cast<size_t>(loop)].returnTemp, 1, seps)));
                for (int b = 0; b < 3; ++b) {
                    const BodyCheck &c =
                        expected.loops[static_cast<size_t>(loop)].bodies[static_cast<size_t>(b)];
                    QCOMPARE(Cell(grid, head + 1 + b, CheckColOutput), Q(FormatFixed(c.output, 0, seps)));
                    QCOMPARE(Cell(grid, head + 1 + b, CheckColMark),
                             c.marked ? QString(kShortMark) : QString());
                }
            }
            const QString summary = child<QPlainTextEdit>(w, QStringLiteral("TxtSummary"))->toPlainText();
            QVERIFY2(summary.contains(QStringLiteral("ΣΤΑΘΜΗ 1: ")) &&
                         summary.contains(QStringLiteral("ΣΤΑΘΜΗ 2: ")),
                     qPrintable(summary));
            QVERIFY2(summary.contains(QStringLiteral("ΚΤΙΡΙΟ: χαμηλότερη θερμοκρασία προσαγωγής %1 °C")
                                          .arg(Q(FormatFixed(*expected.building.lowestSupply, 1, seps)))),
                     qPrintable(summary));

            bool dialogSeen = false;
            PrintToPdf(pdf, &dialogSeen);
            QVERIFY(clickButton(w, QStringLiteral("CmdPrint")));
            QTRY_VERIFY(dialogSeen);
            QTRY_VERIFY(QFileInfo::exists(pdf));
        });
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("ΕΛΕΓΧΟΣ ΣΕ ΧΑΜΗΛΟΤΕΡΗ ΘΕΡΜΟΚΡΑΣΙΑ ΠΡΟΣΑΓΩΓΗΣ")),
                 qPrintable(text));
        QVERIFY(
            text.contains(QStringLiteral("Θερμοκρασία προσαγωγής: %1 °C").arg(Q(FormatFixed(60, 1, seps)))));
        QVERIFY(text.contains(QStringLiteral("ΠΟΛΥΚΑΤΟΙΚΙΑ ΟΔΟΥ ΑΘΗΝΑΣ")));
        QVERIFY(text.contains(QStringLiteral("Μελετητής : Γ. ΠΑΠΑΔΟΠΟΥΛΟΣ")));
        QVERIFY(text.contains(QStringLiteral("ΚΤΙΡΙΟ: χαμηλότερη θερμοκρασία προσαγωγής")));
        QVERIFY(text.contains(Q(FormatFixed(expected.loops[1].bodies[0].output, 0, seps))));
    }

    // The workbook holds the table with its figures as numbers; the user is
    // told where it went.
    void writesTheCheckToAWorkbook() {
        m.prepare();
        WriteStudy(m.folder(), TwoFlats());
        answerNextModal(QStringLiteral("ΝΑΙ"));
        OPEN_MAIN(m);
        const QString file = m.dir.filePath(QStringLiteral("Έλεγχος 55.xlsx"));
        StudyCheck shown;
        QList<ModalSeen> then;
        withCheckWindow([&](QWidget *w) {
            QVERIFY(typeIntoBox(w, QStringLiteral("TxtSupplyTemp"), QStringLiteral("55")));
            answerFileDialog(file, {kOkText}, &then);
            QVERIFY(clickButton(w, QStringLiteral("CmdWorkbook")));
            QTRY_VERIFY(!then.isEmpty() && then.front().seen);
            shown = qobject_cast<FrmLowTempCheck *>(w)->check();
        });
        const ModalSeen &told = then.front();
        QCOMPARE(told.title, QStringLiteral("ΔΗΜΙΟΥΡΓΙΑ ΑΡΧΕΙΟΥ Microsoft Excel"));
        QVERIFY2(told.text.contains(QStringLiteral("Έλεγχος 55.xlsx")), qPrintable(told.text));
        QCOMPARE(shown.supply, 55.0);
        const WorkbookRead read = ReadWorkbook(file.toStdString());
        QCOMPARE(read.status, WorkbookReadStatus::Read);
        QCOMPARE(read.book.sheets.size(), size_t(1));
        const SheetValues &sheet = read.book.sheets[0];
        // the title, subject, figures and note lines, a blank row, the headings
        const int firstLoop = 7;
        QCOMPARE(sheet.at(firstLoop - 1, CheckColLowest + 1).text, std::string("ΧΑΜΗΛΟΤΕΡΗ ΠΡΟΣΑΓΩΓΗ [°C]"));
        const auto near = [&](int row, int col, double value) {
            const CellValue &c = sheet.at(row, col + 1);
            return c.kind == CellValue::Kind::Number &&
                   std::abs(c.number - value) <= 1e-9 * (1 + std::abs(value));
        };
        QVERIFY(near(firstLoop, CheckColReturn, shown.loops[0].returnTemp));
        QVERIFY(near(firstLoop + 1, CheckColOutput, shown.loops[0].bodies[0].output));
        QVERIFY(near(firstLoop + 5, CheckColShortfall, shown.loops[1].bodies[0].shortfall));
    }

    // A study with nothing stored has nothing to check: told, no window.
    void nothingStoredIsTold() {
        m.prepare();
        OPEN_MAIN(m);
        ModalSeen told;
        answerNextBox(kOkText, &told);
        QTest::mouseClick(m.ui.CmdLowTemp, Qt::LeftButton);
        QTRY_VERIFY(told.seen);
        QVERIFY2(told.text.contains(QStringLiteral("Δεν υπάρχουν αποθηκευμένα Φύλλα Υπολογισμών")),
                 qPrintable(told.text));
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    // A figure with no reading, or out of its range, is refused with its
    // message and the box gets back what it held; the check stays as it was.
    void refusesFiguresOutOfRange() {
        m.prepare();
        WriteStudy(m.folder(), TwoFlats());
        answerNextModal(QStringLiteral("ΝΑΙ"));
        OPEN_MAIN(m);
        const Separators seps = m.w->document().separators();
        const QString tenth = Q(FormatNumberText(0.1, seps));
        withCheckWindow([&](QWidget *w) {
            const struct {
                const char *box, *typed, *message;
            } cases[] = {
                {"TxtSupplyTemp", "150", "Η θερμοκρασία προσαγωγής δέχεται τιμές από 20 έως 110."},
                {"TxtSupplyTemp", "6o", "6o"},
                {"TxtFlowFactor", "0", "Ο συντελεστής παροχής δέχεται τιμές από %1 έως 5."},
                {"TxtTolerance", "-1", "Η ανοχή ελλείμματος δέχεται τιμές από 0 έως 100."},
            };
            for (const auto &c : cases) {
                const QString name = QLatin1String(c.box);
                const QString before = childText(w, name);
                const double supply = [&] {
                    auto *f = qobject_cast<FrmLowTempCheck *>(w);
                    return f ? f->check().supply : -1;
                }();
                ModalSeen told;
                answerNextBox(kOkText, &told);
                QVERIFY(typeIntoBox(w, name, QString::fromUtf8(c.typed)));
                QTest::keyClick(child<QLineEdit>(w, name), Qt::Key_Return);
                QTRY_VERIFY(told.seen);
                const QString message = QString::fromUtf8(c.message).replace(QLatin1String("%1"), tenth);
                QVERIFY2(told.text.contains(message), qPrintable(told.text));
                QCOMPARE(childText(w, name), before);
                QCOMPARE(qobject_cast<FrmLowTempCheck *>(w)->check().supply, supply);
            }
            // the other locale's decimal point reads as the user meant it
            QVERIFY(typeIntoBox(w, QStringLiteral("TxtSupplyTemp"), QStringLiteral("55.5")));
            QTest::keyClick(child<QLineEdit>(w, QStringLiteral("TxtSupplyTemp")), Qt::Key_Return);
            QCOMPARE(qobject_cast<FrmLowTempCheck *>(w)->check().supply, 55.5);
        });
    }

    // The workbook shows its cells' progress (at once here) from their
    // making on, before any is written: «Ακύρωση» leaves no file, and an
    // earlier workbook at the target as it was, with nothing told; let
    // run, it is written and told.
    void stoppedWorkbookLeavesNoFile() {
        FrmLowTempCheck::SetProgressDelayForTest(0);
        QTemporaryDir dir;
        const fs::path folder(dir.path().toStdString());
        FrmLowTempCheck w(ThreeLoops(), {}, "ΜΕΛΕΤΗ", QString(), folder, kGreekSeparators);
        w.show();
        const fs::path earlier = folder / "Παλιό.xlsx";
        { std::ofstream(earlier, std::ios::binary) << "earlier"; }
        ProgressAnswer answer(QStringLiteral("DlgWorkbookProgress"));
        qApp->installEventFilter(&answer);
        const QString replace = QStringLiteral("&Ναι"); // the dialog's question on an existing file
        for (const fs::path &target : {folder / "Νέο.xlsx", earlier}) {
            answerFileDialog(Q(target.string()), target == earlier ? QStringList{replace} : QStringList{});
            QVERIFY(clickButton(&w, QStringLiteral("CmdWorkbook")));
        }
        QCOMPARE(answer.seen, 2);
        QVERIFY2(answer.firstLabel.startsWith(QStringLiteral("Ετοιμάζονται τα κελιά")),
                 qPrintable(answer.firstLabel));
        QVERIFY(!QApplication::activeModalWidget()); // nothing told
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        QCOMPARE(names, std::vector<std::string>{"Παλιό.xlsx"});
        QCOMPARE(Bytes(earlier), std::string("earlier"));

        answer.stop = false;
        QList<ModalSeen> told;
        answerFileDialog(Q(earlier.string()), {replace, kOkText}, &told);
        QVERIFY(clickButton(&w, QStringLiteral("CmdWorkbook")));
        qApp->removeEventFilter(&answer);
        QCOMPARE(answer.seen, 3);
        QTRY_VERIFY(told.size() == 2 && told.back().seen);
        QCOMPARE(told.back().title, QStringLiteral("ΔΗΜΙΟΥΡΓΙΑ ΑΡΧΕΙΟΥ Microsoft Excel"));
        QCOMPARE(ReadWorkbook(earlier.string()).status, WorkbookReadStatus::Read);
    }

    // The pages show their progress (at once here): «Ακύρωση» leaves an
    // earlier file at the target as it was, nothing beside it and nothing
    // told; let run, the pages are written.  (The heat pump's window prints
    // through the same steps.)
    void stoppedPrintLeavesNoFile() {
        QTemporaryDir dir;
        const fs::path folder(dir.path().toStdString());
        FrmLowTempCheck w(ThreeLoops(), {}, "ΜΕΛΕΤΗ", QString(), folder, kGreekSeparators);
        w.show();
        QVERIFY(w.waitForSearch());
        const fs::path pdf = folder / "Έλεγχος.pdf";
        { std::ofstream(pdf, std::ios::binary) << "earlier"; }
        SetPrintTargetChooser([&pdf](QPrinter &) { return PrintTarget{QString(), Q(pdf.string()), 1}; });
        SetPrintProgressDelayForTest(0);
        ProgressStopper stopper(QStringLiteral("DlgPrintProgress"));
        qApp->installEventFilter(&stopper);
        const QList<ModalSeen> seen = boxesOfClick(w.findChild<QPushButton *>(QStringLiteral("CmdPrint")));
        qApp->removeEventFilter(&stopper);
        QVERIFY(stopper.shown);
        QVERIFY(stopper.hasCancel);
        QCOMPARE(stopper.title, QString::fromUtf8(kLowTempCheckTitle));
        QVERIFY(seen.isEmpty());
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        QCOMPARE(names, std::vector<std::string>{"Έλεγχος.pdf"});
        QCOMPARE(Bytes(pdf), std::string("earlier"));

        ProgressAnswer shown(QStringLiteral("DlgPrintProgress"));
        shown.stop = false;
        qApp->installEventFilter(&shown);
        QVERIFY(boxesOfClick(w.findChild<QPushButton *>(QStringLiteral("CmdPrint"))).isEmpty());
        qApp->removeEventFilter(&shown);
        SetPrintProgressDelayForTest(300);
        SetPrintTargetChooser({});
        QCOMPARE(shown.seen, 1);
        QVERIFY(PdfText(Q(pdf.string())).contains(QString::fromUtf8(kLowTempCheckTitle)));
    }

    // A check stopped in its progress window leaves the window as before
    // it: the boxes, the figures, the grid.  Let run, it checks.
    void stoppedCheckLeavesTheWindowAsBefore() {
        FrmLowTempCheck::SetProgressDelayForTest(0); // the progress shown at once
        FrmLowTempCheck w(ThreeLoops(), {}, "ΜΕΛΕΤΗ", QString(), std::filesystem::temp_directory_path(),
                          kGreekSeparators);
        w.show();
        auto *grid = child<QTableView>(&w, QStringLiteral("GrdCheck"));
        QVERIFY(grid);
        const double supply = w.check().supply;
        const QString box = childText(&w, QStringLiteral("TxtSupplyTemp"));
        const QString output = Cell(grid, 1, CheckColOutput);
        const QString summary = child<QPlainTextEdit>(&w, QStringLiteral("TxtSummary"))->toPlainText();
        QVERIFY(!output.isEmpty());

        ProgressAnswer answer(QStringLiteral("DlgCheckProgress"));
        qApp->installEventFilter(&answer);
        QVERIFY(typeIntoBox(&w, QStringLiteral("TxtSupplyTemp"), QStringLiteral("45")));
        QVERIFY(clickButton(&w, QStringLiteral("CmdCheck")));
        QCOMPARE(answer.seen, 1);
        QCOMPARE(w.check().supply, supply);
        QCOMPARE(childText(&w, QStringLiteral("TxtSupplyTemp")), box);
        QCOMPARE(Cell(grid, 1, CheckColOutput), output);
        QCOMPARE(child<QPlainTextEdit>(&w, QStringLiteral("TxtSummary"))->toPlainText(), summary);

        answer.stop = false;
        QVERIFY(typeIntoBox(&w, QStringLiteral("TxtSupplyTemp"), QStringLiteral("45")));
        QVERIFY(clickButton(&w, QStringLiteral("CmdCheck")));
        qApp->removeEventFilter(&answer);
        QCOMPARE(answer.seen, 2);
        QCOMPARE(w.check().supply, 45.0);
        QCOMPARE(childText(&w, QStringLiteral("TxtSupplyTemp")), Q(FormatFixed(45, 1, kGreekSeparators)));
        QCOMPARE(Cell(grid, 1, CheckColOutput),
                 Q(FormatFixed(w.check().loops[0].bodies[0].output, 0, kGreekSeparators)));
        QVERIFY(Cell(grid, 1, CheckColOutput) != output);
        QVERIFY(!QApplication::activeModalWidget()); // the progress window gone
    }
    // Many like loops hold the building up: the summary names each on a
    // line of its own, so that the box lays out only the lines in view.
    void summaryOfManyLikeLoopsIsALineEach() {
        std::vector<CheckLoop> loops;
        for (std::int16_t n = 1; n <= 400; ++n) {
            CheckLoop l = ThreeLoops()[0];
            l.sheetNo = n;
            l.loopNo = "Κ" + std::to_string(n);
            loops.push_back(l);
        }
        FrmLowTempCheck w(loops, {}, "ΜΕΛΕΤΗ", QString(), std::filesystem::temp_directory_path(),
                          kGreekSeparators);
        w.show();
        const QTextDocument *summary = child<QPlainTextEdit>(&w, QStringLiteral("TxtSummary"))->document();
        QCOMPARE(w.check().building.limitingLoops.size(), size_t{400});
        QCOMPARE(summary->blockCount(), 1 + 400 + 1); // the head, the loops, the mark's meaning
        QVERIFY2(summary->findBlockByNumber(0).text().startsWith(QStringLiteral("ΚΤΙΡΙΟ: χαμηλότερη")),
                 qPrintable(summary->findBlockByNumber(0).text()));
        QVERIFY2(
            summary->findBlockByNumber(400).text().startsWith(QStringLiteral("    φύλλο 400 (κύκλωμα Κ400)")),
            qPrintable(summary->findBlockByNumber(400).text()));
    }
    // A large study shows its figures at once and searches the loops'
    // lowest supply temperatures after: the summary and the lowest supply
    // column tell «υπολογίζεται…» meanwhile and, once done, hold what the
    // whole check gives.  A check with another flow factor or tolerance
    // searches anew; printing waits for the search; closing stops it.
    void largeStudyIsSearchedAfterShowing() {
        std::vector<CheckLoop> loops;
        std::vector<LoopGroup> levels{{1, {}}, {2, {}}};
        for (std::int16_t n = 1; n <= 600; ++n) {
            CheckLoop l = ThreeLoops()[static_cast<size_t>(n % 3)];
            l.sheetNo = n;
            l.loopNo = "Κ" + std::to_string(n);
            l.bodies[static_cast<size_t>(n % 4)].output60 -= (n % 7) * 40; // loops of differing lows
            levels[n <= 300 ? 0 : 1].sheets.push_back(n);
            loops.push_back(l);
        }
        QVERIFY(loops.size() > FrmLowTempCheck::kSearchedAtOnce);
        const Separators &seps = kGreekSeparators;
        const auto summaryOf = [&](const StudyCheck &c) {
            QStringList lines;
            for (const std::string &l : CheckSummaryScreenLines(loops, c, seps))
                lines << Q(l);
            return lines.join(QLatin1Char('\n'));
        };
        const auto lowestCells = [&](QTableView *grid) {
            QStringList cells;
            for (int row = 0; row < grid->model()->rowCount(); row += 5) // each loop's own row
                cells << Cell(grid, row, CheckColLowest);
            return cells;
        };
        const auto sameSearches = [](const StudyCheck &got, const StudyCheck &want) {
            if (got.loops.size() != want.loops.size() || got.levels.size() != want.levels.size())
                return false;
            for (size_t i = 0; i < got.loops.size(); ++i)
                if (got.loops[i].lowestSupply != want.loops[i].lowestSupply ||
                    got.loops[i].limitingBodies != want.loops[i].limitingBodies)
                    return false;
            for (size_t i = 0; i < got.levels.size(); ++i)
                if (got.levels[i].lowestSupply != want.levels[i].lowestSupply ||
                    got.levels[i].limitingLoops != want.levels[i].limitingLoops)
                    return false;
            return got.building.lowestSupply == want.building.lowestSupply &&
                   got.building.limitingLoops == want.building.limitingLoops;
        };

        FrmLowTempCheck w(loops, levels, "ΜΕΛΕΤΗ", QString(), std::filesystem::temp_directory_path(), seps);
        w.show();
        auto *summary = child<QPlainTextEdit>(&w, QStringLiteral("TxtSummary"));
        auto *grid = child<QTableView>(&w, QStringLiteral("GrdCheck"));
        auto *bar = child<QProgressBar>(&w, QStringLiteral("PrbSearch"));
        QVERIFY(summary && grid && bar);
        const StudyCheck whole = CheckStudy(loops, levels, w.check().supply, 1.0, 0);
        QVERIFY(!w.searched());
        QVERIFY(bar->isVisible());
        QCOMPARE(summary->toPlainText(), QString(kSearchingText));
        QCOMPARE(lowestCells(grid), QStringList(600, QString(kSearchingText)));
        // the figures at the supply temperature are there already
        QCOMPARE(Cell(grid, 1, CheckColOutput), Q(FormatFixed(whole.loops[0].bodies[0].output, 0, seps)));
        while (!w.searched())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QVERIFY(!bar->isVisible());
        QVERIFY(sameSearches(w.check(), whole));
        QCOMPARE(summary->toPlainText(), summaryOf(whole));
        QVERIFY(summary->toPlainText().startsWith(QStringLiteral("ΣΤΑΘΜΗ 1: ")));
        QVERIFY(summary->toPlainText().contains(QStringLiteral("\nΚΤΙΡΙΟ: ")));
        QStringList wholeCells;
        for (size_t i = 0; i < loops.size(); ++i)
            wholeCells << Q(CheckCellText(loops, whole,
                                          {static_cast<std::uint32_t>(i), CheckRowSource::kLoopRow},
                                          CheckColLowest, seps));
        QCOMPARE(lowestCells(grid), wholeCells);

        // another supply temperature: the searches hold, nothing to wait for
        QVERIFY(typeIntoBox(&w, QStringLiteral("TxtSupplyTemp"), QStringLiteral("60")));
        QVERIFY(clickButton(&w, QStringLiteral("CmdCheck")));
        QVERIFY(w.searched());
        QCOMPARE(summary->toPlainText(), summaryOf(whole));

        // another flow factor, then another tolerance before it is done:
        // the last search stands, and the pages wait for it
        QVERIFY(typeIntoBox(&w, QStringLiteral("TxtFlowFactor"), QStringLiteral("0,8")));
        QVERIFY(clickButton(&w, QStringLiteral("CmdCheck")));
        QVERIFY(!w.searched());
        QCOMPARE(summary->toPlainText(), QString(kSearchingText));
        QVERIFY(typeIntoBox(&w, QStringLiteral("TxtTolerance"), QStringLiteral("10")));
        QVERIFY(clickButton(&w, QStringLiteral("CmdCheck")));
        QVERIFY(!w.searched());
        QVERIFY(w.waitForSearch());
        const StudyCheck changed = CheckStudy(loops, levels, 60, 0.8, 10);
        QVERIFY(sameSearches(w.check(), changed));
        QVERIFY(!sameSearches(changed, whole));
        QCOMPARE(summary->toPlainText(), summaryOf(changed));
        const CheckTable table = BuildCheckTable("ΜΕΛΕΤΗ", loops, changed, seps);
        QCOMPARE(w.table().rows.size(), table.rows.size());
        for (size_t r = 0; r < table.rows.size(); ++r)
            QCOMPARE(w.table().rows[r].cells, table.rows[r].cells);
        QCOMPARE(w.table().summary, table.summary);

        // closed while a search runs: it stops, and the window goes cleanly
        QVERIFY(typeIntoBox(&w, QStringLiteral("TxtFlowFactor"), QStringLiteral("1,2")));
        QVERIFY(clickButton(&w, QStringLiteral("CmdCheck")));
        QVERIFY(!w.searched());
        w.reject();
        QCoreApplication::processEvents();
        QVERIFY(!w.searched());
    }

    // A large study's window is shown before its loops are read: it tells
    // «διαβάζεται…», its commands wait, and once read it shows what the
    // window given the loops shows, cell for cell.  Closed at once, it goes
    // without a word.
    void largeStudyIsReadAfterShowing() {
        QTemporaryDir dir;
        const fs::path folder(dir.path().toStdString());
        WriteStudy(folder, TwoFlats());
        const std::vector<LoopGroup> levels{{1, {1}}, {2, {2}}};
        const Separators &seps = kGreekSeparators;
        FrmLowTempCheck::SetReadAtOnceForTest(1);
        QVERIFY(FrmLowTempCheck::ReadAfterShowing(folder));
        FrmLowTempCheck::SetReadAtOnceForTest(2);
        QVERIFY(!FrmLowTempCheck::ReadAfterShowing(folder));
        QVERIFY(!FrmLowTempCheck::ReadAfterShowing(folder / "none"));

        FrmLowTempCheck read(folder, levels, "ΜΕΛΕΤΗ", QString(), folder, seps);
        read.show();
        auto *grid = child<QTableView>(&read, QStringLiteral("GrdCheck"));
        auto *summary = child<QPlainTextEdit>(&read, QStringLiteral("TxtSummary"));
        QVERIFY(grid && summary);
        QVERIFY(!read.loaded());
        QCOMPARE(summary->toPlainText(), QString::fromUtf8(FrmLowTempCheck::kReadingText));
        QCOMPARE(grid->model()->rowCount(), 0);
        for (const char *name : {"CmdCheck", "CmdPrint", "CmdWorkbook"})
            QVERIFY2(!child<QPushButton>(&read, QString::fromLatin1(name))->isEnabled(), name);
        QVERIFY(child<QPushButton>(&read, QStringLiteral("CmdClose"))->isEnabled());
        QVERIFY(!read.runCheck());
        while (!read.loaded())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

        FrmLowTempCheck given(ReadCheckInput(folder).loops, levels, "ΜΕΛΕΤΗ", QString(), folder, seps);
        auto *givenGrid = child<QTableView>(&given, QStringLiteral("GrdCheck"));
        QCOMPARE(grid->model()->rowCount(), 8);
        QCOMPARE(grid->model()->rowCount(), givenGrid->model()->rowCount());
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            for (int c = 0; c < CheckColCount; ++c)
                QCOMPARE(Cell(grid, r, c), Cell(givenGrid, r, c));
        QCOMPARE(summary->toPlainText(),
                 child<QPlainTextEdit>(&given, QStringLiteral("TxtSummary"))->toPlainText());
        for (const char *name : {"TxtSupplyTemp", "TxtFlowFactor", "TxtTolerance"})
            QCOMPARE(childText(&read, QString::fromLatin1(name)),
                     childText(&given, QString::fromLatin1(name)));
        for (const char *name : {"CmdCheck", "CmdPrint", "CmdWorkbook"})
            QVERIFY2(child<QPushButton>(&read, QString::fromLatin1(name))->isEnabled(), name);
        QVERIFY(typeIntoBox(&read, QStringLiteral("TxtSupplyTemp"), QStringLiteral("60")));
        QVERIFY(read.runCheck());
        QCOMPARE(read.check().loops[1].bodies[0].output,
                 CheckStudy(ReadCheckInput(folder).loops, levels, 60, 1.0, 0).loops[1].bodies[0].output);

        {
            FrmLowTempCheck closed(folder, levels, "ΜΕΛΕΤΗ", QString(), folder, seps);
            closed.show();
            closed.reject();
        }
        processPending();
        QVERIFY(!QApplication::activeModalWidget());

        // the main window's command opens such a study the same way
        m.prepare();
        WriteStudy(m.folder(), TwoFlats());
        answerNextModal(QStringLiteral("ΝΑΙ"));
        OPEN_MAIN(m);
        FrmLowTempCheck::SetReadAtOnceForTest(1);
        withCheckWindow([&](QWidget *w) {
            auto *check = qobject_cast<FrmLowTempCheck *>(w);
            QVERIFY(check);
            while (!check->loaded())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QCOMPARE(child<QTableView>(w, QStringLiteral("GrdCheck"))->model()->rowCount(), 8);
            QCOMPARE(check->check().loops.size(), size_t{2});
        });
    }

    // A large study read after its window is shown gives the figures of the
    // loops in view at once; a later loop's own row tells «υπολογίζεται…»
    // for its figures until the search brings them, its bodies' blank; then
    // every cell is that of the window given the loops.
    void largeStudyReadShowsTheLoopsInViewFirst() {
        QTemporaryDir dir;
        const fs::path folder(dir.path().toStdString());
        StoredSheetSpec one = ExampleLoopSheet(1, 3);
        one.bodies[0].output = 1700;
        one.bodies[1].output = 1150;
        one.bodies[2].output = 1400;
        WriteStudy(folder, {one});
        // the sheet 600 times, each with bodies of its own size
        const std::string sheet = Bytes(folder / kSheetsFile), rows = Bytes(folder / kLoopsFile);
        const int count = 600;
        std::string sheets, loopRows;
        for (int n = 1; n <= count; ++n) {
            Record s(SheetRecord::kLength);
            s.bytes() = sheet;
            s.setI16(0, static_cast<std::int16_t>(n));
            sheets += s.bytes();
            for (size_t at = 0; at < rows.size(); at += LoopRecord::kLength) {
                Record r(LoopRecord::kLength);
                r.bytes() = rows.substr(at, LoopRecord::kLength);
                LoopRecord::Set(r, &LoopRecord::SheetNo, static_cast<std::int16_t>(n));
                LoopRecord::Set(r, &LoopRecord::BodyOutput,
                                LoopRecord::Get(r, &LoopRecord::BodyOutput) * (0.8f + 0.05f * (n % 9)));
                loopRows += r.bytes();
            }
        }
        std::ofstream(folder / kSheetsFile, std::ios::binary | std::ios::trunc) << sheets;
        std::ofstream(folder / kLoopsFile, std::ios::binary | std::ios::trunc) << loopRows;
        QVERIFY(FrmLowTempCheck::ReadAfterShowing(folder));
        const Separators &seps = kGreekSeparators;

        FrmLowTempCheck read(folder, {}, "ΜΕΛΕΤΗ", QString(), folder, seps);
        read.show();
        while (!read.loaded())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        auto *grid = child<QTableView>(&read, QStringLiteral("GrdCheck"));
        QVERIFY(grid);
        const std::vector<CheckLoop> loops = ReadCheckInput(folder).loops;
        QCOMPARE(loops.size(), size_t{count});
        QCOMPARE(grid->model()->rowCount(), 4 * count);
        const StudyCheck whole = CheckStudy(loops, {}, read.check().supply, 1.0, 0);
        QCOMPARE(Cell(grid, 1, CheckColOutput), Q(FormatFixed(whole.loops[0].bodies[0].output, 0, seps)));
        const int last = 4 * (count - 1); // the last loop's own row
        QCOMPARE(Cell(grid, last, CheckColSheet), QString::number(count));
        QCOMPARE(Cell(grid, last, CheckColOutput), QString::fromUtf8(kSearchingText));
        QCOMPARE(Cell(grid, last, CheckColReturn), QString::fromUtf8(kSearchingText));
        QCOMPARE(Cell(grid, last + 1, CheckColOutput), QString());
        QCOMPARE(Cell(grid, last + 1, CheckColLoad), QStringLiteral("1200"));
        QVERIFY(!read.searched());

        QVERIFY(read.waitForSearch());
        FrmLowTempCheck given(loops, {}, "ΜΕΛΕΤΗ", QString(), folder, seps);
        QVERIFY(given.waitForSearch());
        auto *givenGrid = child<QTableView>(&given, QStringLiteral("GrdCheck"));
        QCOMPARE(grid->model()->rowCount(), givenGrid->model()->rowCount());
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            for (int c = 0; c < CheckColCount; ++c)
                QCOMPARE(Cell(grid, r, c), Cell(givenGrid, r, c));
        QCOMPARE(Cell(grid, last + 1, CheckColOutput),
                 Q(FormatFixed(whole.loops[count - 1].bodies[0].output, 0, seps)));
        QCOMPARE(child<QPlainTextEdit>(&read, QStringLiteral("TxtSummary"))->toPlainText(),
                 child<QPlainTextEdit>(&given, QStringLiteral("TxtSummary"))->toPlainText());
    }

    // A large study that cannot be checked as read is told once its window
    // is shown, and the window closes: a damaged load names «LOOPS.TMP»,
    // its sheet and row; a loop file that cannot be read is told as such.
    void largeStudyReadAfterShowingTellsWhatItCannotRead() {
        const struct {
            const char *what;
            bool damaged;
            QString told;
        } cases[] = {
            {"a damaged load", true, QStringLiteral("σειράς < 3 > του φύλλου < 2 >")},
            {"a loop file that is a folder", false, QStringLiteral("LOOPS.TMP")},
        };
        FrmLowTempCheck::SetReadAtOnceForTest(0);
        for (const auto &c : cases) {
            QTemporaryDir dir;
            const fs::path folder(dir.path().toStdString());
            std::vector<StoredSheetSpec> study = TwoFlats();
            if (c.damaged)
                study[1].bodies[2].load = std::numeric_limits<float>::quiet_NaN();
            WriteStudy(folder, study);
            if (!c.damaged) {
                fs::remove(folder / kLoopsFile);
                fs::create_directory(folder / kLoopsFile);
            }
            FrmLowTempCheck w(folder, {}, "ΜΕΛΕΤΗ", QString(), folder, kGreekSeparators);
            ModalSeen told;
            answerNextBox(kOkText, &told);
            QCOMPARE(w.exec(), int(QDialog::Rejected));
            QVERIFY2(told.seen, c.what);
            QVERIFY2(told.text.contains(c.told), qPrintable(told.text));
            QVERIFY2(!w.loaded(), c.what);
        }
    }

    // A search of the lowest supply temperatures that fails does not leave
    // «υπολογίζεται…» for ever: the column and the summary tell it, the
    // figures stay, the pages are not made and say why, and ΕΛΕΓΧΟΣ
    // searches again.
    void failedSearchIsTold() {
        std::vector<CheckLoop> loops;
        for (std::int16_t n = 1; n <= 600; ++n) {
            CheckLoop l = ThreeLoops()[static_cast<size_t>(n % 3)];
            l.sheetNo = n;
            loops.push_back(l);
        }
        const Separators &seps = kGreekSeparators;
        LowestSearch::FailForTest(true);
        FrmLowTempCheck w(loops, {}, "ΜΕΛΕΤΗ", QString(), std::filesystem::temp_directory_path(), seps);
        w.show();
        auto *grid = child<QTableView>(&w, QStringLiteral("GrdCheck"));
        auto *summary = child<QPlainTextEdit>(&w, QStringLiteral("TxtSummary"));
        auto *bar = child<QProgressBar>(&w, QStringLiteral("PrbSearch"));
        QVERIFY(grid && summary && bar);
        while (w.check().searchFailure.empty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QVERIFY(!w.searched());
        QVERIFY(!bar->isVisible());
        QVERIFY2(summary->toPlainText().startsWith(QString::fromUtf8(kSearchFailedLead)) &&
                     summary->toPlainText().contains(QStringLiteral("η δοκιμή τη σταμάτησε")) &&
                     summary->toPlainText().contains(QString::fromUtf8(kSearchAgainHint)),
                 qPrintable(summary->toPlainText()));
        QCOMPARE(Cell(grid, 0, CheckColLowest), QString::fromUtf8(kSearchFailedText));
        QCOMPARE(Cell(grid, 5 * 599, CheckColLowest), QString::fromUtf8(kSearchFailedText));
        const StudyCheck whole = CheckStudy(loops, {}, w.check().supply, 1.0, 0);
        QCOMPARE(Cell(grid, 1, CheckColOutput), Q(FormatFixed(whole.loops[0].bodies[0].output, 0, seps)));

        // the pages wait for a search that fails again: told, not made
        ModalSeen told;
        answerNextBox(kOkText, &told);
        const PrintOutcome printed = w.printTo(PrintTarget{});
        QVERIFY(answered(told));
        QVERIFY2(told.text.contains(QString::fromUtf8(kSearchFailedLead)), qPrintable(told.text));
        QCOMPARE(printed.kind, PrintOutcome::Kind::NotStarted);
        QCOMPARE(printed.reason, QStringLiteral("η δοκιμή τη σταμάτησε"));

        // ΕΛΕΓΧΟΣ searches again, and this time it is done
        LowestSearch::FailForTest(false);
        QVERIFY(clickButton(&w, QStringLiteral("CmdCheck")));
        QCOMPARE(summary->toPlainText(), QString::fromUtf8(kSearchingText));
        QCOMPARE(Cell(grid, 0, CheckColLowest), QString::fromUtf8(kSearchingText));
        QVERIFY(w.waitForSearch());
        QVERIFY(w.check().searchFailure.empty());
        QCOMPARE(Cell(grid, 0, CheckColLowest),
                 Q(CheckCellText(loops, whole, {0, CheckRowSource::kLoopRow}, CheckColLowest, seps)));
    }
};

QTEST_MAIN(TstLowTempCheck)
#include "tst_lowtempcheck.moc"
