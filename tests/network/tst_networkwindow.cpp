// The network window through its controls: the table and its totals, the
// pipe systems, the two setting boxes, the calculation with its messages,
// the error list and the results, the keys and the commands.
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEvent>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <fstream>

#include "network/frmerror.h"
#include "network/frmsectionresults.h"
#include "network/networkrecords.h"
#include "network/riserdiagram.h"
#include "platform/desktop.h"
#include "platform/messagebox.h"
#include "platform/cupsjob.h"
#include "platform/printerchoice.h"
#include "platform/printprogress.h"
#include "platform/qtext.h"
#include "platform/spreadgrid.h"
#include "networkwindow.h"
#include "tests/levels/paintcheck.h"
#include "tests/support/closedcells.h"
#include "tests/support/tabwalk.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

const QString kOk = QStringLiteral("OK");
const QString kNoMoreResults = QStringLiteral("... Δεν υπάρχουν, πλέον, Υπολογισμοί !...");

QString Squeezed(QString text) {
    return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

// The names in a folder.
QStringList Names(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// Stops the print's progress window with its «Ακύρωση», as a user would:
// as soon as it shows (`page` 0, the table being laid out), or once it
// tells that page `page` is being drawn.
class PrintStopper : public QObject {
public:
    int page = 0;
    bool shown = false;
    QString title;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *dialog = qobject_cast<QProgressDialog *>(watched);
        if (event->type() != QEvent::Show || !dialog ||
            dialog->objectName() != QLatin1String("DlgPrintProgress") || shown)
            return false;
        shown = true;
        title = dialog->windowTitle();
        QPushButton *cancel = nullptr;
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Ακύρωση"))
                cancel = b;
        if (!cancel)
            return false;
        if (page == 0) {
            QMetaObject::invokeMethod(cancel, &QPushButton::click, Qt::QueuedConnection);
            return false;
        }
        const QString told = QStringLiteral("Τυπώνεται η σελίδα %1 ").arg(page);
        auto *bar = dialog->findChild<QProgressBar *>();
        connect(bar, &QProgressBar::valueChanged, cancel, [dialog, cancel, told] {
            if (dialog->labelText().startsWith(told))
                cancel->click();
        });
        return false;
    }
};

QStringList Column(SpreadGrid *grid, int col, int rows) {
    QStringList out;
    for (int r = 1; r <= rows; ++r)
        out << grid->text(r, col);
    return out;
}

} // namespace

class TstNetworkWindow : public QObject {
    Q_OBJECT
    NetworkWindow m;

    // Three levels fed from below, three sheets, libraries 0001 and 0002.
    void threeLevels() {
        m.fresh(3, -1);
        WriteRecordFile(m.folder() / kEdgeFinalFile, ThreeLevelSections());
        WriteSheetFigures(m.folder(), {{6000, 600}, {5000, 500}, {4000, 400}});
        // a material word other than the sized pipes' kind, which a calculation writes
        WriteLibraryFile(m.folder(), 1, "Χαλυβδοσωλήνες", "ΧΑΛΥΒΑΣ");
        WriteLibraryFile(m.folder(), 2, "Χαλκοσωλήνες", "CU");
    }

