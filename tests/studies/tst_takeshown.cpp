// The study's commands beside the main window's bar (the report F9, the
// bill F8) and the check at a lower temperature take the study as the user
// sees it, through the real main window: the box the cursor stands in is
// read first (a text it refuses is told, put back, and nothing else
// happens), the sheet on screen is stored first as «Κ» stores it, and a
// damaged body load of "LOOPS.TMP" is refused naming the file.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <filesystem>

#include "apps/study/studycommands.h"
#include "foundation/numbers.h"
#include "platform/qtext.h"
#include "sheets/frmlowtempcheck.h"
#include "sheets/sheetrecords.h"
#include "tests/sheets/mainwindow.h"
#include "tests/support/filebytes.h"
#include "tests/support/guitest.h"
#include "tests/support/storedstudy.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

const fs::path kSeed = TERVAN_SEED_DIR;

// The text of a PDF as pdftotext reads it.
QString PdfTextOf(const fs::path &pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), Q(pdf.string()), QStringLiteral("-")});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TstTakeShown : public QObject {
    Q_OBJECT
    MainWindow m;
    QTemporaryDir out_;
    int reportsAsked_ = 0;

    fs::path pdf() const { return fs::path(out_.path().toStdString()) / "Τεύχος.pdf"; }

    // The main window with the study's commands, on the program folder as
    // it is (a study found there is revived).
    void open(bool revive) {
        fs::copy(kSeed, m.folder(), fs::copy_options::recursive | fs::copy_options::skip_existing);
        if (revive)
            answerNextModal(QStringLiteral("ΝΑΙ"));
        m.open();
        if (QTest::currentTestFailed())
            return;
        AddStudyCommands(*m.w, *m.stages, m.folder(), {}, [this] { return m.doc().studyFile(); });
        m.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m.w.get()));
    }

    // Presses `command` ("F9", "F8", or the lower-temperature button) on
    // `target` while a watcher answers every window that opens; what they
    // showed is kept in `seen`.
    void press(const QString &command, QWidget *target, QList<ModalSeen> &seen) {
        ModalWatcher watcher;
        if (command == QLatin1String("F9"))
            QTest::keyClick(target, Qt::Key_F9);
        else if (command == QLatin1String("F8"))
            QTest::keyClick(target, Qt::Key_F8);
        else
            QTest::mouseClick(m.ui.CmdLowTemp, Qt::LeftButton);
        // the watcher answers each window as it shows; done once none is left
        QTRY_VERIFY(!QApplication::activeModalWidget());
        seen = watcher.seen;
    }

