// «ΜΕΤΑΤΡΟΠΗ ΓΙΑ ΑΝΤΛΙΑ ΘΕΡΜΟΤΗΤΑΣ» through the main window: the stored
// study checked at the typed figures (the same figures the check gives of
// one snapshot), printed to a PDF file and written to a workbook read back,
// the entries kept in the study's side file and read again at the next
// open; a damaged side file refused with its message.  A large study's
// window is shown before its study is read, and fills after.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <thread>

#include "apps/study/frmheatpump.h"
#include "apps/study/heatpumppages.h"
#include "apps/study/heatpumpstudy.h"
#include "apps/study/studyreport.h"
#include "apps/study/studysnapshot.h"
#include "boilerroom/heatpumpinputs.h"
#include "foundation/numbers.h"
#include "platform/messagebox.h"
#include "platform/printerchoice.h"
#include "platform/printprogress.h"
#include "platform/recordfile.h"
#include "platform/spreadsheetprogram.h"
#include "platform/workbook.h"
#include "platform/workbookprogress.h"
#include "tests/sheets/mainwindow.h"
#include "tests/support/filebytes.h"
#include "tests/support/fileopens.h"
#include "tests/support/storedstudy.h"

using namespace tervan;
using namespace tervan::test;

namespace {

// Two flats; the second has smaller bodies, short at a heat pump's supply.
// The heat pump typed falls short of their 6.000 kcal/h at -2 °C: the
// lines meet above it.
std::vector<StoredSheetSpec> TwoFlats() {
    StoredSheetSpec a = ExampleLoopSheet(1, 3);
    StoredSheetSpec b = ExampleLoopSheet(2, 3);
    b.bodies[0].output = 1300;
    b.bodies[1].output = 900;
    b.bodies[2].output = 1100;
    // the loop's load and flow as its calculation stores them
    for (StoredSheetSpec *s : {&a, &b}) {
        float load = 0;
        for (const auto &body : s->bodies)
            load += body.load;
        s->sheet.Load = load;
        s->sheet.Flow = load / s->sheet.TempDrop;
    }
    return {a, b};
}

QString Cell(QTableView *g, int row, int col) {
    return g->model()->index(row, col).data().toString();
}

// The entries typed, as a user of this locale types them.
struct Typed {
    const char *box;
    double value;
};
const Typed kTyped[] = {
    {"TxtSupplyTemp", 50},    {"TxtLoopDrop", 8},       {"TxtPumpDrop", 5},
    {"TxtDesignOutdoor", -2}, {"TxtPoint1Temp", 7},     {"TxtPoint1Power", 9.5},
    {"TxtPoint2Temp", -7},    {"TxtPoint2Power", 5.25}, {"TxtHeatingLimit", 16},
};

HeatPumpInputs TypedInputs() {
    HeatPumpInputs in;
    in.supply = 50;
    in.loopDrop = 8;
    in.pumpDrop = 5;
    in.designOutdoor = -2;
    in.pointTemp1 = 7;
    in.pointPower1 = 9.5;
    in.pointTemp2 = -7;
    in.pointPower2 = 5.25;
    in.heatingLimit = 16;
    return in;
}

} // namespace

class TstHeatPump : public QObject {
    Q_OBJECT
    MainWindow m;

    // Opens the window from the main window and hands it to `inside`; it
    // is closed with its exit button afterwards.
    void withWindow(const std::function<void(QWidget *)> &inside) {
        m.clickInto(m.ui.CmdHeatPump, QStringLiteral("FrmHeatPump"), inside);
    }

    void openStudy() {
        m.prepare();
        WriteStudy(m.folder(), TwoFlats());
        answerNextModal(QStringLiteral("ΝΑΙ")); // the study left in the folder is revived
        m.open();
    }

private slots:
    void initTestCase() {
        SetSpreadsheetSearchPath(QStringList{});
        qputenv("CUPS_SERVER", "127.0.0.1:9");
    }

    void cleanup() {
        FrmHeatPump::SetReadAtOnceForTest(FrmHeatPump::kReadAtOnce);
        m.w.reset();
        SetPrintTargetChooser({});
    }