    // Presses the calculate command, answering the boxes it shows.
    // The material of the library the window chose: the one a calculation
    // runs with.
    std::string ChosenMaterial() const {
        const int entry = m.doc->chosenEntry();
        return entry < 0 ? std::string() : m.doc->libraries().entries[static_cast<size_t>(entry)].material;
    }
    QList<ModalSeen> calculate() {
        if (auto *calc = m.w->findChild<QPushButton *>(QStringLiteral("CmdCalculate")))
            return boxesOfClick(calc);
        QTest::qFail("no CmdCalculate", __FILE__, __LINE__);
        return {};
    }
    // Leaves a box with a text typed into it; the boxes it showed.
    static QList<ModalSeen> typeAndLeave(QLineEdit *box, const QString &text) {
        BoxWatcher boxes;
        typeIntoBox(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
        return boxes.seen;
    }

private slots:
    // no CUPS server is reached, whatever this machine has
    void initTestCase() { qputenv("CUPS_SERVER", "127.0.0.1:9"); }

    void cleanup() { m.close(); }

    void openingShowsTheSectionsTotalsAndCaption() {
        threeLevels();
        m.open();
        CHILD(grid, m.w.get(), SpreadGrid, "fpSpread1");
        CHILD(load, m.w.get(), QLineEdit, "TxtLoaD");
        CHILD(flow, m.w.get(), QLineEdit, "TxtFlow");
        CHILD(wait, m.w.get(), QLineEdit, "TxtWait");
        CHILD(shape, m.w.get(), QFrame, "Shape1");
        CHILD(pumpFlow, m.w.get(), QLineEdit, "TxtPumpFlowRate");
        CHILD(pumpLabel, m.w.get(), QLabel, "LblPumpHeight");
        CHILD(temp, m.w.get(), QLineEdit, "TxtMeanTemp");
        CHILD(vel, m.w.get(), QLineEdit, "TxtMeanVel");
        const std::vector<FloorRecord> s = ThreeLevelSections(); // 7 sections
        QCOMPARE(grid->maxRows(), 50);
        QCOMPARE(grid->maxCols(), 20);
        QCOMPARE(grid->lastDataRow(), 7);
        QCOMPARE(Column(grid, 1, 3), (QStringList{"1", "2", "3"}));
        QCOMPARE(grid->text(1, 2) + grid->text(1, 3) + grid->text(1, 4), QStringLiteral("ANT/1"));
        QCOMPARE(grid->text(1, 5), Seps(QStringLiteral("3,00")));
        QCOMPARE(grid->text(2, 12), QStringLiteral("1")); // a tee in passage
        // the top level's section and the bodies below carry «ΝΑΙ» and their loads
        QCOMPARE(Column(grid, 19, 7), (QStringList{"", "", "ΝΑΙ", "", "", "ΝΑΙ", "ΝΑΙ"}));
        QCOMPARE(grid->text(3, 18), Seps(QStringLiteral("4000,00")));
        QCOMPARE(grid->text(1, 18), QString());
        QCOMPARE(load->text(), Seps(QStringLiteral("15.000,00")));
        QCOMPARE(flow->text(), Seps(QStringLiteral("1.500,00")));
        QVERIFY(load->isReadOnly());
        QVERIFY(flow->isReadOnly());
        QVERIFY(grid->isLocked(1, 5));  // a display: no cell is edited
        QVERIFY(grid->isLocked(50, 5)); // the empty rows below the sections too
        QCOMPARE(QPoint(grid->activeRow(), grid->activeCol()), QPoint(1, 1));
        QCOMPARE(temp->text(), QStringLiteral("80"));
        QCOMPARE(vel->text(), QStringLiteral("1"));
        QVERIFY(wait->isHidden());
        QVERIFY(shape->isHidden());
        QVERIFY(pumpFlow->isHidden());
        QVERIFY(pumpLabel->isHidden());
        QCOMPARE(m.w->windowTitle(),
                 QStringLiteral("ΚΑΤΑΧΩΡΗΣΗ ΔΕΔΟΜΕΝΩΝ ΤΜΗΜΑΤΩΝ ΣΩΛΗΝΩΝ - ΤΡΟΦΟΔΟΣΙΑ ΚΑΤΩ ΑΠΟ "
                                "ΤΟ ΚΑΤΩΤΑΤΟ ΘΕΡΜΑΙΝΟΜΕΝΟ ΕΠΙΠΕΔΟ < 1 > - ΑΝΤΛΙΑ ΣΤΗΝ ΠΡΟΣΑΓΩΓΗ"));

        // 60 sections grow the table; no sheets give a flow of ",00"
        m.close();
        std::vector<FloorRecord> sixty;
        for (int i = 1; i <= 60; ++i)
            sixty.push_back(Riser(i, Section(Node(i - 1), Node(i)), 1));
        WriteRecordFile(m.folder() / kEdgeFinalFile, sixty);
        fs::remove(m.folder() / kSheetsFile);
        m.open();
        CHILD(grid2, m.w.get(), SpreadGrid, "fpSpread1");
        CHILD(flow2, m.w.get(), QLineEdit, "TxtFlow");
        CHILD(load2, m.w.get(), QLineEdit, "TxtLoaD");
        QCOMPARE(grid2->maxRows(), 60);
        QCOMPARE(grid2->text(60, 4), QStringLiteral("60"));
        QCOMPARE(grid2->text(1, 2), QStringLiteral("ANT"));
        QVERIFY(grid2->isLocked(60, 5));
        QCOMPARE(QPoint(grid2->activeRow(), grid2->activeCol()), QPoint(1, 1));
        QCOMPARE(flow2->text(), QString(QLatin1Char(SystemSeparators().decimal)) + QStringLiteral("00"));
        QCOMPARE(load2->text(), QString(QLatin1Char(SystemSeparators().decimal)) + QStringLiteral("00"));

        // a level load is rounded to its cents, not cut: 1234.57 (a float
        // a little below it) shows as 1.234,57
        m.close();
        std::vector<FloorRecord> cents = ThreeLevelSections();
        float bodies = 0;
        for (FloorRecord &f : cents)
            if (f.LevelBody == 1)
                f.LevelLoad = bodies++ == 0 ? 1234.57f : 0.0f;
        QVERIFY(static_cast<double>(1234.57f) < 1234.57);
        WriteRecordFile(m.folder() / kEdgeFinalFile, cents);
        m.open();
        CHILD(load3, m.w.get(), QLineEdit, "TxtLoaD");
        QCOMPARE(load3->text(), Seps(QStringLiteral("1.234,57")));
    }

    // The window, its table and the error list as a user sees them: on the
    // desktop's window colour, every text readable and whole, the 20 columns
    // and their headings inside the table, the print button's picture drawn.
    void paintsReadablyAndWhole() {
        threeLevels();
        m.open();
        CHILD(grid, m.w.get(), SpreadGrid, "fpSpread1");
        CHILD(print, m.w.get(), QPushButton, "Cmd_Print");
        QCOMPARE(m.w->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
        QStringList faults = GridFaults(m.w.get(), grid);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        faults = PaintFaults(m.w.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(IconDrawn(print->icon()));

        // after a calculation: the pump duty with its labels, the sizes in column 20
        calculate();
        QVERIFY(m.net.Results);
        QVERIFY(!grid->text(1, 20).isEmpty());
        faults = PaintFaults(m.w.get()) + GridFaults(m.w.get(), grid);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // the wait box as a calculation shows it
        CHILD(wait, m.w.get(), QLineEdit, "TxtWait");
        wait->show();
        faults = PaintFaults(m.w.get());
        wait->hide();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        // the error list
        m.close();
        WriteRecordFile(m.folder() / kEdgeFinalFile,
                        std::vector<FloorRecord>{Riser(1, "ANT/1  ", 10), Body(2, "  1/2  ", 10, 1000, 0),
                                                 Riser(3, "  1/ANT", 10)});
        m.net = NetworkState{};
        m.open();
        QStringList listFaults{QStringLiteral("the error list did not open")};
        onNextModal([&](QWidget *w) {
            if (w->objectName() != QStringLiteral("FrmError"))
                return closeModal(w);
            listFaults = PaintFaults(w);
            clickButton(w, QStringLiteral("SSCommand1"));
        });
        calculate();
        QVERIFY2(listFaults.isEmpty(), qPrintable(listFaults.join(QLatin1Char('\n'))));
    }

    // A calculation repaints what it changed: the results column, the pump
    // boxes, the frame and the wait box; no command and no other cell.
    void aCalculationRepaintsWhatItChangedOnly() {
        threeLevels();
        m.open();
        CHILD(grid, m.w.get(), SpreadGrid, "fpSpread1");
        CHILD(command, m.w.get(), QPushButton, "CmdCalculate");
        command->setFocus();
        QApplication::processEvents();
        struct Painted : QObject {
            std::map<QObject *, QRegion> regions;
            bool eventFilter(QObject *o, QEvent *e) override {
                if (e->type() == QEvent::Paint)
                    regions[o] += static_cast<QPaintEvent *>(e)->region();
                return false;
            }
        } painted;
        qApp->installEventFilter(&painted);
        calculate();
        QApplication::processEvents();
        qApp->removeEventFilter(&painted);
        QVERIFY(m.net.Results);
        for (const char *name : {"CboPipes", "TxtMeanTemp", "TxtMeanVel", "CmdPipes", "Cmd_Print", "Cmd_Exit",
                                 "TxtLoaD", "TxtFlow"}) {
            QWidget *w = m.w->findChild<QWidget *>(QLatin1String(name));
            QVERIFY2(w, name);
            QVERIFY2(!painted.regions.count(w), name);
        }
        const int rows = grid->lastDataRow();
        const QRegion results = grid->visualRect(grid->model()->index(0, 19))
                                    .united(grid->visualRect(grid->model()->index(rows - 1, 19)));
        QVERIFY(painted.regions.count(grid->viewport()));
        QVERIFY((painted.regions[grid->viewport()] - results).isEmpty());
    }

    void calculationFillsTheResultsAndAChangedTemperatureClearsThem_data() {
        QTest::addColumn<int>("boiler");
        QTest::newRow("end-fed") << -1;
        QTest::newRow("boiler on level 2 of 3") << 2;
    }
    void calculationFillsTheResultsAndAChangedTemperatureClearsThem() {
        QFETCH(int, boiler);
        threeLevels();
        m.levels.BoilerLevel = static_cast<std::int16_t>(boiler);
        if (boiler == 2)
            WriteRecordFile(m.folder() / kInterFinalFile,
                            InterFeedNetwork3({{3, 600, 1000}, {3.5f, 500, 900}, {4, 400, 800}}));
        QTemporaryDir pristine;
        const fs::path before(pristine.path().toStdString());
        for (const auto &e : fs::directory_iterator(m.folder()))
            fs::copy_file(e.path(), before / e.path().filename());
        const int sections = boiler == 2 ? 5 : 7;
        const char *finalFile = boiler == 2 ? kInterFinalFile : kEdgeFinalFile;

        m.open();
        CHILD(grid, m.w.get(), SpreadGrid, "fpSpread1");
        CHILD(shape, m.w.get(), QFrame, "Shape1");
        CHILD(pumpFlow, m.w.get(), QLineEdit, "TxtPumpFlowRate");
        CHILD(pumpHead, m.w.get(), QLineEdit, "TxtPumpHeight");
        CHILD(temp, m.w.get(), QLineEdit, "TxtMeanTemp");
        CHILD(wait, m.w.get(), QLineEdit, "TxtWait");
        QCOMPARE(grid->lastDataRow(), sections);
        calculate();
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(m.net.Results);
        QVERIFY(shape->isVisible());
        QVERIFY(pumpFlow->isVisible());
        QVERIFY(wait->isHidden());
        const auto fresh80 = FreshCalculation(before, m.levels, "80", "1");
        QCOMPARE(m.files(), fresh80);
        // column 20 holds the sizes the sections were given
        const std::vector<FloorRecord> written = ReadBack<FloorRecord>(m.folder() / finalFile);
        for (int r = 1; r <= sections; ++r) {
            QVERIFY(!grid->text(r, 20).isEmpty());
            QCOMPARE(grid->text(r, 20), Q(TrimmedText(written[static_cast<size_t>(r - 1)].NominalDiameter)));
        }
        QCOMPARE(pumpFlow->text(), Q(PumpFlowText(m.net.Results->pumpFlow, SystemSeparators())));
        QCOMPARE(pumpHead->text(), Q(PumpHeadText(m.net.Results->pumpHead, SystemSeparators())));
        // the study keeps the run's settings, tables and index circuit
        QCOMPARE(m.net.Results->meanWaterTemp, 80.0f);
        QCOMPARE(m.net.Results->meanVelocity, 1.0f);
        QCOMPARE(m.net.Results->sectionCount, std::int16_t(sections));
        QCOMPARE(m.net.Results->sectionNames.size(), static_cast<size_t>(sections));
        QCOMPARE(m.net.Results->bodyTable.size(), size_t(3));
        QVERIFY(!m.net.Results->indexPath.empty());
        QVERIFY(m.net.ClosedCircuit);
        const QString flowShown = pumpFlow->text();

        // a second press does nothing
        fs::remove(m.folder() / kDataResFile);
        calculate();
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!fs::exists(m.folder() / kDataResFile));

        // leaving the box unchanged keeps the results
        typeIntoBox(temp, QStringLiteral("80"));
        QTest::keyClick(temp, Qt::Key_Tab);
        QVERIFY(m.net.Results);
        // a changed temperature: the message once, the results gone, the pump texts kept
        QList<ModalSeen> seen = typeAndLeave(temp, QStringLiteral("70"));
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QStringLiteral("...!! ΠΡΟΣΟΧΗ !!..."));
        QCOMPARE(seen[0].text, kNoMoreResults);
        QVERIFY(!m.net.Results);
        QCOMPARE(Column(grid, 20, sections), QStringList(sections, QString()));
        QVERIFY(pumpFlow->isHidden());
        QCOMPARE(pumpFlow->text(), flowShown);
        QVERIFY(shape->isVisible()); // stays until the boiler room is opened
        // leaving it again: no second message
        QCOMPARE(typeAndLeave(temp, QStringLiteral("70")).size(), 0);

        calculate();
        QVERIFY(m.net.Results);
        QCOMPARE(m.files(), FreshCalculation(before, m.levels, "70", "1"));
        QVERIFY(m.files() != fresh80);

        // values no float holds exactly, left unchanged after a calculation
        // with them, keep the results
        CHILD(vel, m.w.get(), QLineEdit, "TxtMeanVel");
        for (const auto &[box, value] :
             {std::pair{temp, Seps(QStringLiteral("70,3"))}, std::pair{vel, Seps(QStringLiteral("1,1"))}}) {
            QCOMPARE(typeAndLeave(box, value).size(), 1); // changed: the results go
            calculate();
            QVERIFY(m.net.Results);
            QCOMPARE(typeAndLeave(box, value).size(), 0);
            QVERIFY2(m.net.Results.has_value(), qPrintable(value));
        }
    }

    // «ΥΠΟΛΟΓΙΣΜΟΙ» at 500 levels shows its progress (at once here) with
    // «Ακύρωση»; a stop leaves the study's files byte for byte and the
    // window as they were before the click, and a later press gives the
    // results a run that was never stopped gives.
    void aStoppedCalculationChangesNothing() {
        constexpr int kLevels = 500;
        m.fresh(kLevels, -1);
        m.levels = WriteBenchStudy(m.folder(), kLevels);
        WriteRecordFile(m.folder() / kEdgeFinalFile,
                        EndFeedNetwork(std::vector<LevelData>(kLevels, LevelData{3, 600, 1000})));
        QTemporaryDir pristine;
        const fs::path before(pristine.path().toStdString());
        for (const auto &e : fs::directory_iterator(m.folder()))
            fs::copy_file(e.path(), before / e.path().filename());
        const auto filesBefore = m.files();

        m.open();
        CHILD(grid, m.w.get(), SpreadGrid, "fpSpread1");
        CHILD(shape, m.w.get(), QFrame, "Shape1");
        CHILD(pumpFlow, m.w.get(), QLineEdit, "TxtPumpFlowRate");
        CHILD(wait, m.w.get(), QLineEdit, "TxtWait");
        const int rows = grid->lastDataRow();
        QVERIFY(rows > kLevels);
        const QStringList sizesBefore = Column(grid, 20, rows);
        SetCalcProgressDelayForTest(0);
        ProgressStopper stop(QStringLiteral("DlgCalcProgress"));
        qApp->installEventFilter(&stop);
        const QList<ModalSeen> seen = calculate();
        qApp->removeEventFilter(&stop);
        QVERIFY(stop.shown);
        QCOMPARE(stop.title, QStringLiteral("ΥΠΟΛΟΓΙΣΜΟΙ"));
        QVERIFY(stop.hasCancel);
        QCOMPARE(seen.size(), 0);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!m.net.Results);
        QVERIFY(m.files() == filesBefore);
        QCOMPARE(Column(grid, 20, rows), sizesBefore);
        QVERIFY(shape->isHidden());
        QVERIFY(pumpFlow->isHidden());
        QVERIFY(wait->isHidden());

        // left to run, the next press calculates as usual
        const QList<ModalSeen> again = calculate();
        SetCalcProgressDelayForTest(1000);
        QCOMPARE(again.size(), 0);
        QVERIFY(m.net.Results);
        QVERIFY(shape->isVisible());
        QVERIFY(m.files() == FreshCalculation(before, m.levels, "80", "1"));
        QVERIFY(!grid->text(1, 20).isEmpty());
    }

