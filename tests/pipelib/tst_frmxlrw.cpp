// The pipe-data exchange through the editor's button and its window,
// headless: export of the current system, import as a new system or over a
// chosen one, refusals that leave every file as it was.
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "pipelib/frmtube.h"
#include "tests/pipelib/pipesystems.h"
#include "tests/support/xlsxnumbers.h"
#include "tests/support/filebytes.h"
#include "pipelib/pipefiles.h"
#include "pipelib/pipeworkbook.h"
#include "platform/desktop.h"
#include "platform/messagebox.h"
#include "tests/support/guitest.h"
#include "tests/support/tabwalk.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

using tervan::test::Bytes;

// What the exchange window is asked to do.
struct Exchange {
    // Inputs set by the test before the run; the fields marked "filled in" are written by the
    // handler in runExchange and read after makeXL returns.
    bool import = false;
    QString replace;  // a file name chosen in Combo1 ("" none)
    QString workbook; // answer of the file dialog ("" cancels)
    QStringList then; // answers of the messages after the dialog
    // When set, the handler passes it to answerFileDialog; the refusal tests read the first
    // entry's seen flag and text.
    QList<ModalSeen> *seen = nullptr;
    // Needed whenever the window is expected to stay open: without it the handler would return
    // with the window still shown.
    bool closeAfter = false; // close the window after the run (it stayed open)
    bool hadCombo = false;   // filled in: the window offered the replace choice
    QStringList offered;     // filled in: the files Combo1 listed
    bool stillOpen = false;  // filled in: the window was open after the run
};

// The handler has to be registered before makeXL clicks CmdMakeXL, because the tests read the
// fields it fills right after that click. It works on a pointer, so the Exchange must outlive the
// click.
void runExchange(Exchange *x) {
    onNextModal([x](QWidget *w) {
        // Any other modal window is left untouched, and the fields keep their defaults.
        if (w->objectName() != QStringLiteral("FrmXL_RW")) {
            qWarning("not the exchange window: %s", qPrintable(w->objectName()));
            return;
        }
        // Opt1 picks export and Opt2 import. The option is clicked before Combo1 is looked up,
        // because in the keyboard test it is the import choice that brings Combo1 into the Tab
        // order.
        MODAL_CHILD(opt, w, QRadioButton, x->import ? QStringLiteral("Opt2") : QStringLiteral("Opt1"));
        MODAL_CHILD(go, w, QPushButton, QStringLiteral("CmdGo"));
        opt->click();
        // offered only when there is a file to replace
        auto *combo = w->findChild<QComboBox *>(QStringLiteral("Combo1"));
        // A missing combo is recorded rather than failed, so the main-program test can assert that
        // no replace choice was offered.
        x->hadCombo = combo != nullptr;
        if (combo) {
            for (int i = 0; i < combo->count(); ++i)
                x->offered << combo->itemText(i);
            // findText gives -1 for a name not listed, and setCurrentIndex(-1) then leaves the
            // combo with no selection.
            if (!x->replace.isEmpty())
                combo->setCurrentIndex(combo->findText(x->replace));
        }
        // The dialog answer and the messages that follow are arranged before CmdGo is clicked,
        // since the click is what brings them up.
        answerFileDialog(x->workbook, x->then, x->seen);
        go->click();
        // Read straight after CmdGo: a refused workbook or a cancelled dialog keeps the window
        // shown, while a finished exchange closes it.
        x->stillOpen = w->isVisible();
        // rejecting closes the window so control returns to the test; the cast relies on the
        // exchange window being a QDialog.
        if (x->stillOpen && x->closeAfter)
            static_cast<QDialog *>(w)->reject();
    });
}

} // namespace

class TstFrmXLRW : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> tmp_;
    fs::path dir_;
    std::unique_ptr<FrmTube> window_;

    // Exported and imported workbooks live in this subfolder of the test's pipe directory.
    fs::path books() const { return dir_ / kPipeWorkbookFolder; }

    // Null when the window never becomes exposed, which each test turns into a QVERIFY failure. A
    // second call replaces and destroys the previous window.
    FrmTube *open(TubeVariant variant = TubeVariant::Canalis) {
        window_ = std::make_unique<FrmTube>(dir_, variant);
        window_->show();
        if (!QTest::qWaitForWindowExposed(window_.get()))
            return nullptr;
        return window_.get();
    }

    bool choose(FrmTube *w, const std::string &file) {
        auto *kind = child<QComboBox>(w, QStringLiteral("CboKind"));
        // Rows are matched on their data, the file name, not on the shown system name; -1 also
        // covers a missing combo.
        const int row = kind ? kind->findData(QString::fromStdString(file)) : -1;
        if (row < 0)
            return false;
        kind->setCurrentIndex(row);
        // setCurrentIndex alone does not emit activated, so the signal a user's pick would send is
        // raised by hand.
        emit kind->activated(row);
        return true;
    }

    void makeXL(FrmTube *w) {
        auto *b = child<QPushButton>(w, QStringLiteral("CmdMakeXL"));
        // QVERIFY returns from this helper only, so callers carry on after a failure here.
        QVERIFY(b && b->isEnabled());
        b->click();
    }

    void writeBook(const std::string &name, const std::vector<TubeRecord> &entries, int count = -1) {
        std::vector<Workbook> sheets = PipeWorkbook(entries);
        if (count >= 0)
            sheets[0].cells.push_back(NumberCell(2, 6, count)); // a later cell of the place wins
        fs::create_directories(books());
        QVERIFY(WriteWorkbook(books() / name, sheets));
    }