    // Typed and checked: every figure on screen is the check's of the
    // stored study; the network's part says to calculate it first; the
    // pages and the workbook hold the same figures; the entries are kept.
    void checksPrintsExportsAndKeepsTheEntries() {
        openStudy();
        if (QTest::currentTestFailed())
            return;
        m.w->designerChoice().ClientName = "Γ. ΠΑΠΑΔΟΠΟΥΛΟΣ";
        const Separators seps = m.w->document().separators();
        const QString pdf = m.dir.filePath(QStringLiteral("heatpump.pdf"));
        const QString book = m.dir.filePath(QStringLiteral("Αντλία.xlsx"));
        QList<ModalSeen> told;
        std::optional<HeatPumpCheck> expected;
        std::optional<HeatPumpStudy> study;
        withWindow([&](QWidget *w) {
            // before the datasheet's points no plot beside the heat pump's table
            auto *plot = child<QWidget>(w, QStringLiteral("PicHeatPumpPlot"));
            QVERIFY(plot && plot->isHidden());
            for (const Typed &t : kTyped)
                QVERIFY(typeIntoBox(w, QLatin1String(t.box), Q(FormatNumberText(t.value, seps))));
            QVERIFY(clickButton(w, QStringLiteral("CmdCheck")));
            QVERIFY(!plot->isHidden());
            if (qEnvironmentVariableIsSet("TERVAN_HEATPUMP_PNG")) {
                auto *tabs = child<QTabWidget>(w, QStringLiteral("TabHeatPump"));
                if (tabs)
                    tabs->setCurrentIndex(3);
                w->grab().save(qEnvironmentVariable("TERVAN_HEATPUMP_PNG"));
            }
            // what the check gives of one look at the stored study
            study = HeatPumpStudyOf(TakeStudySnapshot(m.folder(), {}, {}, SnapshotFor::HeatPump));
            expected = CheckHeatPump(*study, TypedInputs());
            const HeatPumpTable table = BuildHeatPumpTable(*study, *expected, seps);
            QCOMPARE(childText(w, QStringLiteral("TxtPoint2Power")), Q(FormatFixed(5.25, 2, seps)));

            auto *loops = child<QTableView>(w, QStringLiteral("GrdLoops"));
            QVERIFY(loops);
            QCOMPARE(loops->model()->rowCount(), 2);
            QCOMPARE(static_cast<int>(expected->bodies.loops.size()), 2);
            for (int r = 0; r < 2; ++r) {
                const HeatPumpLoop &l = expected->bodies.loops[static_cast<size_t>(r)];
                QCOMPARE(Cell(loops, r, 0), QString::number(r + 1));
                QVERIFY2(l.checked(), std::to_string(static_cast<int>(l.skip)).c_str());
                // the loops' flow at an 8 K drop against their own drop
                QCOMPARE(Cell(loops, r, 4), Q(FormatPattern(l.newFlow, 1, true, seps)));
                QCOMPARE(Cell(loops, r, 5), Q(FormatPattern(l.flowFactor, 2, true, seps)));
                QVERIFY(l.newFlow > l.oldFlow);
            }
            auto *bodies = child<QTableView>(w, QStringLiteral("GrdBodies"));
            QCOMPARE(bodies->model()->rowCount(), 6);
            for (int r = 0; r < 6; ++r)
                for (int c = 0; c < bodies->model()->columnCount(); ++c)
                    QCOMPARE(Cell(bodies, r, c),
                             Q(table.sections[0].rows[static_cast<size_t>(r)][static_cast<size_t>(c)].text));
            // no network calculated in this run
            QCOMPARE(child<QTableView>(w, QStringLiteral("GrdNetwork"))->model()->rowCount(), 0);
            QVERIFY(child<QPlainTextEdit>(w, QStringLiteral("TxtNetworkLines"))
                        ->toPlainText()
                        .contains(QStringLiteral("τρέξτε πρώτα «ΥΠΟΛΟΓΙΣΜΟΙ»")));
            const QString pumpLines =
                child<QPlainTextEdit>(w, QStringLiteral("TxtHeatPumpLines"))->toPlainText();
            QVERIFY(!pumpLines.isEmpty());

            bool dialogSeen = false;
            PrintToPdf(pdf, &dialogSeen);
            QVERIFY(clickButton(w, QStringLiteral("CmdPrint")));
            QTRY_VERIFY(dialogSeen);
            QTRY_VERIFY(QFileInfo::exists(pdf));

            answerFileDialog(book, {kOkText}, &told);
            QVERIFY(clickButton(w, QStringLiteral("CmdWorkbook")));
            processPending();
            QVERIFY(!told.isEmpty() && told.front().seen);
        });
        QVERIFY(expected);

        const QString text = PdfText(pdf);
        QCOMPARE(SmallPdfWords(pdf), QStringList()); // every word 2 mm high at least
        QVERIFY2(text.contains(QStringLiteral("ΜΕΤΑΤΡΟΠΗ ΓΙΑ ΑΝΤΛΙΑ ΘΕΡΜΟΤΗΤΑΣ")),
                 qPrintable(text.left(3000)));
        QVERIFY(text.contains(QStringLiteral("ΠΟΛΥΚΑΤΟΙΚΙΑ ΟΔΟΥ ΑΘΗΝΑΣ")));
        QVERIFY(text.contains(QStringLiteral("Μελετητής : Γ. ΠΑΠΑΔΟΠΟΥΛΟΣ")));
        QVERIFY(text.contains(QStringLiteral("Προσαγωγή %1 °C").arg(Q(FormatFixed(50, 1, seps)))));
        QVERIFY2(text.contains(Q(FormatPattern(expected->bodies.loops[1].newFlow, 1, true, seps))),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("τρέξτε πρώτα «ΥΠΟΛΟΓΙΣΜΟΙ»")));
        // the plot under the heat pump's part, its bivalent point named
        const HeatPumpPrint print = HeatPumpPrintOf(*study, *expected, seps);
        QVERIFY(print.plot && print.plot->bivalent);
        QVERIFY2(text.contains(Q(print.plot->bivalentLabel)), qPrintable(Q(print.plot->bivalentLabel)));
        QVERIFY(text.contains(QStringLiteral("Εξωτερική θερμοκρασία [°C]")));

        QCOMPARE(told.front().title, QStringLiteral("ΔΗΜΙΟΥΡΓΙΑ ΑΡΧΕΙΟΥ Microsoft Excel"));
        const WorkbookRead read = ReadWorkbook(book.toStdString());
        QCOMPARE(read.status, WorkbookReadStatus::Read);
        QCOMPARE(read.book.sheets.size(), size_t(4));
        // the loops' sheet: three heading lines, a blank row, the headings
        const SheetValues &sheet = read.book.sheets[1];
        QCOMPARE(sheet.at(5, 5).text, std::string("Νέα παροχή [kg/h]"));
        for (int r = 0; r < 2; ++r) {
            const CellValue &flow = sheet.at(6 + r, 5);
            QCOMPARE(flow.kind, CellValue::Kind::Number);
            QCOMPARE(flow.number, expected->bodies.loops[static_cast<size_t>(r)].newFlow);
        }
        // the heat pump's sheet: the bivalent point and the back-up as figures
        const SheetValues *pump = read.book.sheet("Αντλία θερμότητας");
        QVERIFY(pump);
        const HeatPumpSizing &sizing = expected->sizing;
        QVERIFY(sizing.bivalent && sizing.backupKw > 0);
        const struct {
            const char *label;
            double value;
        } figures[] = {{"Σημείο δισθενούς λειτουργίας", sizing.bivalent->outdoorTemp},
                       {"Ισχύς στο σημείο δισθενούς λειτουργίας", sizing.bivalent->powerKw},
                       {"Συμπληρωματική ισχύς στη θερμοκρασία σχεδιασμού", sizing.backupKw}};
        for (const auto &f : figures) {
            int row = 1;
            while (row <= pump->lastRow() && pump->at(row, 1).text != f.label)
                ++row;
            QVERIFY2(row <= pump->lastRow(), f.label);
            QCOMPARE(pump->at(row, 2).kind, CellValue::Kind::Number);
            // powers in the default kcal/h, as the plot and the lines
            const bool power = std::string(f.label).starts_with("Ισχύς") ||
                               std::string(f.label).starts_with("Συμπληρωματική");
            QCOMPARE(pump->at(row, 2).number, power ? std::round(KwToKcalPerHour(f.value)) : f.value);
        }