private slots:
    void initTestCase() {
        QVERIFY(out_.isValid());
        SetReportPathChooserForTest([this](QWidget *) {
            ++reportsAsked_;
            return Q(pdf().string());
        });
    }
    void cleanup() {
        m.w.reset();
        fs::remove(pdf());
        reportsAsked_ = 0;
    }
    void cleanupTestCase() { SetReportPathChooserForTest({}); }

    // A new sheet typed and calculated (F10) is not written as a record of
    // zeros marked calculated: F9 stores it first, with its figures, and
    // reports it as the screen shows it.
    void aNewSheetIsReportedAsTheScreenShowsIt() {
        m.prepare();
        open(false);
        if (QTest::currentTestFailed())
            return;
        m.fillHeader();
        m.typeBody(1, QStringLiteral("Α1"), QStringLiteral("1000"), QStringLiteral("20"),
                   QStringLiteral("II/905"));
        m.key(Qt::Key_F10);
        QVERIFY(m.doc().calculated());
        const QString flow = m.ui.TxtFlow->text();
        QVERIFY(!flow.isEmpty());
        // no record is marked calculated without its figures
        for (const SheetRecord &s : ReadStoredSheets(m.folder()))
            QVERIFY2(s.Calculated == 0 || s.Flow > 0, "a record of zeros marked calculated");

        QList<ModalSeen> seen;
        press(QStringLiteral("F9"), m.grid(), seen);
        QCOMPARE(reportsAsked_, 1);
        QCOMPARE(seen.size(), 1);
        QVERIFY2(seen[0].text.contains(QStringLiteral("γράφτηκε")), qPrintable(seen[0].text));
        const std::vector<SheetRecord> stored = ReadStoredSheets(m.folder());
        QCOMPARE(stored.size(), size_t(1));
        QCOMPARE(stored[0].Calculated, -1.0f);
        QCOMPARE(Q(FormatPattern(stored[0].Flow, 1, true, m.doc().separators())), flow);
        const QString text = PdfTextOf(pdf());
        QVERIFY2(text.contains(QStringLiteral("ΦΥΛΛΟ ΥΠΟΛΟΓΙΣΜΩΝ : 1")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("ΦΥΛΛΟ ΥΠΟΛΟΓΙΣΜΩΝ : 0")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Α1")), qPrintable(text));
        QVERIFY2(text.contains(flow), qPrintable(text));
    }

    // A malformed text in a box: F9 and F8 read the box first, tell the
    // field's message, put the value before back and do nothing else.
    void aRefusedBoxStopsTheCommand_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("box");
        QTest::newRow("F9 in the loop length") << QStringLiteral("F9") << QStringLiteral("TxtLoopLength");
        QTest::newRow("F8 in the loop length") << QStringLiteral("F8") << QStringLiteral("TxtLoopLength");
        QTest::newRow("F9 in the other resistances") << QStringLiteral("F9") << QStringLiteral("TxtOtherRes");
        QTest::newRow("F8 in the temperature drop") << QStringLiteral("F8") << QStringLiteral("TxtTempDrop");
    }
    void aRefusedBoxStopsTheCommand() {
        QFETCH(QString, command);
        QFETCH(QString, box);
        m.prepare();
        WriteStudy(m.folder(), {ExampleLoopSheet(1), ExampleLoopSheet(2)});
        open(true);
        if (QTest::currentTestFailed())
            return;
        auto *edit = child<QLineEdit>(m.w.get(), box);
        QVERIFY(edit);
        const QString before = edit->text();
        edit->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(edit->hasFocus());
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("1..5"));
        QList<ModalSeen> seen;
        press(command, edit, seen);
        QCOMPARE(seen.size(), 1); // the field's message, and no window of the command
        QVERIFY2(seen[0].objectName != QLatin1String("FrmBillOfQuantities"), qPrintable(seen[0].title));
        QCOMPARE(reportsAsked_, 0);
        QVERIFY(!fs::exists(pdf()));
        QCOMPARE(edit->text(), before);
        QTRY_VERIFY(edit->hasFocus());
    }

    // A damaged body load in "LOOPS.TMP" (a sheet not on screen): the
    // report, the bill and the check at a lower temperature (a study large
    // enough that its window would show before the loops are read) are
    // refused naming the file, as «Κ» is, and nothing opens or is written.
    void aDamagedLoadIsRefusedNamingTheFile_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("report") << QStringLiteral("F9");
        QTest::newRow("bill") << QStringLiteral("F8");
        QTest::newRow("lower temperature") << QStringLiteral("low");
    }
    void aDamagedLoadIsRefusedNamingTheFile() {
        QFETCH(QString, command);
        m.prepare();
        StoredSheetSpec damaged = ExampleLoopSheet(2);
        damaged.bodies[2].load = std::nanf("");
        WriteStudy(m.folder(), {ExampleLoopSheet(1), damaged});
        open(true);
        if (QTest::currentTestFailed())
            return;
        const std::string loops = Bytes(m.folder() / kLoopsFile);
        FrmLowTempCheck::SetReadAtOnceForTest(0);
        QList<ModalSeen> seen;
        press(command, m.grid(), seen);
        FrmLowTempCheck::SetReadAtOnceForTest(FrmLowTempCheck::kSearchedAtOnce);
        QCOMPARE(seen.size(), 1);
        QVERIFY2(seen[0].text.contains(QStringLiteral("«LOOPS.TMP»")) &&
                     seen[0].text.contains(QStringLiteral("< 3 > του φύλλου < 2 >")),
                 qPrintable(seen[0].text));
        QCOMPARE(reportsAsked_, 0);
        QVERIFY(!fs::exists(pdf()));
        QCOMPARE(Bytes(m.folder() / kLoopsFile), loops);
    }
};

QTEST_MAIN(TstTakeShown)
#include "tst_takeshown.moc"
