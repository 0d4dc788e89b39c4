// The printouts of the three windows against real print queues: a CUPS
// server of the test's own (tests/support/privatecups.h) with a queue that
// refuses every job, a queue whose printer fails (the server stops the job)
// and one whose backend fails (the server gives the job up).  The program's own loop
// pages (alone, and after the workbook's job was refused), the network
// table and the boiler room's page each say why nothing was printed; a job
// the server stops or gives up is told once it ends.  The test skips, saying why,
// where the server cannot run here.
#include <QApplication>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <memory>

#include "boilerroom/boilerroomdocument.h"
#include "boilerroom/frmzudadiz.h"
#include "platform/cupsjob.h"
#include "platform/messagebox.h"
#include "platform/printerchoice.h"
#include "platform/spreadsheetprogram.h"
#include "tests/boilerroom/boilerfixture.h"
#include "tests/network/networkwindow.h"
#include "tests/sheets/mainwindow.h"
#include "tests/support/fakeoffice.h"
#include "tests/support/privatecups.h"
#include "tests/support/storedstudy.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

const QString kRefusing = QStringLiteral("Closed");
const QString kFailing = QStringLiteral("Broken");
const QString kAborting = QStringLiteral("Faulty");
const QString kBackendWords = QStringLiteral("printer switched off");
const QString kRefusal = QStringLiteral("δεν δέχτηκε την εργασία");

// The boiler room's smallest study: two levels, the boiler on level 1.
void WriteBoilerStudy(const fs::path &folder) {
    fs::create_directories(folder);
    WriteSheetsWater(folder, {30.5f, 19.5f});
    WriteStatist(folder, {{20, 100}, {0, 0}});
    WriteSections(folder / kEdgeFinalFile, {Section(1, "ANT/1  ", 3.5f, 1234.5f, 0.456f, "DN 20", 12, 987),
                                            Section(2, "  1/ANT", 3.5f, 1234.5f, 0.456f, "DN 20", 12, 0)});
}

BoilerRoomInputs BoilerInputs() {
    return TwoLevelInputs("ΚΑΤΟΙΚΙΑ", "Γ. ΜΗΧΑΝΙΚΟΣ");
}

} // namespace

class TstPrintQueues : public QObject {
    Q_OBJECT
    std::unique_ptr<PrivateCups> cups_;

    // Prints the boiler room's equipment page on `queue`; the boxes that
    // were shown while the command ran.
    QList<ModalSeen> printBoilerPage(const QString &queue, BoilerRoomState &state, const fs::path &folder) {
        BoilerRoomDocument doc(BoilerInputs(), state, folder);
        auto w = std::make_unique<FrmZudadiz_NewShort>(doc);
        w->show();
        SetPrintTargetChooser([queue](QPrinter &) { return PrintTarget{queue, QString(), 1}; });
        onNextModal([](QWidget *d) {
            if (auto *ok = d->findChild<QPushButton *>(QStringLiteral("CmdOK")))
                ok->click();
            else
                closeModal(d);
        });
        BoxWatcher boxes;
        if (auto *print = w->findChild<QPushButton *>(QStringLiteral("CmdPrint")))
            print->click();
        return boxes.seen;
    }

private slots:
    void initTestCase() {
        SetWaitScaleForTest(0);
        SetSpreadsheetSearchPath(QStringList{}); // no spreadsheet program unless a test makes one
        if (const QString missing = PrivateCups::missing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        cups_ = std::make_unique<PrivateCups>();
        QString why;
        if (!cups_->start(&why)) {
            cups_.reset();
            QSKIP(qPrintable(QStringLiteral("the private CUPS server cannot run here: ") + why));
        }
        cups_->useForThisProcess();
        SetCupsJobSubmitter({});
        QVERIFY2(cups_->addRefusingQueue(kRefusing, &why), qPrintable(why));
        // a printer whose device cannot be opened: the server gives the job up
        QVERIFY2(cups_->addFileQueue(kFailing, cups_->path(QStringLiteral("gone/out")), &why),
                 qPrintable(why));
        // a printer whose backend fails: the server aborts the job
        QVERIFY2(cups_->addAbortingQueue(kAborting, kBackendWords, &why), qPrintable(why));
    }

    void cleanup() {
        SetPrintTargetChooser({});
        SetSpreadsheetSearchPath(QStringList{});
    }

    void cleanupTestCase() { cups_.reset(); }

    // The loop pages on a queue that refuses: told, with the queue's words;
    // the same after the workbook's job was refused and the program's own
    // pages accepted.
    void loopPagesOnARefusingQueue_data() {
        QTest::addColumn<bool>("withOffice");
        QTest::newRow("own pages") << false;
        QTest::newRow("own pages after the workbook") << true;
    }

    void loopPagesOnARefusingQueue() {
        QFETCH(bool, withOffice);
        MainWindow m;
        m.prepare();
        WriteStudy(m.folder(), {ExampleLoopSheet(1), ExampleLoopSheet(2)});
        answerNextModal(QStringLiteral("ΝΑΙ")); // the study left in the folder is revived
        OPEN_MAIN(m);
        std::optional<FakeOffice> office;
        if (withOffice)
            office.emplace();
        SetPrintTargetChooser([](QPrinter &) { return PrintTarget{kRefusing, QString(), 1}; });
        QList<ModalSeen> seen;
        m.click(m.ui.CmdPrint, withOffice ? QStringList{kYesText, kOkText} : QStringList{kOkText}, &seen);
        QTRY_VERIFY(!seen.isEmpty() && seen.last().seen);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(seen.size(), withOffice ? 2 : 1);
        if (withOffice)
            QVERIFY2(seen[0].text.contains(kRefusal), qPrintable(seen[0].text)); // the workbook's job
        const ModalSeen &told = seen.last();
        QCOMPARE(told.title, QStringLiteral("  ! !   ΠΡΟΣΟΧΗ   ! ! "));
        QVERIFY2(told.text.contains(QStringLiteral("ΔΕΝ έγινε")) &&
                     told.text.contains(QStringLiteral("«%1» ").arg(kRefusing) + kRefusal),
                 qPrintable(told.text));
        QVERIFY2(told.text.contains(QStringLiteral("not accepting jobs")), qPrintable(told.text));
        QVERIFY(m.ui.LblCircuit->isVisible());
    }

    // The network table on the default printer, which refuses: the error
    // box, with the queue's words.
    void networkTableOnARefusingQueue() {
        QString why;
        QVERIFY2(cups_->admin(QStringLiteral("lpadmin"), {QStringLiteral("-d"), kRefusing}, &why),
                 qPrintable(why));
        QCOMPARE(DefaultPrinterName(), kRefusing);
        NetworkWindow m;
        m.fresh(3, -1);
        WriteRecordFile(m.folder() / kEdgeFinalFile, ThreeLevelSections());
        WriteSheetFigures(m.folder(), {{6000, 600}, {5000, 500}, {4000, 400}});
        WriteLibraryFile(m.folder(), 1, "Χαλυβδοσωλήνες", "ΧΑΛΥΒΑΣ");
        m.open();
        CHILD(print, m.w.get(), QPushButton, "Cmd_Print");
        QList<ModalSeen> seen = boxesOfClick(print);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QStringLiteral(" ...!! ΣΦΑΛΜΑ  !!... "));
        QVERIFY2(seen[0].text.startsWith(QStringLiteral("...!! Κάποιο σοβαρό σφάλμα προέκυψε !!...\n"
                                                        "... Η Εκτύπωση ΔΕΝ θα γίνει ...")),
                 qPrintable(seen[0].text));
        QVERIFY2(seen[0].text.contains(QStringLiteral("«%1» ").arg(kRefusing) + kRefusal) &&
                     seen[0].text.contains(QStringLiteral("not accepting jobs")),
                 qPrintable(seen[0].text));
        m.close();
    }