        // the entries kept in the study's side file
        const HeatPumpInputsRead kept = ReadHeatPumpInputs(m.folder());
        QVERIFY(!kept.refused);
        QVERIFY(kept.inputs);
        QCOMPARE(*kept.inputs, TypedInputs());

        // the next open starts from them
        withWindow([&](QWidget *w) {
            QCOMPARE(childText(w, QStringLiteral("TxtSupplyTemp")), Q(FormatFixed(50, 1, seps)));
            QCOMPARE(childText(w, QStringLiteral("TxtPoint1Power")), Q(FormatFixed(9.5, 2, seps)));
            QCOMPARE(childText(w, QStringLiteral("TxtVelocityLimit")), QString());
        });
    }

    // The grids write their rows as they show them: every cell is the
    // table's (text, alignment, mark), and each column is as wide as Qt's
    // own fit to every cell and heading makes it, though the window measures
    // only the rows of each column's widest cells, here in the middle of the
    // study (at the open and after a check).
    // The pages and the workbook show their progress (at once here):
    // «Ακύρωση» leaves an earlier file at each target as it was, nothing
    // beside it and nothing told.
    void stoppedPrintAndWorkbookLeaveNoFile() {
        openStudy();
        if (QTest::currentTestFailed())
            return;
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("Αντλία.pdf"));
        const QString book = out.filePath(QStringLiteral("Αντλία.xlsx"));
        for (const QString &file : {pdf, book}) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier");
        }
        SetPrintTargetChooser([&pdf](QPrinter &) { return PrintTarget{QString(), pdf, 1}; });
        SetPrintProgressDelayForTest(0);
        SetWorkbookProgressDelayForTest(0);
        ProgressAnswer printing(QStringLiteral("DlgPrintProgress")),
            writing(QStringLiteral("DlgWorkbookProgress"));
        qApp->installEventFilter(&printing);
        qApp->installEventFilter(&writing);
        QList<ModalSeen> told;
        withWindow([&](QWidget *w) {
            told = boxesOfClick(child<QPushButton>(w, QStringLiteral("CmdPrint")));
            answerFileDialog(book, {QStringLiteral("&Ναι")}); // the dialog's question on an existing file
            QVERIFY(clickButton(w, QStringLiteral("CmdWorkbook")));
            processPending();
            QVERIFY(QApplication::activeModalWidget() == w); // nothing told
        });
        qApp->removeEventFilter(&writing);
        qApp->removeEventFilter(&printing);
        SetWorkbookProgressDelayForTest(300);
        SetPrintProgressDelayForTest(300);
        QVERIFY(told.isEmpty());
        QCOMPARE(printing.seen, 1);
        QCOMPARE(writing.seen, 1);
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList({QStringLiteral("Αντλία.pdf"), QStringLiteral("Αντλία.xlsx")}));
        for (const QString &file : {pdf, book}) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("earlier"));
        }
    }

    void gridsShowTheTableFittedToItsWidestCells() {
        m.prepare();
        std::vector<StoredSheetSpec> flats = TwoFlats();
        for (int n = 3; n <= 12; ++n)
            flats.push_back(ExampleLoopSheet(n, 3));
        StoredSheetSpec &middle = flats[6];
        middle.sheet.LoopNo = "7 ΜΩΜΩ";
        middle.bodies[1].label = "ΜΩΜΩΜ";
        middle.bodies[1].load = 12345;
        for (StoredSheetSpec &f : flats) {
            float load = 0;
            for (const auto &body : f.bodies)
                load += body.load;
            f.sheet.Load = load;
            f.sheet.Flow = load / f.sheet.TempDrop;
        }
        WriteStudy(m.folder(), flats);
        answerNextModal(QStringLiteral("ΝΑΙ"));
        m.open();
        if (QTest::currentTestFailed())
            return;
        const Separators seps = m.w->document().separators();
        const char *const grids[] = {"GrdBodies", "GrdLoops", "GrdNetwork", "GrdHeatPump"};
        const auto asTheTable = [&](QWidget *w, const HeatPumpInputs &typed) {
            const HeatPumpStudy study =
                HeatPumpStudyOf(TakeStudySnapshot(m.folder(), {}, {}, SnapshotFor::HeatPump));
            const HeatPumpTable table = BuildHeatPumpTable(study, CheckHeatPump(study, typed), seps);
            QCOMPARE(table.sections[0].rows.size(), size_t(36));
            for (size_t t = 0; t < 4; ++t) {
                auto *grid = child<QTableView>(w, QLatin1String(grids[t]));
                QVERIFY(grid);
                const HeatPumpSection &section = table.sections[t];
                QCOMPARE(grid->model()->rowCount(), static_cast<int>(section.rows.size()));
                for (int r = 0; r < grid->model()->rowCount(); ++r)
                    for (int c = 0; c < grid->model()->columnCount(); ++c) {
                        const HeatPumpCell &cell =
                            section.rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
                        const QModelIndex at = grid->model()->index(r, c);
                        QCOMPARE(at.data().toString(), Q(cell.text));
                        QCOMPARE(at.data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                                     Qt::AlignHorizontal_Mask,
                                 cell.number ? Qt::AlignRight : Qt::AlignLeft);
                        QCOMPARE(at.data(Qt::BackgroundRole).isValid(), cell.marked);
                    }
                QList<int> shown;
                for (int c = 0; c < grid->model()->columnCount(); ++c)
                    shown << grid->columnWidth(c);
                grid->resizeColumnsToContents();
                for (int c = 0; c < grid->model()->columnCount(); ++c)
                    QVERIFY2(shown[c] == grid->columnWidth(c),
                             qPrintable(QStringLiteral("%1, column %2: %3 against %4")
                                            .arg(QLatin1String(grids[t]))
                                            .arg(c)
                                            .arg(shown[c])
                                            .arg(grid->columnWidth(c))));
            }
        };
        withWindow([&](QWidget *w) {
            asTheTable(w, HeatPumpInputs{});
            for (const Typed &t : kTyped)
                QVERIFY(typeIntoBox(w, QLatin1String(t.box), Q(FormatNumberText(t.value, seps))));
            QVERIFY(clickButton(w, QStringLiteral("CmdCheck")));
            asTheTable(w, TypedInputs());
        });
    }

    // The study's report: its part «ΜΕΤΑΤΡΟΠΗ ΣΕ ΑΝΤΛΙΑ ΘΕΡΜΟΤΗΤΑΣ» only once
    // the study keeps a check, with the figures of that check, in the
    // contents with its page numbers and in the PDF.
    void theReportHasItsPartOnceACheckIsKept() {
        openStudy();
        if (QTest::currentTestFailed())
            return;
        ReportSettings settings;
        settings.seps = m.w->document().separators();
        // by its part: a part left out of the contents (the pump, none
        // chosen) moves the ones after it up
        const auto partEntry = [](const StudyReport &r, ReportPart part) {
            for (const ReportEntry &e : r.contents())
                if (e.part == part)
                    return e;
            return ReportEntry{};
        };
        const auto entry = [&](const StudyReport &r) { return partEntry(r, ReportPart::HeatPump); };
        {
            const StudyReport before(ReportDataOf(TakeStudySnapshot(m.folder()), settings));
            QCOMPARE(entry(before).title, QStringLiteral("ΜΕΤΑΤΡΟΠΗ ΣΕ ΑΝΤΛΙΑ ΘΕΡΜΟΤΗΤΑΣ"));
            QCOMPARE(entry(before).firstPage, 0);
            QVERIFY(!entry(before).missing.isEmpty());
        }
        WriteHeatPumpInputs(m.folder(), TypedInputs());
        // the report is made of the snapshot alone: the kept entries, the
        // loop rows, the sizing and the categories' bodies came with it
        const StudySnapshot snapshot = TakeStudySnapshot(m.folder());
        StudyReportData data;
        {
            const RecordOpenCounter opens;
            data = ReportDataOf(snapshot, settings);
            std::string opened;
            for (const auto &[name, n] : opens.all())
                opened += name + " ";
            QVERIFY2(opened.empty(), opened.c_str());
        }
        const StudyReport report(data);
        const ReportEntry e = entry(report);
        QVERIFY(e.missing.isEmpty());
        QVERIFY(e.firstPage > 0 && e.pages > 0);
        // the parts after it follow it
        const ReportEntry bill = partEntry(report, ReportPart::Bill);
        QCOMPARE(bill.firstPage, e.firstPage + e.pages);

        const HeatPumpStudy study =
            HeatPumpStudyOf(TakeStudySnapshot(m.folder(), {}, {}, SnapshotFor::HeatPump));
        const HeatPumpCheck check = CheckHeatPump(study, TypedInputs());
        const std::vector<ReportTable> tables = ReportTables(data, ReportPart::HeatPump);
        const auto loops = std::find_if(tables.begin(), tables.end(), [](const ReportTable &t) {
            return t.title == QStringLiteral("Βρόχοι");
        });
        QVERIFY(loops != tables.end());
        QCOMPARE(static_cast<int>(loops->rows.size()), 2);
        QCOMPARE(loops->rows[1][4], Q(FormatPattern(check.bodies.loops[1].newFlow, 1, true, settings.seps)));

        const QString pdf = m.dir.filePath(QStringLiteral("report.pdf"));
        QCOMPARE(WriteReportPdf(pdf.toStdString(), report.job()), QString());
        QCOMPARE(SmallPdfWords(pdf), QStringList()); // every word 2 mm high at least
        const QString text = PdfText(pdf);
        QVERIFY2(text.count(QStringLiteral("ΜΕΤΑΤΡΟΠΗ ΣΕ ΑΝΤΛΙΑ ΘΕΡΜΟΤΗΤΑΣ")) >= 2,
                 qPrintable(text.left(2000)));
        // the part's last page: the plot the window's pages print, its
        // bivalent point at the same figures
        const HeatPumpPrint print = HeatPumpPrintOf(study, check, settings.seps);
        QVERIFY(print.plot && print.plot->bivalent && data.heatPumpPlot);
        QCOMPARE(data.heatPumpPlot->bivalentLabel, print.plot->bivalentLabel);
        const QString raw = PdfRawText(pdf);
        const QString lastFooter = ReportPageFooter(e.firstPage + e.pages - 1, report.pageCount());
        const QString plotPage =
            raw.mid(raw.indexOf(ReportPageFooter(e.firstPage + e.pages - 2, report.pageCount())));
        QVERIFY(plotPage.contains(lastFooter));
        const QString onPlot = plotPage.left(plotPage.indexOf(lastFooter));
        for (const QString &want :
             {QStringLiteral("ΙΣΧΥΣ ΑΝΤΛΙΑΣ ΘΕΡΜΟΤΗΤΑΣ ΚΑΙ ΦΟΡΤΙΟ ΚΤΙΡΙΟΥ"),
              QStringLiteral("Σημείο δισθενούς λειτουργίας"), Q(print.plot->bivalentLabel)})
            QVERIFY2(onPlot.contains(want), qPrintable(want + QStringLiteral(" in: ") + onPlot));
    }

    // Each body row takes its label and load from the loop of the same sheet
    // and label: sheets repeat loop labels, the check's order need not be the
    // study's, the last of a label repeated on one sheet counts, and a loop
    // the study lacks shows its bodies by number.
    void bodyRowsTakeTheirLoopBySheetAndLabel() {
        HeatPumpStudy study;
        const auto loop = [](std::int16_t sheet, const char *label, const char *body, double load) {
            CheckLoop l;
            l.sheetNo = sheet;
            l.loopNo = label;
            CheckBody b;
            b.label = body;
            b.load = load;
            l.bodies.push_back(b);
            return l;
        };
        study.bodies.loops = {loop(1, "1", "Α1", 1000), loop(2, "1", "Β1", 2000), loop(2, "2", "old", 5),
                              loop(2, "2", "Β2", 3000)};
        HeatPumpCheck check;
        for (const auto &[sheet, label] :
             {std::pair<std::int16_t, const char *>{2, "1"}, {1, "1"}, {2, "2"}, {3, "1"}}) {
            HeatPumpLoop l;
            l.sheetNo = sheet;
            l.loopNo = label;
            l.bodies.resize(1);
            check.bodies.loops.push_back(l);
        }
        const Separators seps = kGreekSeparators;
        const HeatPumpTable table = BuildHeatPumpTable(study, check, seps);
        const auto &rows = table.sections[0].rows;
        QCOMPARE(rows.size(), size_t(4));
        const struct {
            const char *label, *load;
        } expected[] = {{"Β1", "2.000"}, {"Α1", "1.000"}, {"Β2", "3.000"}, {"1", ""}};
        for (size_t r = 0; r < rows.size(); ++r) {
            QCOMPARE(Q(rows[r][2].text), QString::fromUtf8(expected[r].label));
            QCOMPARE(Q(rows[r][3].text), QString::fromUtf8(expected[r].load));
        }
    }

    // A figure with no reading is told as such, one out of its range with its
    // range, figures that do not hold together are told; the refused text
    // gives way to the entry of the check on screen (every box's, for
    // figures that do not hold together), so that the next command goes
    // through; nothing is kept, and the check on screen stays in its grids.
    void refusesWhatIsNoEntry() {
        openStudy();
        if (QTest::currentTestFailed())
            return;
        const Separators seps = m.w->document().separators();
        withWindow([&](QWidget *w) {
            const struct {
                const char *box, *typed, *message;
                const char *focus = nullptr; // the box itself
            } cases[] = {
                {"TxtSupplyTemp", "150", "Η θερμοκρασία προσαγωγής δέχεται τιμές από 25 έως 90."},
                {"TxtLoopDrop", "5o", "Ο αριθμός «5o» δεν διαβάζεται."},
                {"TxtLoopDrop", "1.25.5", "Ο αριθμός «1.25.5» δεν διαβάζεται."},
                {"TxtTolerance", "101", "Η ανοχή ελλείμματος δέχεται τιμές από 0 έως 100."},
                {"TxtTolerance", "1.25.5", "Ο αριθμός «1.25.5» δεν διαβάζεται."},
                {"TxtVelocityLimit", "9", "Το όριο ταχύτητας δέχεται τιμές"},
                // figures that do not hold together: the first box
                {"TxtPoint2Temp", "7", "δύο διαφορετικές εξωτερικές θερμοκρασίες", "TxtSupplyTemp"},
            };
            auto *bodies = child<QTableView>(w, QStringLiteral("GrdBodies"));
            QVERIFY(bodies);
            const int shownRows = bodies->model()->rowCount();
            QVERIFY(shownRows > 0);
            for (const auto &c : cases) {
                const QString name = QLatin1String(c.box);
                const QString before = childText(w, name);
                ModalSeen told;
                answerNextBox(kOkText, &told);
                QVERIFY(typeIntoBox(w, name, QString::fromUtf8(c.typed)));
                QTest::keyClick(child<QLineEdit>(w, name), Qt::Key_Return);
                QVERIFY(answered(told));
                QVERIFY2(told.text.contains(QString::fromUtf8(c.message)), qPrintable(told.text));
                QCOMPARE(childText(w, name), before);
                QCOMPARE(w->focusWidget(), child<QLineEdit>(w, QLatin1String(c.focus ? c.focus : c.box)));
                QCOMPARE(bodies->model()->rowCount(), shownRows);
                QVERIFY(!bodies->model()->index(0, 0).data().toString().isEmpty());
            }
            QVERIFY(!std::filesystem::exists(m.folder() / kHeatPumpFile));
            // the velocity limit typed is the check's limit
            QVERIFY(typeIntoBox(w, QStringLiteral("TxtVelocityLimit"), Q(FormatNumberText(0.35, seps))));
            QVERIFY(clickButton(w, QStringLiteral("CmdCheck")));
            QVERIFY(child<QPlainTextEdit>(w, QStringLiteral("TxtLoopsLines"))
                        ->toPlainText()
                        .contains(Q(FormatFixed(0.35, 2, seps)) + QStringLiteral(" m/s")));
        });
        const HeatPumpInputsRead kept = ReadHeatPumpInputs(m.folder());
        QVERIFY(kept.inputs && kept.inputs->velocityLimit);
        QCOMPARE(*kept.inputs->velocityLimit, 0.35);
    }

    // Entries that cannot be kept in the side file (its scratch name is
    // taken by a folder): the check is shown all the same, and the user is
    // told that its entries were not kept.
    void entriesThatCannotBeKeptAreTold() {
        openStudy();
        if (QTest::currentTestFailed())
            return;
        const Separators seps = m.w->document().separators();
        const std::filesystem::path blocked = m.folder() / ("~" + std::string(kHeatPumpFile));
        std::filesystem::create_directory(blocked);
        std::ofstream(blocked / "x") << "x";
        withWindow([&](QWidget *w) {
            for (const Typed &t : kTyped)
                QVERIFY(typeIntoBox(w, QLatin1String(t.box), Q(FormatNumberText(t.value, seps))));
            ModalSeen told;
            answerNextBox(kOkText, &told);
            QVERIFY(clickButton(w, QStringLiteral("CmdCheck")));
            QVERIFY2(answered(told), "entries not kept, and nothing said");
            QVERIFY2(told.text.contains(QStringLiteral("δεν φυλάχτηκαν")), qPrintable(told.text));
            QCOMPARE(child<QTableView>(w, QStringLiteral("GrdLoops"))->model()->rowCount(), 2);
        });
        std::filesystem::remove_all(blocked);
        QVERIFY(!std::filesystem::exists(m.folder() / kHeatPumpFile));
    }

    // A side file of a later version is refused with its message; the
    // window goes on with the defaults, and the file stays until a check.
    void aDamagedSideFileIsToldAndTheDefaultsShown() {
        openStudy();
        if (QTest::currentTestFailed())
            return;
        const Separators seps = m.w->document().separators();
        std::ofstream(m.folder() / kHeatPumpFile, std::ios::binary) << "TERVAN HEATPUMP 3\nsupply 40\n";
        ModalSeen told;
        answerNextBox(kOkText, &told);
        withWindow([&](QWidget *w) {
            QVERIFY(answered(told));
            QVERIFY2(told.text.contains(QStringLiteral("« HEATPUMP.TMP »")), qPrintable(told.text));
            QCOMPARE(childText(w, QStringLiteral("TxtSupplyTemp")), Q(FormatFixed(55, 1, seps)));
        });
        QCOMPARE(Bytes(m.folder() / kHeatPumpFile), std::string("TERVAN HEATPUMP 3\nsupply 40\n"));
    }

    // A saved study's own side file refused is named as the user knows it,
    // «<name>.hpm»: a later or damaged one the open copied, and one too
    // large for a side file that the open left behind.
    void theSetsRefusedSideFileIsNamed() {
        openStudy();
        if (QTest::currentTestFailed())
            return;
        const std::filesystem::path sht = m.doc().studyFileFor("Κτίριο");
        QVERIFY(m.doc().saveStudy(sht).result.kind == StudySaveResult::Kind::Saved);
        const std::filesystem::path hpm = StudySetFile(sht, kHeatPumpExtension);
        const struct {
            const char *what;
            std::string bytes;
            const char *told;
        } cases[] = {
            {"a later version", "TERVAN HEATPUMP 3\nsupply 40\n", "νεότερης έκδοσης"},
            {"2 MiB", std::string(2u << 20, '7'), "είναι πολύ μεγάλο"},
        };
        for (const auto &c : cases) {
            std::ofstream(hpm, std::ios::binary | std::ios::trunc) << c.bytes;
            QVERIFY2(m.doc().openStudy(sht).fault == StudySetFault::None, c.what);
            QCOMPARE(m.doc().studyFile(), sht);
            ModalSeen told;
            answerNextBox(kOkText, &told);
            withWindow([&](QWidget *w) {
                QVERIFY(answered(told));
                QVERIFY2(told.text.contains(QStringLiteral("« Κτίριο.hpm »")), qPrintable(told.text));
                QVERIFY2(!told.text.contains(QStringLiteral("HEATPUMP.TMP")), qPrintable(told.text));
                QVERIFY2(told.text.contains(QString::fromUtf8(c.told)), qPrintable(told.text));
                // too large is not called damaged
                QCOMPARE(told.text.contains(QStringLiteral("κατεστραμμένο")),
                         !told.text.contains(QStringLiteral("πολύ μεγάλο")));
                QCOMPARE(childText(w, QStringLiteral("TxtSupplyTemp")),
                         Q(FormatFixed(55, 1, m.w->document().separators())));
            });
            QCOMPARE(Bytes(hpm).size(), c.bytes.size()); // nothing lost by a look
        }
    }

    // The tolerance and what the new bodies keep: typed and chosen in the
    // window, the check's proposals are those of the entries, kept in the
    // side file's second version and shown again at the next open; a body
    // short by less than the tolerance stays.
    void theToleranceAndWhatTheBodiesKeep() {
        openStudy();
        if (QTest::currentTestFailed())
            return;
        const Separators seps = m.w->document().separators();
        HeatPumpInputs typed = TypedInputs();
        typed.tolerancePercent = 56;
        typed.keep = KeptDimension::Length;
        withWindow([&](QWidget *w) {
            auto *keep = child<QComboBox>(w, QStringLiteral("CboKeep"));
            QVERIFY(keep);
            QCOMPARE(keep->count(), 3);
            QCOMPARE(keep->currentText(), QStringLiteral("Τίποτα"));
            QCOMPARE(childText(w, QStringLiteral("TxtTolerance")), Q(FormatFixed(0, 1, seps)));
            for (const Typed &t : kTyped)
                QVERIFY(typeIntoBox(w, QLatin1String(t.box), Q(FormatNumberText(t.value, seps))));
            QVERIFY(typeIntoBox(w, QStringLiteral("TxtTolerance"), Q(FormatNumberText(56, seps))));
            keep->setFocus();
            QTest::keyClick(keep, Qt::Key_Down);
            QCOMPARE(keep->currentText(), QStringLiteral("Το μήκος"));
            QVERIFY(clickButton(w, QStringLiteral("CmdCheck")));

            const HeatPumpStudy study =
                HeatPumpStudyOf(TakeStudySnapshot(m.folder(), {}, {}, SnapshotFor::HeatPump));
            const HeatPumpCheck check = CheckHeatPump(study, typed);
            const HeatPumpTable table = BuildHeatPumpTable(study, check, seps);
            auto *bodies = child<QTableView>(w, QStringLiteral("GrdBodies"));
            QCOMPARE(bodies->model()->rowCount(), 6);
            int stays = 0, shortStays = 0;
            for (int r = 0; r < 6; ++r) {
                const HeatPumpBody &b =
                    check.bodies.loops[static_cast<size_t>(r / 3)].bodies[static_cast<size_t>(r % 3)];
                stays += !b.changes();
                shortStays += !b.proposal && b.installed.shortfallPercent > 0;
                for (int c = 0; c < bodies->model()->columnCount(); ++c)
                    QCOMPARE(Cell(bodies, r, c),
                             Q(table.sections[0].rows[static_cast<size_t>(r)][static_cast<size_t>(c)].text));
                // a proposal keeps the installed length
                if (b.changes())
                    QVERIFY(b.proposal->kind == ProposalKind::SameLength);
                // a body short by less than 56 % has none (at 50 °C these
                // bodies are 55 to 61 % short)
                QCOMPARE(b.proposal.has_value(), b.installed.shortfallPercent > 56);
            }
            QVERIFY(shortStays > 0); // the tolerance keeps a short body here
            // each loop: what changes, what stays, its new output against its load
            auto *loops = child<QTableView>(w, QStringLiteral("GrdLoops"));
            QCOMPARE(loops->model()->columnCount(), 15);
            for (int r = 0; r < 2; ++r) {
                const HeatPumpLoop &l = check.bodies.loops[static_cast<size_t>(r)];
                QCOMPARE(Cell(loops, r, 12), QString::number(l.count.stays));
                QCOMPARE(Cell(loops, r, 13), Q(FormatPattern(l.newOutput, 0, true, seps)));
            }
            QVERIFY(stays > 0);
            QVERIFY(child<QPlainTextEdit>(w, QStringLiteral("TxtBodiesLines"))
                        ->toPlainText()
                        .contains(QStringLiteral("παραμένουν %1").arg(stays)));
        });
        QCOMPARE(*ReadHeatPumpInputs(m.folder()).inputs, typed);
        QVERIFY(Bytes(m.folder() / kHeatPumpFile).starts_with("TERVAN HEATPUMP 2\n"));
        withWindow([&](QWidget *w) {
            QCOMPARE(childText(w, QStringLiteral("TxtTolerance")), Q(FormatFixed(56, 1, seps)));
            QCOMPARE(child<QComboBox>(w, QStringLiteral("CboKeep"))->currentText(),
                     QStringLiteral("Το μήκος"));
        });
    }

    // Nothing stored: told, no window.
    void nothingStoredIsTold() {
        m.prepare();
        OPEN_MAIN(m);
        ModalSeen told;
        answerNextBox(kOkText, &told);
        QTest::mouseClick(m.ui.CmdHeatPump, Qt::LeftButton);
        QVERIFY(answered(told));
        QVERIFY2(told.text.contains(QStringLiteral("Δεν υπάρχουν αποθηκευμένα Φύλλα Υπολογισμών")),
                 qPrintable(told.text));
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    // A large study's window is shown before the study is read: the boxes
    // hold the kept entries and take typing, the tabs tell «διαβάζεται…»,
    // ΕΛΕΓΧΟΣ, printing and the workbook wait.  Once read, every tab shows
    // what the window given the study shows, cell for cell and column for
    // column, and what was typed meanwhile stays in its box.
    void aLargeStudyIsReadAfterItsWindowIsShown() {
        m.prepare();
        const std::filesystem::path folder = m.folder();
        WriteStudy(folder, TwoFlats());
        WriteHeatPumpInputs(folder, TypedInputs());
        const Separators &seps = kGreekSeparators;
        FrmHeatPump::SetReadAtOnceForTest(1);
        QVERIFY(FrmHeatPump::ReadAfterShowing(folder));
        FrmHeatPump::SetReadAtOnceForTest(2);
        QVERIFY(!FrmHeatPump::ReadAfterShowing(folder));
        QVERIFY(!FrmHeatPump::ReadAfterShowing(folder / "none"));

        std::atomic<bool> release{false};
        FrmHeatPump read(
            [&](const std::atomic<bool> &stop) {
                while (!release && !stop)
                    std::this_thread::yield();
                return HeatPumpStudyOf(TakeStudySnapshot(folder, {}, {}, SnapshotFor::HeatPump));
            },
            folder, QString(), folder, seps);
        read.show();
        QVERIFY(!read.loaded());
        const char *const grids[] = {"GrdBodies", "GrdLoops", "GrdNetwork", "GrdHeatPump"};
        const char *const lines[] = {"TxtBodiesLines", "TxtLoopsLines", "TxtNetworkLines",
                                     "TxtHeatPumpLines"};
        for (size_t t = 0; t < 4; ++t) {
            QCOMPARE(child<QTableView>(&read, QLatin1String(grids[t]))->model()->rowCount(), 0);
            QCOMPARE(child<QPlainTextEdit>(&read, QLatin1String(lines[t]))->toPlainText(),
                     QString::fromUtf8(FrmHeatPump::kReadingText));
        }
        for (const char *name : {"CmdCheck", "CmdPrint", "CmdWorkbook"})
            QVERIFY2(!child<QPushButton>(&read, QLatin1String(name))->isEnabled(), name);
        QVERIFY(child<QPushButton>(&read, QStringLiteral("CmdClose"))->isEnabled());
        QCOMPARE(childText(&read, QStringLiteral("TxtPoint2Power")), Q(FormatFixed(5.25, 2, seps)));
        QVERIFY(typeIntoBox(&read, QStringLiteral("TxtSupplyTemp"), QStringLiteral("45")));
        QTest::keyClick(child<QLineEdit>(&read, QStringLiteral("TxtSupplyTemp")), Qt::Key_Return);
        QVERIFY(!read.runCheck());
        QCOMPARE(read.printTo(PrintTarget{}).kind, PrintOutcome::Kind::NotStarted);
        QCOMPARE(*ReadHeatPumpInputs(folder).inputs, TypedInputs()); // nothing kept meanwhile

        release = true;
        while (!read.loaded() && read.isVisible())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QVERIFY(read.loaded());
        HeatPumpDocument doc(HeatPumpStudyOf(TakeStudySnapshot(folder, {}, {}, SnapshotFor::HeatPump)),
                             folder);
        FrmHeatPump given(doc, QString(), folder, seps);
        given.show();
        for (size_t t = 0; t < 4; ++t) {
            auto *a = child<QTableView>(&read, QLatin1String(grids[t]));
            auto *b = child<QTableView>(&given, QLatin1String(grids[t]));
            QCOMPARE(a->model()->rowCount(), b->model()->rowCount());
            QCOMPARE(a->model()->columnCount(), b->model()->columnCount());
            for (int r = 0; r < a->model()->rowCount(); ++r)
                for (int c = 0; c < a->model()->columnCount(); ++c)
                    QCOMPARE(Cell(a, r, c), Cell(b, r, c));
            for (int c = 0; c < a->model()->columnCount(); ++c)
                QCOMPARE(a->columnWidth(c), b->columnWidth(c));
            QCOMPARE(child<QPlainTextEdit>(&read, QLatin1String(lines[t]))->toPlainText(),
                     child<QPlainTextEdit>(&given, QLatin1String(lines[t]))->toPlainText());
        }
        QCOMPARE(child<QTableView>(&read, QStringLiteral("GrdBodies"))->model()->rowCount(), 6);
        for (const char *name : {"CmdCheck", "CmdPrint", "CmdWorkbook"})
            QVERIFY2(child<QPushButton>(&read, QLatin1String(name))->isEnabled(), name);
        // typed before the fill, kept in its box and checked now
        QCOMPARE(childText(&read, QStringLiteral("TxtSupplyTemp")), QStringLiteral("45"));
        QVERIFY(read.runCheck());
        HeatPumpInputs at45 = TypedInputs();
        at45.supply = 45;
        const HeatPumpTable table = BuildHeatPumpTable(doc.study(), CheckHeatPump(doc.study(), at45), seps);
        auto *bodies = child<QTableView>(&read, QStringLiteral("GrdBodies"));
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < bodies->model()->columnCount(); ++c)
                QCOMPARE(Cell(bodies, r, c),
                         Q(table.sections[0].rows[static_cast<size_t>(r)][static_cast<size_t>(c)].text));
        QCOMPARE(*ReadHeatPumpInputs(folder).inputs, at45);
    }

    // Through the main window: a study over the sheets read at once opens
    // its window at once and fills it with the stored study's figures;
    // closed before the fill, the window goes without a word and its
    // reading stops.
    void theMainWindowOpensALargeStudyAtOnce() {
        openStudy();
        if (QTest::currentTestFailed())
            return;
        const Separators seps = m.w->document().separators();
        FrmHeatPump::SetReadAtOnceForTest(0);
        withWindow([&](QWidget *w) {
            auto *window = qobject_cast<FrmHeatPump *>(w);
            QVERIFY(window);
            while (!window->loaded() && window->isVisible())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QVERIFY(window->loaded());
            const HeatPumpStudy study =
                HeatPumpStudyOf(TakeStudySnapshot(m.folder(), {}, {}, SnapshotFor::HeatPump));
            const HeatPumpTable table =
                BuildHeatPumpTable(study, CheckHeatPump(study, HeatPumpInputs{}), seps);
            auto *loops = child<QTableView>(w, QStringLiteral("GrdLoops"));
            QCOMPARE(loops->model()->rowCount(), 2);
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < loops->model()->columnCount(); ++c)
                    QCOMPARE(Cell(loops, r, c),
                             Q(table.sections[1].rows[static_cast<size_t>(r)][static_cast<size_t>(c)].text));
        });

        std::atomic<bool> stopped{false};
        {
            FrmHeatPump closed(
                [&](const std::atomic<bool> &stop) {
                    while (!stop)
                        std::this_thread::yield();
                    stopped = true;
                    return HeatPumpStudy{};
                },
                m.folder(), QString(), m.folder(), seps);
            closed.show();
            QVERIFY(clickButton(&closed, QStringLiteral("CmdClose")));
            QVERIFY(!closed.isVisible());
        }
        QVERIFY(stopped);
        processPending();
        QVERIFY(!QApplication::activeModalWidget());
    }

    // What the window cannot read or work on is told once it is shown, and
    // the window closes: a damaged load names «LOOPS.TMP», its sheet and
    // row; a study file that cannot be read and any other failure of the
    // reading are told in Greek.
    void aLargeStudyThatCannotBeReadIsToldAfterShowing() {
        m.prepare();
        const std::filesystem::path folder = m.folder();
        std::vector<StoredSheetSpec> damaged = TwoFlats();
        damaged[1].bodies[2].load = std::numeric_limits<float>::quiet_NaN();
        WriteStudy(folder, damaged);
        const struct {
            const char *what;
            std::function<HeatPumpStudy()> read;
            QString told;
        } cases[] = {
            {"a damaged load",
             [&] { return HeatPumpStudyOf(TakeStudySnapshot(folder, {}, {}, SnapshotFor::HeatPump)); },
             QStringLiteral("σειράς < 3 > του φύλλου < 2 >")},
            {"a study file that cannot be read",
             []() -> HeatPumpStudy { throw RecordFileError("SHEETS.TMP: σύντομο αρχείο"); },
             QStringLiteral("Τα αρχεία της μελέτης δεν διαβάζονται:\nSHEETS.TMP: σύντομο αρχείο")},
            {"any other failure", []() -> HeatPumpStudy { throw std::runtime_error("χωρίς μνήμη"); },
             QStringLiteral("Ο έλεγχος για αντλία θερμότητας δεν έγινε:\nχωρίς μνήμη")},
        };
        for (const auto &c : cases) {
            FrmHeatPump w([&c](const std::atomic<bool> &) { return c.read(); }, folder, QString(), folder,
                          kGreekSeparators);
            ModalSeen told;
            answerNextBox(kOkText, &told);
            QCOMPARE(w.exec(), int(QDialog::Rejected));
            QVERIFY2(told.seen, c.what);
            QVERIFY2(told.text.contains(c.told), qPrintable(told.text));
            QVERIFY2(!w.loaded(), c.what);
        }
    }
};

QTEST_MAIN(TstHeatPump)
#include "tst_heatpump.moc"