    void oneLevelRecalculatesFromItsFourSections() {
        m.fresh(1, 1);
        m.levels.SingleLevelNetwork = true;
        m.levels.SingleLevel.AllLoopsList = "1,2,3";
        m.levels.SingleLevel.AllLoopsLoad = 20000;
        m.levels.SingleLevel.AllLoopsOutput = 21000;
        m.levels.SingleLevel.MaxLoopPressure = 1000;
        m.levels.SingleLevel.MaxLoopSheet = 2;
        WriteRecordFile(m.folder() / kEdgeFinalFile, OneLevelNetwork(21, 25, 600, 1000));
        WriteSheetFigures(m.folder(), {{10000, 600}, {8000, 400}, {2000, 200}});
        WriteLibraryFile(m.folder(), 1, "Χαλυβδοσωλήνες");
        QTemporaryDir pristine;
        const fs::path before(pristine.path().toStdString());
        for (const auto &e : fs::directory_iterator(m.folder()))
            fs::copy_file(e.path(), before / e.path().filename());

        m.open();
        CHILD(grid, m.w.get(), SpreadGrid, "fpSpread1");
        CHILD(temp, m.w.get(), QLineEdit, "TxtMeanTemp");
        CHILD(load, m.w.get(), QLineEdit, "TxtLoaD");
        QCOMPARE(grid->lastDataRow(), 1);
        QCOMPARE(grid->text(1, 2) + grid->text(1, 3) + grid->text(1, 4), QStringLiteral("ANT/ANT"));
        QCOMPARE(grid->text(1, 18), Seps(QStringLiteral("20000,00")));
        QCOMPARE(grid->text(1, 19), QStringLiteral("ΝΑΙ"));
        QCOMPARE(load->text(), Seps(QStringLiteral("20.000,00")));
        calculate();
        QVERIFY(m.net.Results);
        QVERIFY(!grid->text(1, 20).isEmpty());
        QCOMPARE(ReadBack<FloorRecord>(m.folder() / kEdgeFinalFile).size(), 1u);
        QCOMPARE(m.doc->levelCount(), std::int16_t(1)); // the building keeps its one level

        QCOMPARE(typeAndLeave(temp, QStringLiteral("60")).size(), 1);
        calculate();
        QVERIFY(m.net.Results);
        QCOMPARE(m.files(), FreshCalculation(before, m.levels, "60", "1"));
    }

    // The flow report is finished after the click, while the window is
    // free.  Whatever the window does before it is done (a second run, or
    // the window closed), the report in place is the last run's, never an
    // earlier one's, and no scratch file stays.
    void theFlowReportIsTheLastRunsWhateverComesBeforeItIsDone_data() {
        QTest::addColumn<bool>("again");
        QTest::newRow("a second run at once") << true;
        QTest::newRow("the window closed at once") << false;
    }
    void theFlowReportIsTheLastRunsWhateverComesBeforeItIsDone() {
        QFETCH(bool, again);
        threeLevels();
        QTemporaryDir pristine;
        const fs::path before(pristine.path().toStdString());
        for (const auto &e : fs::directory_iterator(m.folder()))
            fs::copy_file(e.path(), before / e.path().filename());
        m.open();
        CHILD(temp, m.w.get(), QLineEdit, "TxtMeanTemp");
        QVERIFY(calculate().isEmpty());
        QVERIFY(m.net.Results);
        std::map<std::string, std::string> expected = FreshCalculation(before, m.levels, "80", "1");
        if (again) {
            typeAndLeave(temp, QStringLiteral("70")); // the results go, as told
            QVERIFY(!m.net.Results);
            QVERIFY(calculate().isEmpty());
            QVERIFY(m.net.Results);
            const auto earlier = expected;
            expected = FreshCalculation(before, m.levels, "70", "1");
            QVERIFY(expected != earlier);
        }
        m.close(); // the document waits for its report
        QVERIFY(expected.count(kSectionsFlowsFile));
        QCOMPARE(NetworkWindow::FilesOf(m.folder()), expected);
    }