    // The boiler room's page on a queue that refuses: the error box, and
    // the page's flag stays.
    void boilerPageOnARefusingQueue() {
        QTemporaryDir dir;
        const fs::path folder = fs::path(dir.path().toStdString()) / "program";
        WriteBoilerStudy(folder);
        BoilerRoomState state;
        state.Reset();
        QList<ModalSeen> seen = printBoilerPage(kRefusing, state, folder);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QStringLiteral(" ...!! ΣΦΑΛΜΑ  !!... "));
        QVERIFY2(seen[0].text.contains(QStringLiteral("«%1» ").arg(kRefusing) + kRefusal) &&
                     seen[0].text.contains(QStringLiteral("not accepting jobs")),
                 qPrintable(seen[0].text));
        QVERIFY(state.PrintPage1); // not printed: the choice stays
    }

    // On a printer that fails, the job is queued (the page's flag cleared)
    // and told, once, in the error box once the server stops it or gives
    // it up, never taken for printed.
    void boilerPageOnAFailingPrinter_data() {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QString>("told");
        QTest::newRow("job stopped") << kFailing << QStringLiteral("» σταμάτησε");
        QTest::newRow("job aborted") << kAborting
                                     << QStringLiteral("» εγκαταλείφθηκε από τον διακομιστή εκτυπώσεων");
    }

    void boilerPageOnAFailingPrinter() {
        QFETCH(QString, queue);
        QFETCH(QString, told);
        QTemporaryDir dir;
        const fs::path folder = fs::path(dir.path().toStdString()) / "program";
        WriteBoilerStudy(folder);
        BoilerRoomState state;
        state.Reset();
        BoilerRoomDocument doc(BoilerInputs(), state, folder);
        FrmZudadiz_NewShort w(doc);
        w.show();
        SetPrintTargetChooser([queue](QPrinter &) { return PrintTarget{queue, QString(), 1}; });
        onNextModal([](QWidget *d) {
            if (auto *ok = d->findChild<QPushButton *>(QStringLiteral("CmdOK")))
                ok->click();
            else
                closeModal(d);
        });
        BoxWatcher boxes;
        CHILD(print, &w, QPushButton, "CmdPrint");
        print->click();
        QVERIFY(boxes.seen.isEmpty()); // queued
        QVERIFY(!state.PrintPage1);
        QTRY_VERIFY_WITH_TIMEOUT(!boxes.seen.isEmpty(), 30000);
        QCOMPARE(boxes.seen[0].title, QStringLiteral(" ...!! ΣΦΑΛΜΑ  !!... "));
        QVERIFY2(boxes.seen[0].text.contains(QStringLiteral("του εκτυπωτή «%1").arg(queue) + told),
                 qPrintable(boxes.seen[0].text + cups_->log()));
        QCOMPARE(boxes.seen.size(), 1); // once
    }
};

QTEST_MAIN(TstPrintQueues)
#include "tst_printqueues.moc"