private slots:
    void initTestCase() { SetWaitScaleForTest(0); }
    // Each test gets a fresh empty directory; the old one is removed when tmp_ is replaced.
    void init() {
        tmp_ = std::make_unique<QTemporaryDir>();
        dir_ = tmp_->path().toStdString();
    }
    // The window goes before the next init replaces the directory it was opened on.
    void cleanup() { window_.reset(); }

    void exportWritesTheCurrentSystem() {
        WriteSystem(dir_ / "0001.fvt", "Χάλυβας", 40);
        WriteSystem(dir_ / "0002.fvt", "Χαλκός", 3);
        auto *w = open();
        QVERIFY(w);
        // The export takes the system shown in the editor, 0002 with 3 entries, not the first
        // file.
        QVERIFY(choose(w, "0002.fvt"));
        Exchange x;
        x.workbook = QStringLiteral("Χαλκός");
        runExchange(&x);
        makeXL(w);
        QVERIFY(!x.stillOpen);
        // The dialog answer has no extension, yet the file is looked for as Χαλκός.xlsx.
        const XmlNumbers xml = WorkbookXmlNumbers(books() / "Χαλκός.xlsx");
        QCOMPARE(xml.faults, std::string()); // points, whatever the locale
        // Guards against a vacuous pass: at least one decimal number must have been checked.
        QVERIFY(xml.withDecimals > 0);
        const WorkbookRead read = ReadWorkbook(books() / "Χαλκός.xlsx");
        QCOMPARE(int(read.status), int(WorkbookReadStatus::Read));
        const SheetValues &s = read.book.sheets.at(0);
        QCOMPARE(s.at(1, 1).text, std::string("Χαλκός"));
        QCOMPARE(s.at(2, 6).number, 3.0);
        QCOMPARE(s.at(8, 2).text, std::string("DN3"));
        // With 3 entries the last row is 8 and entry 3's DN3 sits in row 8, so entry n falls in
        // row 5 + n.
        QCOMPARE(s.lastRow(), 8);
    }

    void importOverAChosenSystemGivesItsRowsRenumbered() {
        WriteSystem(dir_ / "0001.fvt", "Χάλυβας", 40);
        WriteSystem(dir_ / "0002.fvt", "Χαλκός", 3);
        // A file that does not read as a system, used to show that Combo1 lists only readable
        // systems.
        std::ofstream(dir_ / "0003.fvt", std::ios::binary) << "damaged";
        std::vector<TubeRecord> twelve = Entries("Νέος Χάλυβας", 12);
        // The workbook carries numbers 101 to 112, so reading back 1 to 12 proves the import
        // renumbers from 1.
        for (TubeRecord &t : twelve)
            t.RecordNumber = static_cast<std::int16_t>(100 + t.RecordNumber);
        writeBook("twelve.xlsx", twelve);
        // Kept so the last check can show the import reads the workbook without rewriting it.
        const std::string bookBytes = Bytes(books() / "twelve.xlsx");
        auto *w = open();
        QVERIFY(w);
        QVERIFY(choose(w, "0001.fvt"));
        Exchange x;
        x.import = true;
        x.replace = QStringLiteral("0001.fvt");
        x.workbook = QStringLiteral("twelve.xlsx");
        runExchange(&x);
        makeXL(w);
        QVERIFY(x.hadCombo);
        QCOMPARE(x.offered, (QStringList{"0001.fvt", "0002.fvt"})); // the damaged file is not offered
        QVERIFY(!x.stillOpen);
        const auto back = ReadPipeEntries(dir_ / "0001.fvt");
        QCOMPARE(back.size(), size_t(12));
        for (int i = 0; i < 12; ++i)
            QCOMPARE(back[size_t(i)].RecordNumber, std::int16_t(i + 1));
        // the editor shows the new contents from entry 1
        CHILD(total, w, QLabel, QStringLiteral("LblTotal"));
        CHILD(entry, w, QLabel, QStringLiteral("Lblaa"));
        CHILD(kind, w, QComboBox, QStringLiteral("CboKind"));
        QCOMPARE(total->text(), QStringLiteral("12"));
        QCOMPARE(entry->text(), QStringLiteral("1"));
        QCOMPARE(kind->currentText(), QStringLiteral("Νέος Χάλυβας"));
        QCOMPARE(Bytes(books() / "twelve.xlsx"), bookBytes);
    }

    void importWithoutAChoiceTakesTheFirstFreeNumber() {
        // Numbers 1, 2 and 4 are taken, so the import is expected in the gap at 0003.fvt, not
        // after the last file.
        for (int n : {1, 2, 4})
            WriteSystem(dir_ / PipeFileName(n), "Σύστημα " + std::to_string(n), 2);
        writeBook("five.xlsx", Entries("Πέντε", 5));
        auto *w = open();
        QVERIFY(w);
        QVERIFY(choose(w, "0002.fvt"));
        Exchange x;
        x.import = true;
        x.workbook = QStringLiteral("five.xlsx");
        runExchange(&x);
        makeXL(w);
        QVERIFY(!x.stillOpen);
        QCOMPARE(ReadPipeEntries(dir_ / "0003.fvt").size(), size_t(5));
        CHILD(kind, w, QComboBox, QStringLiteral("CboKind"));
        QVERIFY(kind->findData(QStringLiteral("0003.fvt")) >= 0);
        QCOMPARE(kind->currentData().toString(),
                 QStringLiteral("0002.fvt")); // the editor stays on its system
    }

    void aCountOfZeroIsRefusedAndTheChosenFileUntouched() {
        WriteSystem(dir_ / "0001.fvt", "Χάλυβας", 40);
        // Four entries are written but F2 says 0, so the count and the rows disagree.
        writeBook("zero.xlsx", Entries("Μηδέν", 4), 0);
        const std::string before = Bytes(dir_ / "0001.fvt");
        auto *w = open();
        QVERIFY(w);
        QVERIFY(choose(w, "0001.fvt"));
        QList<ModalSeen> seen;
        Exchange x;
        x.import = true;
        x.replace = QStringLiteral("0001.fvt");
        x.workbook = QStringLiteral("zero.xlsx");
        // One OK answers the error message; the window then stays open and closeAfter closes it.
        x.then = {kOkText};
        x.seen = &seen;
        x.closeAfter = true;
        runExchange(&x);
        makeXL(w);
        QVERIFY(x.stillOpen); // the user may choose another workbook
        QVERIFY(!seen.isEmpty() && seen[0].seen);
        QVERIFY2(seen[0].text.contains(QStringLiteral("Φύλλο < Sheet1 >, Κελί < F2 >")),
                 qPrintable(seen[0].text));
        QVERIFY2(seen[0].text.contains(QStringLiteral("ΔΕΝ έχει Καταχωρήσεις")), qPrintable(seen[0].text));
        QCOMPARE(Bytes(dir_ / "0001.fvt"), before);
        // No new system file appears beside the untouched one.
        QCOMPARE(ListPipeSystems(dir_).size(), size_t(1));
    }

    void damagedAndHostileWorkbooksAreRefusedByNameAndChangeNothing() {
        WriteSystem(dir_ / "0001.fvt", "Χάλυβας", 40);
        fs::create_directories(books());
        const char *names[] = {"charref_beyond_unicode.xlsx", "rels_open_tag.xlsx", "packed_3gib.xlsx",
                               "bad_reference.xlsx"};
        for (const char *name : names)
            fs::copy_file(fs::path(TERVAN_FIXTURE_DIR) / "hostile" / name, books() / name);
        // A byte snapshot of every file under the directory, workbooks included, taken before any
        // import is tried.
        std::map<fs::path, std::string> files;
        for (const auto &e : fs::recursive_directory_iterator(dir_))
            if (e.is_regular_file())
                files[e.path()] = Bytes(e.path());
        auto *w = open();
        QVERIFY(w);
        QVERIFY(choose(w, "0001.fvt"));
        // The same editor window serves all four runs; each run registers its own handler.
        for (const char *name : names) {
            QList<ModalSeen> seen;
            Exchange x;
            x.import = true;
            x.replace = QStringLiteral("0001.fvt");
            x.workbook = QString::fromUtf8(name);
            x.then = {kOkText};
            x.seen = &seen;
            x.closeAfter = true;
            runExchange(&x);
            makeXL(w);
            QVERIFY(x.stillOpen);
            QVERIFY(!seen.isEmpty() && seen[0].seen);
            QVERIFY2(seen[0].text.contains(
                         QStringLiteral("ΤΟ ΑΡΧΕΙΟ < %1 >, ΔΕΝ ΔΙΑΒΑΖΕΤΑΙ ΩΣ ΒΙΒΛΙΟ Excel").arg(name)),
                     qPrintable(seen[0].text));
        }
        // Every file must match its snapshot byte for byte; the failure message names the file
        // that changed.
        for (const auto &[path, bytes] : files)
            QVERIFY2(Bytes(path) == bytes, qPrintable(QString::fromStdString(path.string())));
        QCOMPARE(ListPipeSystems(dir_).size(), size_t(1));
    }

    void theMainProgramImportsNewSystemsOnly() {
        WriteSystem(dir_ / "0001.fvt", "Χάλυβας", 4);
        writeBook("two.xlsx", Entries("Δύο", 2));
        const std::string before = Bytes(dir_ / "0001.fvt");
        // In the main-program variant no Combo1 is offered, so the import lands at the first free
        // number, 0002.fvt.
        auto *w = open(TubeVariant::Main);
        QVERIFY(w);
        QVERIFY(choose(w, "0001.fvt"));
        Exchange x;
        x.import = true;
        x.workbook = QStringLiteral("two.xlsx");
        runExchange(&x);
        makeXL(w);
        QVERIFY(!x.hadCombo);
        QCOMPARE(ReadPipeEntries(dir_ / "0002.fvt").size(), size_t(2));
        QCOMPARE(Bytes(dir_ / "0001.fvt"), before);
    }

    // Without a mouse: the exchange window opened with Enter, its choice made
    // with the arrows, Tab round its controls; Esc leaves it, writing nothing.
    void theExchangeWindowFromTheKeyboard() {
        WriteSystem(dir_ / "0001.fvt", "Χάλυβας", 4);
        auto *w = open();
        QVERIFY(w);
        QVERIFY(choose(w, "0001.fvt"));
        QStringList round;
        bool importChosen = false, left = false;
        onNextModal([&](QWidget *x) {
            MODAL_CHILD(opt1, x, QRadioButton, QStringLiteral("Opt1"));
            MODAL_CHILD(opt2, x, QRadioButton, QStringLiteral("Opt2"));
            x->activateWindow();
            // If the window never becomes active the keys would go elsewhere, so it is closed at
            // once and QTRY_VERIFY(left) then fails.
            if (!QTest::qWaitFor([x] { return QApplication::activeWindow() == x; }))
                return closeModal(x);
            opt1->setFocus(Qt::TabFocusReason);
            // Down moves both the check and the focus from Opt1 to Opt2, which importChosen
            // records.
            QTest::keyClick(opt1, Qt::Key_Down);
            importChosen = opt2->isChecked() && opt2->hasFocus();
            // The expected round ends where it began, at Opt2, so Tab cycles inside the window.
            round = TabRound(opt2);
            // Escape goes to whatever control holds focus after the Tab round.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            left = !x->isVisible();
            if (!left)
                closeModal(x);
        });
        CHILD(makeXL, w, QPushButton, "CmdMakeXL");
        makeXL->setFocus();
        // Return on the focused CmdMakeXL opens the window, so no mouse event is sent at any
        // point.
        QTest::keyClick(makeXL, Qt::Key_Return);
        QTRY_VERIFY(left);
        QVERIFY(importChosen);
        // the arrow's choice shows the files an import may replace
        QCOMPARE(round, (QStringList{"Opt2", "Combo1", "CmdGo", "Opt2"}));
        // The workbook folder may never have been created, which counts as nothing written.
        QVERIFY(!fs::exists(books()) || fs::is_empty(books()));
    }

    void aCancelledDialogKeepsTheWindowAndWritesNothing() {
        WriteSystem(dir_ / "0001.fvt", "Χάλυβας", 4);
        auto *w = open();
        QVERIFY(w);
        QVERIFY(choose(w, "0001.fvt"));
        // Default fields: export, and an empty workbook answer that cancels the dialog.
        Exchange x; // export, dialog cancelled
        x.closeAfter = true;
        runExchange(&x);
        makeXL(w);
        QVERIFY(x.stillOpen);
        // fs::is_empty throws on a missing path, so this check needs the workbook folder to exist;
        // the keyboard test allows its absence instead.
        QVERIFY(fs::is_empty(books()));
    }
};

QTEST_MAIN(TstFrmXLRW)
#include "tst_frmxlrw.moc"