    // A report that cannot be written leaves the results on screen and in
    // the files; it is told once, in the program's words.
    void aFlowReportThatCannotBeWrittenIsToldOnceAndTheResultsStay() {
        threeLevels();
        fs::create_directories(m.folder() / (std::string("~") + kSectionsFlowsFile) / "held");
        m.open();
        CHILD(pumpFlow, m.w.get(), QLineEdit, "TxtPumpFlowRate");
        QVERIFY(calculate().isEmpty());
        QVERIFY(m.net.Results);
        QVERIFY(pumpFlow->isVisible());
        QList<ModalSeen> seen;
        {
            BoxWatcher boxes;
            QCOMPARE(m.doc->finishReport(), ReportEnd::Failed);
            QCOMPARE(m.doc->finishReport(), ReportEnd::NoReport); // nothing pending: not told again
            QApplication::processEvents();
            seen = boxes.seen;
        }
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QStringLiteral("...!! ΠΡΟΣΟΧΗ !!..."));
        QVERIFY(seen[0].text.contains(QStringLiteral("ΑΝΑΦΟΡΑΣ ΡΟΩΝ")));
        QVERIFY(m.net.Results);
        QVERIFY(pumpFlow->isVisible());
        QVERIFY(fs::exists(m.folder() / kDataResFile));
        QVERIFY(!fs::exists(m.folder() / kSectionsFlowsFile));
    }

    void settingBoxesAcceptAndRefuse_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        for (const char *t : {"50", "90"})
            QTest::newRow(t) << "TxtMeanTemp" << Seps(QString::fromLatin1(t)) << true;
        for (const char *t : {"49,9", "90,1"})
            QTest::newRow(t) << "TxtMeanTemp" << Seps(QString::fromLatin1(t)) << false;
        for (const char *t : {"0,2", "3"})
            QTest::newRow(t) << "TxtMeanVel" << Seps(QString::fromLatin1(t)) << true;
        for (const char *t : {"0,19", "3,01"})
            QTest::newRow(t) << "TxtMeanVel" << Seps(QString::fromLatin1(t)) << false;
        // no reading at all
        QTest::newRow("temperature 7.5.5") << "TxtMeanTemp" << Seps(QStringLiteral("7.5.5")) << false;
        QTest::newRow("velocity 1,2,5") << "TxtMeanVel" << Seps(QStringLiteral("1,2,5")) << false;
    }
    void settingBoxesAcceptAndRefuse() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        threeLevels();
        m.open();
        CHILD(edit, m.w.get(), QLineEdit, box);
        const QList<ModalSeen> seen = typeAndLeave(edit, typed);
        QCOMPARE(seen.size(), accepted ? 0 : 1);
        if (accepted) {
            QVERIFY(!edit->hasFocus());
            return;
        }
        QCOMPARE(seen[0].title, QStringLiteral("...!!  ΠΡΟΣΟΧΗ  !!..."));
        QCOMPARE(seen[0].text, box == QLatin1String("TxtMeanTemp")
                                   ? QStringLiteral("... Η Μέση Θεροκρασία τού Νερού ...\n"
                                                    "... πρέπει να είναι μεταξύ 50 °C & 90 °C")
                                   : QStringLiteral("... Η Μέση Ταχύτητα τού Νερού στο Δίκτυο ...\n"
                                                    "... πρέπει να είναι μεταξύ 0,2 m/sec & 3,0 m/sec"));
        processPending();
        QVERIFY(edit->hasFocus());
        const QString held = box == QLatin1String("TxtMeanTemp") ? QStringLiteral("80") : QStringLiteral("1");
        QCOMPARE(edit->text(), held); // the value it held comes back

        // a bad value never confirmed by leaving its box (the focus
        // elsewhere): each command that reads it tells it, puts the value
        // back and runs nothing
        CHILD(grid, m.w.get(), SpreadGrid, "fpSpread1");
        for (const char *command : {"CmdCalculate", "Cmd_Print"}) {
            grid->setFocus(Qt::OtherFocusReason);
            edit->setText(typed);
            QList<ModalSeen> again;
            {
                BoxWatcher boxes;
                QVERIFY(clickButton(m.w.get(), QLatin1String(command)));
                again = boxes.seen;
            }
            QVERIFY2(again.size() == 1, command);
            QCOMPARE(again[0].title, QStringLiteral("...!!  ΠΡΟΣΟΧΗ  !!..."));
            QCOMPARE(edit->text(), held);
            QVERIFY(!QApplication::activeModalWidget());
            QVERIFY(!fs::exists(m.folder() / kDataResFile));
            QVERIFY(!m.net.Results);
        }
    }

    void keysFilterTheBoxes() {
        threeLevels();
        m.open();
        CHILD(temp, m.w.get(), QLineEdit, "TxtMeanTemp");
        // letters are dropped; both separators are kept for the reading,
        // which shows the figure back in the locale's form on leaving
        const QChar group = QLatin1Char(SystemSeparators().group);
        typeIntoBox(temp, QStringLiteral("7a5") + group + QStringLiteral("5"));
        QCOMPARE(temp->text(), QStringLiteral("75") + group + QStringLiteral("5"));
        QTest::keyClick(temp, Qt::Key_Tab);
        QCOMPARE(temp->text(), Seps(QStringLiteral("75,5")));
    }

    void calculationMessages() {
        // too small a library: message 300, the run goes on
        m.fresh(1, -1);
        WriteRecordFile(m.folder() / kEdgeFinalFile,
                        std::vector<FloorRecord>{Riser(1, "ANT/1  ", 10), Body(2, "  1/2  ", 10, 2000, 0),
                                                 Riser(3, "  2/ANT", 10)});
        WriteLibraryFile(m.folder(), 1, "Μικρό", "STEEL", Library({{"A", 16.0f}, {"B", 21.6f}}));
        m.levels.LevelCount = 3;
        m.open();
        QList<ModalSeen> seen = calculate();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QStringLiteral(" !! ΠΡΟΒΛΗΜΑ ΜΕ ΤΟ ΣΥΣΤΗΜΑ ΣΩΛΗΝΩΝ !! "));
        QVERIFY(m.net.Results);
        // the sizing raised the velocity for that run only: opened again,
        // the box shows the value the results were calculated with, and
        // leaving it unchanged keeps them
        m.close();
        m.open();
        {
            CHILD(vel, m.w.get(), QLineEdit, "TxtMeanVel");
            CHILD(pumpFlow, m.w.get(), QLineEdit, "TxtPumpFlowRate");
            QCOMPARE(vel->text(), QStringLiteral("1"));
            QCOMPARE(typeAndLeave(vel, QStringLiteral("1")).size(), 0);
            QVERIFY(m.net.Results);
            QVERIFY(pumpFlow->isHidden()); // the results of an earlier opening are not shown
            QVERIFY(!m.doc->resultsShown());
        }

        // bodies that do not reach the pump node: message 2004, no results
        m.close();
        WriteLibraryFile(m.folder(), 1, "Χάλυβας");
        WriteRecordFile(m.folder() / kEdgeFinalFile,
                        std::vector<FloorRecord>{Riser(1, "ANT/1  ", 10), Body(2, "  1/2  ", 10, 1000, 0),
                                                 Riser(3, "  2/ANT", 10), Riser(4, "  2/ANT", 10)});
        m.net = NetworkState{};
        m.open();
        CHILD(grid, m.w.get(), SpreadGrid, "fpSpread1");
        CHILD(shape, m.w.get(), QFrame, "Shape1");
        CHILD(pumpFlow, m.w.get(), QLineEdit, "TxtPumpFlowRate");
        seen = calculate();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QStringLiteral("!! ΠΡΟΣΟΧΗ !!"));
        QVERIFY(seen[0].text.startsWith(QStringLiteral(".... Κάποιος, ή κάποιοι Κλάδοι")));
        QVERIFY(!m.net.Results);
        QVERIFY(shape->isHidden());
        QVERIFY(pumpFlow->isHidden());
        QCOMPARE(grid->text(1, 20), QString());

        // a failed sizing: two beeps, the final section file unchanged
        m.close();
        WriteLibraryFile(m.folder(), 1, "Λείος", "STEEL", Library({{"A", 21.6f, "STEEL", 0}, {"B", 50}}));
        WriteRecordFile(m.folder() / kEdgeFinalFile,
                        std::vector<FloorRecord>{Riser(1, "ANT/1  ", 10), Body(2, "  1/2  ", 10, 1000, 1000),
                                                 Riser(3, "  2/ANT", 10)});
        const std::string sections = Bytes(m.folder() / kEdgeFinalFile);
        m.net = NetworkState{};
        m.open();
        const int beeps = BeepCount();
        seen = calculate();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QStringLiteral("  ! !  ΠΡΟΣΟΧΗ : Διακοπή των Υπολογισμών ! ! "));
        QCOMPARE(BeepCount() - beeps, 2);
        QVERIFY(!m.net.Results);
        QCOMPARE(Bytes(m.folder() / kEdgeFinalFile), sections);
        CHILD(shape2, m.w.get(), QFrame, "Shape1");
        QVERIFY(shape2->isHidden());

        // section names that do not meet: the error list, the run ended
        m.close();
        WriteLibraryFile(m.folder(), 1, "Χάλυβας");
        WriteRecordFile(m.folder() / kEdgeFinalFile,
                        std::vector<FloorRecord>{Riser(1, "ANT/1  ", 10), Body(2, "  1/2  ", 10, 1000, 0),
                                                 Riser(3, "  1/ANT", 10)});
        m.net = NetworkState{};
        m.open();
        QString banner;
        QStringList lines;
        bool titleOk = false;
        onNextModal([&](QWidget *w) {
            titleOk = w->objectName() == QStringLiteral("FrmError") &&
                      w->windowTitle() == QStringLiteral("ΣΦΑΛΜΑΤΑ ΚΑΤΑΧΩΡΗΣΕΩΝ ΤΜΗΜΑΤΩΝ");
            if (auto *b = w->findChild<QLineEdit *>(QStringLiteral("TxtSystem")))
                banner = b->text();
            if (auto *l = w->findChild<QListWidget *>(QStringLiteral("LstError")))
                for (int i = 0; i < l->count(); ++i)
                    lines << l->item(i)->text();
            if (auto *c = w->findChild<QPushButton *>(QStringLiteral("SSCommand1")))
                c->click();
        });
        calculate();
        QVERIFY(titleOk);
        QCOMPARE(banner, QStringLiteral("< ΚΛΕΙΣΤΟ > ΣΥΣΤΗΜΑ ΣΩΛΗΝΩΝ"));
        QCOMPARE(lines, QStringList{QStringLiteral("Το Τμήμα 2 έχει ανύπαρκτο Τελικό Κόμβο !!")});
        QVERIFY(!m.net.Results);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // "0001.FVT" and "0001.fvt": one entry, told once, and the calculation
    // sizes with the file whose title the entry shows.
    void oneEntryPerLibraryNumber() {
        m.fresh(3, -1);
        WriteRecordFile(m.folder() / kEdgeFinalFile, ThreeLevelSections());
        WriteSheetFigures(m.folder(), {{6000, 600}, {5000, 500}, {4000, 400}});
        WriteLibraryFile(m.folder(), 1, "Χαλυβδοσωλήνες");
        fs::rename(m.folder() / "0001.fvt", m.folder() / "0001.FVT");
        std::vector<TubeRecord> other = SteelLibrary();
        for (TubeRecord &t : other)
            t.NomiDiameter = "ΑΛΛΟ " + t.NomiDiameter;
        WriteLibraryFile(m.folder(), 1, "Άλλοι σωλήνες", "STEEL", other);
        QList<ModalSeen> seen;
        m.open(&seen);
        QCOMPARE(seen.size(), 1);
        QVERIFY2(seen[0].text.contains(QStringLiteral("«0001.FVT» και «0001.fvt»")),
                 qPrintable(seen[0].text));
        CHILD(cbo, m.w.get(), QComboBox, "CboPipes");
        QCOMPARE(cbo->count(), 1);
        QCOMPARE(cbo->itemText(0), QStringLiteral(" 0001. Χαλυβδοσωλήνες "));
        calculate();
        QVERIFY(m.net.Results);
        CHILD(grid, m.w.get(), SpreadGrid, "fpSpread1");
        const QStringList sizes = Column(grid, kColSize, 3);
        QVERIFY(!sizes[0].isEmpty());
        for (const QString &size : sizes)
            QVERIFY2(!size.contains(QStringLiteral("ΑΛΛΟ")), qPrintable(size));
    }

    void pipeSystemList() {
        m.fresh(3, -1);
        WriteRecordFile(m.folder() / kEdgeFinalFile, ThreeLevelSections());
        for (int n = 1; n <= 15; ++n)
            WriteLibraryFile(m.folder(), n, "Σύστημα " + std::to_string(n), n == 12 ? "CU" : "STEEL");
        m.open();
        CHILD(cbo, m.w.get(), QComboBox, "CboPipes");
        QCOMPARE(cbo->count(), 15);
        QCOMPARE(cbo->itemText(0), QStringLiteral(" 0001. Σύστημα 1 "));
        QCOMPARE(cbo->currentIndex(), 11);
        QCOMPARE(m.net.PipeLibraryNumber, std::int16_t(12));
        QCOMPARE(ChosenMaterial(), std::string("CU          "));

        // an empty 0003, a file of 130 bytes: the box once, and on
        m.close();
        WriteRecordFile(m.folder() / "0003.fvt", std::vector<TubeRecord>{});
        std::ofstream(m.folder() / "0005.fvt", std::ios::binary) << std::string(130, 'x');
        QList<ModalSeen> seen;
        m.open(&seen);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QStringLiteral("! ΠΡΟΣΟΧΗ !"));
        QCOMPARE(seen[0].text, QStringLiteral("Ακατάλληλες Βιβλιοθήκες Σωλήνων"));
        CHILD(cbo2, m.w.get(), QComboBox, "CboPipes");
        QCOMPARE(cbo2->count(), 13);
        QVERIFY(!fs::exists(m.folder() / "0003.fvt"));
        QCOMPARE(cbo2->itemText(2), QStringLiteral(" 0003. Σύστημα 4 "));
        QCOMPARE(m.net.PipeLibraryNumber, std::int16_t(14)); // entry 12 is file 14 now

        // choosing another library of a calculated network clears its results
        WriteSheetFigures(m.folder(), {{6000, 600}, {5000, 500}, {4000, 400}});
        calculate();
        QVERIFY(m.net.Results);
        {
            BoxWatcher boxes;
            cbo2->setCurrentIndex(2);
            emit cbo2->activated(2);
            seen = boxes.seen;
        }
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].text, kNoMoreResults);
        QVERIFY(!m.net.Results);
        QCOMPARE(m.net.PipeLibraryNumber, std::int16_t(4));

        // files 0001, 0002, 0004: the third entry opens 0004
        m.close();
        for (const auto &e : fs::directory_iterator(m.folder()))
            if (e.path().extension() == ".fvt")
                fs::remove(e.path());
        for (int n : {1, 2, 4})
            WriteLibraryFile(m.folder(), n, "Σ" + std::to_string(n), "M" + std::to_string(n));
        m.net = NetworkState{};
        m.open();
        CHILD(cbo3, m.w.get(), QComboBox, "CboPipes");
        QCOMPARE(cbo3->currentIndex(), 0); // fewer than twelve: the first
        cbo3->setCurrentIndex(2);
        emit cbo3->activated(2);
        QCOMPARE(m.net.PipeLibraryNumber, std::int16_t(4));
        QCOMPARE(ChosenMaterial(), std::string("M4          "));

        // no library at all: the command says so and runs nothing
        m.close();
        for (int n : {1, 2, 4})
            fs::remove(m.folder() / ("000" + std::to_string(n) + ".fvt"));
        m.net = NetworkState{};
        fs::remove(m.folder() / kDataResFile);
        m.open();
        seen = calculate();
        QCOMPARE(seen.size(), 1);
        QVERIFY(seen[0].text.contains(QStringLiteral("ΔΕΝ υπάρχει Σύστημα Σωλήνων")));
        QVERIFY(!fs::exists(m.folder() / kDataResFile));
    }

    void printoutToPdf() {
        threeLevels();
        m.open();
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("table.pdf"));
        QString target = pdf;
        m.doc->setPrinterMaker([&target] {
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(target);
            return p;
        });
        CHILD(print, m.w.get(), QPushButton, "Cmd_Print");
        CHILD(temp, m.w.get(), QLineEdit, "TxtMeanTemp");
        // a value typed at print time is printed
        typeIntoBox(temp, Seps(QStringLiteral("75,5")));
        // the steel library's longest nominal size, whole on its line
        CHILD(grid, m.w.get(), SpreadGrid, "fpSpread1");
        grid->setText(1, 20, QStringLiteral("DN40 1 1/2\""));
        QTest::mouseClick(print, Qt::LeftButton);
        QVERIFY(!QApplication::activeModalWidget());
        QString text = Squeezed(PdfText(pdf));
        QVERIFY2(text.contains(QStringLiteral("DN40 1 1/2\"")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Μελετητής : Γ. Μηχανικός")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Κατοικία")));
        QVERIFY(text.contains(
            Seps(QStringLiteral("Μέση Θερμοκρασία Νερού : 75,5 [°C] Μέση Ταχύτητα Νερού : 1 [m/sec]"))));
        QVERIFY(text.contains(Seps(QStringLiteral(
            "ΣΥΝΟΛΙΚΟ ΦΟΡΤΙΟ : 15.000,00 [Kcal/h] ΣΥΝΟΛΙΚΗ ΠΑΡΟΧΗ ΝΕΡΟΥ : 1.500,00 [Lit/h]"))));
        QVERIFY(!text.contains(QStringLiteral("ΠΑΡΟΧΗ ΑΝΤΛΙΑΣ")));
        QVERIFY(text.contains(QStringLiteral("ΟΝΟΜΑΣΤΙΚΗ")));
        QVERIFY(text.contains(Seps(QStringLiteral("4000,00"))));
        // down to the last section: the body of level 2 (5000 kcal/h) in row 7
        QVERIFY2(text.contains(Seps(QStringLiteral("5000,00"))), qPrintable(text));
        QVERIFY(!m.net.Results); // printing sets nothing

        // after a calculation the pump line follows
        calculate();
        QVERIFY(m.net.Results);
        CHILD(pumpFlow, m.w.get(), QLineEdit, "TxtPumpFlowRate");
        QTest::mouseClick(print, Qt::LeftButton);
        text = Squeezed(PdfText(pdf));
        QVERIFY2(text.contains(QStringLiteral("ΠΑΡΟΧΗ ΑΝΤΛΙΑΣ ΝΕΡΟΥ : ") + pumpFlow->text() +
                               QStringLiteral(" [m³/h]")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("ΜΑΝΟΜΕΤΡΙΚΟ ΥΨΟΣ ΑΝΤΛΙΑΣ")));

        // a printer that fails: the box with the reason, nothing changes
        target = out.filePath(QStringLiteral("no/such/folder/table.pdf"));
        QList<ModalSeen> seen = boxesOfClick(print);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QStringLiteral(" ...!! ΣΦΑΛΜΑ  !!... "));
        QCOMPARE(seen[0].text,
                 QStringLiteral("...!! Κάποιο σοβαρό σφάλμα προέκυψε !!...\n... Η Εκτύπωση ΔΕΝ θα γίνει ...\n"
                                "...Π Ρ Ο Τ Α Σ Η :\n... ΑΛΛΑΞΤΕ ΤΟΝ DEFAULT ΕΚΤΥΠΩΤΗ ΣΑΣ !...\n"
                                "( το αρχείο «") +
                     target + QStringLiteral("» δεν γράφτηκε )"));
        QVERIFY(m.net.Results);
    }

    // A network of many levels, its table over several pages.
    void manyLevels() {
        constexpr int kLevels = 30;
        m.fresh(kLevels, -1);
        WriteRecordFile(m.folder() / kEdgeFinalFile, EndFeedBuilding(kLevels));
        WriteSheetFigures(m.folder(), std::vector<SheetFigures>(kLevels, SheetFigures{6000, 600}));
        WriteLibraryFile(m.folder(), 1, "Χαλυβδοσωλήνες", "ΧΑΛΥΒΑΣ");
    }

    // The table's print shows its progress (here at once) and «Ακύρωση»
    // stops it, while the table is laid out or between two pages, and
    // leaves nothing: to a file, an earlier file at the target stays as it
    // was and nothing is left beside it; to a printer, no job is queued and
    // no scratch PDF is left in the temporary folder.  Nothing is told.
    void stoppedPrintLeavesNothing_data() {
        QTest::addColumn<bool>("toPrinter");
        QTest::addColumn<int>("page"); // 0: stopped while laid out
        QTest::newRow("file, while laid out") << false << 0;
        QTest::newRow("file, before page 2") << false << 2;
        QTest::newRow("printer, while laid out") << true << 0;
        QTest::newRow("printer, before page 2") << true << 2;
    }
    void stoppedPrintLeavesNothing() {
        QFETCH(bool, toPrinter);
        QFETCH(int, page);
        manyLevels();
        m.open();
        QTemporaryDir out, temp;
        const QString pdf = out.filePath(QStringLiteral("table.pdf"));
        const QByteArray earlier("an earlier file");
        {
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        m.doc->setPrinterMaker([&] {
            if (toPrinter)
                return std::unique_ptr<QPrinter>();
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(pdf);
            return p;
        });
        SetPrintTargetChooser([](QPrinter &) {
            return PrintTarget{QStringLiteral("Γραφείο"), QString(), 1};
        });
        int jobs = 0;
        SetCupsJobSubmitter([&jobs](const CupsJobRequest &) { return CupsJobResult{++jobs, {}}; });
        const QByteArray tmpdir = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp.path().toLocal8Bit());
        SetPrintProgressDelayForTest(0);
        PrintStopper stopper;
        stopper.page = page;
        qApp->installEventFilter(&stopper);
        CHILD(print, m.w.get(), QPushButton, "Cmd_Print");
        const QList<ModalSeen> seen = boxesOfClick(print);
        qApp->removeEventFilter(&stopper);
        SetPrintProgressDelayForTest(300);
        qputenv("TMPDIR", tmpdir);
        SetCupsJobSubmitter({});
        SetPrintTargetChooser({});

        QVERIFY(stopper.shown);
        QCOMPARE(stopper.title, m.w->windowTitle());
        QVERIFY2(seen.isEmpty(), seen.isEmpty() ? "" : qPrintable(seen[0].text));
        QCOMPARE(jobs, 0);
        QCOMPARE(Names(out.path()), QStringList{QStringLiteral("table.pdf")});
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), earlier);
        QCOMPARE(Names(temp.path()), QStringList());
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Left to run, the print with its progress shown gives the pages the
    // print gives when it ends before its progress would show, to a file
    // and to a printer alike.
    void printWithProgressGivesTheSamePages() {
        manyLevels();
        m.open();
        QTemporaryDir out;
        QString target;
        m.doc->setPrinterMaker([&target] {
            if (target.isEmpty())
                return std::unique_ptr<QPrinter>();
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(target);
            return p;
        });
        CHILD(print, m.w.get(), QPushButton, "Cmd_Print");
        // the reference: no progress shown
        SetPrintProgressDelayForTest(24 * 3600 * 1000);
        target = out.filePath(QStringLiteral("plain.pdf"));
        QVERIFY(boxesOfClick(print).isEmpty());
        SetPrintProgressDelayForTest(0);
        ProgressAnswer shown(QStringLiteral("DlgPrintProgress"));
        shown.stop = false;
        qApp->installEventFilter(&shown);
        target = out.filePath(QStringLiteral("shown.pdf"));
        QVERIFY(boxesOfClick(print).isEmpty());
        // to a printer: the queue's copy of the pages
        target.clear();
        const QString queued = out.filePath(QStringLiteral("queued.pdf"));
        SetPrintTargetChooser([](QPrinter &) {
            return PrintTarget{QStringLiteral("Γραφείο"), QString(), 1};
        });
        SetCupsJobSubmitter([&queued](const CupsJobRequest &q) {
            QFile::copy(q.file, queued);
            return CupsJobResult{7, {}};
        });
        QVERIFY(boxesOfClick(print).isEmpty());
        qApp->removeEventFilter(&shown);
        SetCupsJobSubmitter({});
        SetPrintTargetChooser({});
        SetPrintProgressDelayForTest(300);

        QCOMPARE(shown.seen, 2);
        QCOMPARE(shown.firstLabel, QStringLiteral("Σελιδοποιείται η εκτύπωση…"));
        const QByteArray plain = PdfPagePictures(out.filePath(QStringLiteral("plain.pdf")));
        QVERIFY(!plain.isEmpty());
        QVERIFY(Squeezed(PdfText(out.filePath(QStringLiteral("plain.pdf"))))
                    .contains(QStringLiteral("ΣΥΝΟΛΙΚΟ ΦΟΡΤΙΟ")));
        QVERIFY(PdfText(out.filePath(QStringLiteral("plain.pdf"))).count(QLatin1Char('\f')) >= 2); // pages
        QVERIFY(PdfPagePictures(out.filePath(QStringLiteral("shown.pdf"))) == plain);
        QVERIFY(PdfPagePictures(queued) == plain);
    }

    // No default printer: the user chooses where the table goes; with no
    // printer installed the program offers a PDF file, as the other
    // printouts do (No: nothing printed, nothing told).
    void noPrinterOffersAPdfFile() {
        threeLevels();
        m.open();
        if (!InstalledPrinters().isEmpty())
            QSKIP("a printer is installed here");
        m.doc->setPrinterMaker([] { return std::unique_ptr<QPrinter>(); });
        CHILD(print, m.w.get(), QPushButton, "Cmd_Print");
        QList<ModalSeen> seen;
        {
            BoxWatcher boxes(kNoText);
            QTest::mouseClick(print, Qt::LeftButton);
            seen = boxes.seen;
        }
        QCOMPARE(seen.size(), 1);
        QVERIFY2(seen[0].text.contains(QStringLiteral("ΔΕΝ υπάρχει εγκατεστημένος Εκτυπωτής")) &&
                     seen[0].text.contains(QStringLiteral("Αρχείο PDF")),
                 qPrintable(seen[0].text));
        QCOMPARE(seen[0].buttons, QStringList({kYesText, kNoText}));
        QVERIFY(!QApplication::activeModalWidget());

        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("table.pdf"));
        bool dialogSeen = false;
        QString proposed;
        PrintToPdf(pdf, &dialogSeen, {}, &proposed);
        QTest::mouseClick(print, Qt::LeftButton);
        processPending();
        QVERIFY2(dialogSeen, "no print dialog");
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(proposed, QDir::home().filePath(QStringLiteral("Δίκτυο.pdf")));
        const QString text = Squeezed(PdfText(pdf));
        QVERIFY2(text.contains(Seps(QStringLiteral("ΣΥΝΟΛΙΚΟ ΦΟΡΤΙΟ : 15.000,00 [Kcal/h]"))),
                 qPrintable(text));
    }

    void pipeEditorRoundTrip() {
        threeLevels();
        m.open();
        calculate();
        QVERIFY(m.net.Results);
        CHILD(pipes, m.w.get(), QPushButton, "CmdPipes");
        CHILD(grid, m.w.get(), SpreadGrid, "fpSpread1");
        // the editor closed without a change: the results stay
        QString editor;
        onNextModal([&editor](QWidget *w) {
            editor = w->objectName();
            w->close();
        });
        QTest::mouseClick(pipes, Qt::LeftButton);
        QCOMPARE(editor, QStringLiteral("FrmTbM"));
        QVERIFY(m.net.Results);
        QVERIFY(!grid->text(1, 20).isEmpty());
        // the chosen library changed in the editor: the results go, with the message
        onNextModal([this](QWidget *w) {
            std::vector<TubeRecord> changed = SteelLibrary();
            changed[1].InDiameter = 22.0f;
            WriteLibraryFile(m.folder(), 1, "Χαλυβδοσωλήνες", "STEEL", changed);
            w->close();
        });
        QList<ModalSeen> seen = boxesOfClick(pipes);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].text, kNoMoreResults);
        QVERIFY(!m.net.Results);
        QCOMPARE(grid->text(1, 20), QString());
    }

    // The results per section, with the boiler on the middle level: the
    // command shows once the network is calculated and goes with its
    // results; its window lists the table's sections in their order and
    // numbering with the figures written back, marks the index circuit and
    // closes with Esc.
    void sectionResultsWindow() {
        threeLevels();
        m.levels.BoilerLevel = 2;
        WriteRecordFile(m.folder() / kInterFinalFile,
                        InterFeedNetwork3({{3, 600, 1000}, {3.5f, 500, 900}, {4, 400, 800}}));
        m.open();
        CHILD(command, m.w.get(), QPushButton, "CmdSectionResults");
        CHILD(grid, m.w.get(), SpreadGrid, "fpSpread1");
        QVERIFY(command->isHidden());
        calculate();
        QVERIFY(m.net.Results);
        QVERIFY(command->isVisible());
        const int sections = grid->lastDataRow();
        QCOMPARE(sections, 5);
        const std::vector<FloorRecord> written = ReadBack<FloorRecord>(m.folder() / kInterFinalFile);
        const std::vector<int> index = IndexPathRecords(m.net.Results->indexPath);
        QVERIFY(!index.empty() && index.size() < static_cast<size_t>(sections));
        const Separators seps = SystemSeparators();

        // what the window shows, read while it is open; compared once it is closed
        bool seen = false, closed = false;
        QList<QStringList> shown;
        QList<bool> bold;
        onModalNamed(QStringLiteral("FrmSectionResults"), [&](QWidget *w) {
            seen = true;
            if (auto *results = w->findChild<QTableWidget *>(QStringLiteral("GrdResults"))) {
                for (int r = 0; r < results->rowCount(); ++r) {
                    QStringList row;
                    for (int c = 0; c < results->columnCount(); ++c)
                        row << (results->item(r, c) ? results->item(r, c)->text() : QString());
                    shown << row;
                    bold << (results->item(r, FrmSectionResults::kFlow) &&
                             results->item(r, FrmSectionResults::kFlow)->font().bold());
                }
                QTest::keyClick(results, Qt::Key_Escape);
            }
            closed = !w->isVisible();
            if (!closed)
                closeModal(w);
        });
        QTest::mouseClick(command, Qt::LeftButton);
        QVERIFY(seen);
        QVERIFY(closed);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(m.w->isVisible());

        using C = FrmSectionResults;
        QCOMPARE(shown.size(), sections + 2); // the sections and two totals rows
        const auto figure = [&](double v) { return Q(FormatPattern(v, 2, true, seps)); };
        double allDrops = 0, indexDrops = 0;
        for (int r = 0; r < sections; ++r) {
            const FloorRecord &f = written[static_cast<size_t>(r)];
            const bool onIndex = std::find(index.begin(), index.end(), r + 1) != index.end();
            const QStringList expected{onIndex ? QStringLiteral("*") : QString(),
                                       grid->text(r + 1, kColOrdinal),
                                       grid->text(r + 1, kColStart) + QStringLiteral(" / ") +
                                           grid->text(r + 1, kColEnd),
                                       figure(f.Length),
                                       grid->text(r + 1, kColSize),
                                       figure(f.Flow),
                                       figure(f.Velocity),
                                       figure(f.SpecificResistance),
                                       figure(f.PressureDrop),
                                       figure(f.EndNodePressure)};
            QCOMPARE(shown[r], expected);
            QCOMPARE(bold[r], onIndex);
            allDrops += f.PressureDrop;
            if (onIndex)
                indexDrops += f.PressureDrop;
        }
        QCOMPARE(shown[sections][C::kFlow], figure(m.net.Results->pumpFlow * 1000.0));
        QCOMPARE(shown[sections][C::kDrop], figure(allDrops));
        QCOMPARE(shown[sections + 1][C::kDrop], figure(indexDrops));
        QVERIFY(bold[sections] && bold[sections + 1]);

        // the results gone, the command goes with them
        CHILD(temp, m.w.get(), QLineEdit, "TxtMeanTemp");
        QCOMPARE(typeAndLeave(temp, QStringLiteral("70")).size(), 1);
        QVERIFY(!m.net.Results);
        QVERIFY(command->isHidden());
    }

    void boilerRoomCommand() {
        threeLevels();
        m.open();
        CHILD(boiler, m.w.get(), QPushButton, "CmdBoiler");
        CHILD(shape, m.w.get(), QFrame, "Shape1");
        QList<ModalSeen> seen = boxesOfClick(boiler);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QStringLiteral("ΥΠΟΛΟΓΙΣΜΟΙ ΜΟΝΟΣΩΛΗΝΙΟΥ ΣΥΣΤΗΜΑΤΟΣ ΘΕΡΜΑΝΣΗΣ"));
        QCOMPARE(seen[0].text, QStringLiteral("... Πατήστε, πρώτα, το πλήκτρο < ΥΠΟΛΟΓΙΣΜΟΙ > ..."));
        calculate();
        QVERIFY(shape->isVisible());
        QTest::mouseClick(boiler, Qt::LeftButton);
        QVERIFY(shape->isHidden());
        QVERIFY(!QApplication::activeModalWidget());
    }

    // The move to a heat pump is refused before a calculation, as the boiler
    // room is; after it, the window goes on (no study above it here).
    void heatPumpCommand() {
        threeLevels();
        m.open();
        CHILD(heatPump, m.w.get(), QPushButton, "CmdHeatPump");
        QList<ModalSeen> seen = boxesOfClick(heatPump);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].text, QStringLiteral("... Πατήστε, πρώτα, το πλήκτρο < ΥΠΟΛΟΓΙΣΜΟΙ > ..."));
        calculate();
        seen = boxesOfClick(heatPump);
        QVERIFY(seen.isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
    }

    // The section table only shows figures: no cell takes typing, so no
    // command key or button meets a half-typed cell.
    void noCellOfTheTableTakesTyping() {
        threeLevels();
        m.open();
        CHILD(grid, m.w.get(), SpreadGrid, "fpSpread1");
        grid->setFocus(Qt::OtherFocusReason);
        const QString typed = CellTypedInto(grid, 3);
        QVERIFY2(typed.isEmpty(), qPrintable(typed));
        QVERIFY(m.w->isVisible());
    }

    void keysAndMouse() {
        threeLevels();
        m.open();
        CHILD(grid, m.w.get(), SpreadGrid, "fpSpread1");
        CHILD(temp, m.w.get(), QLineEdit, "TxtMeanTemp");
        CHILD(label, m.w.get(), QLabel, "Label2");
        const QColor shown = grid->textColour(1, 1);
        QCOMPARE(shown, QColor(Qt::black));
        const auto all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
        QTest::keyClick(grid, Qt::Key_F12, all);
        QCOMPARE(grid->textColour(1, 1), m.w->palette().color(QPalette::Button));
        QCOMPARE(grid->textColour(50, 1), m.w->palette().color(QPalette::Button));
        QTest::keyClick(temp, Qt::Key_F12, all);
        QCOMPARE(grid->textColour(1, 1), QColor(Qt::black));
        // F12 alone or with other modifiers reaches no control
        for (Qt::KeyboardModifiers mods :
             {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_F12, mods);
            QVERIFY(QApplication::sendEvent(temp, &press)); // taken by the window before the box
        }
        QCOMPARE(grid->textColour(1, 1), QColor(Qt::black));

        // F1: the manual, handed to the desktop's viewer
        QStringList manuals;
        SetManualViewerForTest(
            [&manuals](const QString &manual, const std::function<void()> &) { manuals << manual; });
        QTest::keyClick(grid, Qt::Key_F1);
        SetManualViewerForTest({});
        QCOMPARE(manuals.size(), 1);
        QVERIFY2(manuals[0].endsWith(QStringLiteral("/TH.pdf")), qPrintable(manuals[0]));

        // double-clicks: the background opens the about box, a label nothing
        QCOMPARE(ModalOpenedByDoubleClick(m.w.get(), FreePoint(m.w.get())), QStringLiteral("FrmVers"));
        QCOMPARE(ModalOpenedByDoubleClick(label, QPoint(3, 3)), QString());

        // Esc does not leave; the exit command does, with Enter as with a click
        QTest::keyClick(grid, Qt::Key_Escape);
        QVERIFY(m.w->isVisible());
        CHILD(exit, m.w.get(), QPushButton, "Cmd_Exit");
        exit->setFocus();
        QTest::keyClick(exit, Qt::Key_Return);
        QVERIFY(!m.w->isVisible());
    }

    // Without a mouse: Tab walks from the pipe systems through the boxes and
    // the table to every command and round again, Shift+Tab the other way.
    void keyboardReachesEveryCommand() {
        threeLevels();
        m.open();
        CHILD(pipes, m.w.get(), QComboBox, "CboPipes");
        const QStringList round = TabRound(pipes);
        QCOMPARE(round, (QStringList{"CboPipes", "TxtMeanTemp", "TxtMeanVel", "fpSpread1", "Cmd_Print",
                                     "CmdRiser", "CmdPipes", "CmdCalculate", "CmdBoiler", "CmdHeatPump",
                                     "TxtLoaD", "TxtFlow", "Cmd_Exit", "CboPipes"}));
        QCOMPARE(TabRound(pipes, true), Reversed(round));
    }

    // The error list from the keyboard: Tab between the list and the close
    // button, Enter on the button and Esc both close it.
    void errorListFromTheKeyboard() {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            const std::vector<std::string> lines = {"Το Τμήμα 2 έχει ανύπαρκτο Τελικό Κόμβο !!"};
            FrmError errors("< ΚΛΕΙΣΤΟ > ΣΥΣΤΗΜΑ ΣΩΛΗΝΩΝ", lines, nullptr);
            errors.show();
            QVERIFY(QTest::qWaitForWindowActive(&errors));
            CHILD(close, &errors, QPushButton, "SSCommand1");
            QCOMPARE(FocusName(), QStringLiteral("SSCommand1"));
            QCOMPARE(TabRound(close), (QStringList{"SSCommand1", "LstError", "SSCommand1"}));
            QTest::keyClick(close, key);
            QVERIFY(!errors.isVisible());
        }
    }

    // The table's cursor never goes below the last section, by any key or click.
    void cursorStaysWithinTheSections_data() {
        QTest::addColumn<QPoint>("start"); // row, column
        QTest::addColumn<QString>("action");
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<QString>("focus");
        const QString grid = QStringLiteral("fpSpread1");
        QTest::newRow("Tab on the last cell") << QPoint(7, 20) << "Tab" << QPoint(7, 20) << "Cmd_Print";
        QTest::newRow("Enter on the last cell") << QPoint(7, 20) << "Return" << QPoint(7, 20) << grid;
        QTest::newRow("Enter at a row's end") << QPoint(6, 20) << "Return" << QPoint(7, 1) << grid;
        QTest::newRow("Shift+Tab on the first cell")
            << QPoint(1, 1) << "Backtab" << QPoint(1, 1) << "TxtMeanVel";
        // Tab steps cell by cell here (20 presses a section); Ctrl+Tab and
        // Ctrl+Shift+Tab leave from any cell
        QTest::newRow("Ctrl+Tab in a middle cell")
            << QPoint(3, 5) << "Ctrl+Tab" << QPoint(3, 5) << "Cmd_Print";
        QTest::newRow("Ctrl+Shift+Tab in a middle cell")
            << QPoint(3, 5) << "Ctrl+Shift+Tab" << QPoint(3, 5) << "TxtMeanVel";
        QTest::newRow("Ctrl+Shift+Tab on the last cell")
            << QPoint(7, 20) << "Ctrl+Shift+Tab" << QPoint(7, 20) << "TxtMeanVel";
        QTest::newRow("Down on the last section") << QPoint(7, 5) << "Down" << QPoint(7, 5) << grid;
        QTest::newRow("PgDn") << QPoint(1, 5) << "PgDn" << QPoint(1, 5) << grid;
        QTest::newRow("Ctrl+End") << QPoint(1, 5) << "Ctrl+End" << QPoint(1, 5) << grid;
        QTest::newRow("click on an empty row") << QPoint(2, 5) << "click" << QPoint(2, 5) << grid;
    }
    void cursorStaysWithinTheSections() {
        QFETCH(QPoint, start);
        QFETCH(QString, action);
        QFETCH(QPoint, cursor);
        QFETCH(QString, focus);
        threeLevels();
        m.open();
        CHILD(grid, m.w.get(), SpreadGrid, "fpSpread1");
        QCOMPARE(grid->lastDataRow(), 7);
        grid->setActiveCell(start.x(), start.y());
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        if (action == QLatin1String("Tab"))
            QTest::keyClick(grid, Qt::Key_Tab);
        else if (action == QLatin1String("Backtab"))
            QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
        else if (action == QLatin1String("Ctrl+Tab"))
            QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
        else if (action == QLatin1String("Ctrl+Shift+Tab"))
            QTest::keyClick(grid, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        else if (action == QLatin1String("Return"))
            QTest::keyClick(grid, Qt::Key_Return);
        else if (action == QLatin1String("Down"))
            QTest::keyClick(grid, Qt::Key_Down);
        else if (action == QLatin1String("PgDn"))
            QTest::keyClick(grid, Qt::Key_PageDown);
        else if (action == QLatin1String("Ctrl+End"))
            QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        else if (action == QLatin1String("click"))
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(8, 4)).center());
        QCOMPARE(QPoint(grid->activeRow(), grid->activeCol()), cursor);
        QCOMPARE(FocusName(), focus);
    }
};

QTEST_MAIN(TstNetworkWindow)
#include "tst_networkwindow.moc"
