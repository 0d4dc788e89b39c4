// The loop distribution window, shown over a program folder of its own:
// the lists, the level file they write, the locked state and the messages.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "levels/frmvrinlev.h"
#include "levels/levelfiles.h"
#include "tests/levels/levelrecords.h"
#include "tests/levels/levelswindows.h"
#include "tests/levels/paintcheck.h"
#include "tests/support/tabwalk.h"

using namespace tervan;
using namespace tervan::test;

namespace {

// This is the title expected on the message boxes of these tests.
const QString kAttention = QStringLiteral("..!! ΠΡΟΣΟΧΗ !!...");
// This is the full text expected when OK finds levels without loops. Two cases in
// listsAndTheLevelFile compare against it.
const QString kNoLoopsText = QStringLiteral(
    "... ΥΠΑΡΧΟΥΝ ΘΕΡΜΑΙΝΟΜΕΝΑ ΕΠΙΠΕΔΑ, ΓΙΑ ΤΑ ΟΠΟΙΑ ΔΕΝ ΕΧΕΤΕ ΚΑΤΑΧΩΡΗΣΕΙ ΒΡΟΧΟΥΣ !!...\n"
    "... Πατήστε το πλήκτρο < RESET >, για να ξανακάνετε την Κατανομή των Βρόχων στα Επίπεδα ...\n"
    "... ή προχωρήστε σε ΑΝΑΚΑΤΑΝΟΜΗ των Βρόχων στα Επίπεδα, με τη βοήθεια των < Βελών > ...");

} // namespace

class TstDistribution : public QObject {
    Q_OBJECT
    LevelsFolder f;
    // The window is rebuilt by open() and reset by cleanup and before each reopen, so the control
    // pointers below are valid only while it lives.
    std::unique_ptr<FrmVRinLEV> w;
    // This value is passed to the window's constructor. init sets it to false, so a test opens the
    // locked state only by setting it to true.
    bool levelDataExist = false; // as the levels window tells the next window it opens

    // the window's controls, found when it opens
    QLineEdit *levels_ = nullptr;
    QListWidget *left_ = nullptr, *right_ = nullptr;
    QComboBox *cbo_ = nullptr;
    QPushButton *give_ = nullptr, *takeBack_ = nullptr, *ok_ = nullptr, *reset_ = nullptr;
    QLabel *error_ = nullptr;

    QLineEdit *levels() { return levels_; }
    QListWidget *left() { return left_; }
    QListWidget *right() { return right_; }
    QComboBox *cbo() { return cbo_; }
    // Any name other than the first three yields reset_, so both "CmdReset" and an unknown name
    // give the reset button.
    QPushButton *button(const char *name) {
        const QByteArray n(name);
        return n == "CmdGive" ? give_ : n == "CmdTakeBack" ? takeBack_ : n == "CmdOK" ? ok_ : reset_;
    }

    // Opens the window over the document as the levels window leaves it;
    // a missing control fails the test (check with QTest::currentTestFailed()).
    void open() {
        // The document must be loaded before the window is built over it, because the window reads
        // the document in its constructor.
        QVERIFY(f.doc->load().done);
        w = std::make_unique<FrmVRinLEV>(*f.doc, levelDataExist, nullptr);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        CHILD(levels, w.get(), QLineEdit, "TxtLevels");
        CHILD(left, w.get(), QListWidget, "LstVroxoi");
        CHILD(right, w.get(), QListWidget, "LstUsedVroxoi");
        CHILD(cbo, w.get(), QComboBox, "CboLevels");
        CHILD(give, w.get(), QPushButton, "CmdGive");
        CHILD(takeBack, w.get(), QPushButton, "CmdTakeBack");
        CHILD(ok, w.get(), QPushButton, "CmdOK");
        CHILD(reset, w.get(), QPushButton, "CmdReset");
        CHILD(error, w.get(), QLabel, "LblError");
        // The fields are assigned only after all nine controls are found, so a failed lookup
        // leaves them as they were.
        levels_ = levels;
        left_ = left;
        right_ = right;
        cbo_ = cbo;
        give_ = give;
        takeBack_ = takeBack;
        ok_ = ok;
        reset_ = reset;
        error_ = error;
    }
    // Tab moves focus off the box, which is what makes the window take the typed count.
    void typeLevels(const QString &n) {
        typeIntoBox(levels(), n);
        QTest::keyClick(levels(), Qt::Key_Tab);
    }
    void choose(QListWidget *list, std::initializer_list<int> loops) {
        list->clearSelection();
        for (int s : loops) {
            // Each loop is found by the text LoopItem gives for it. A missing item fails the test
            // with the loop number as its message.
            QListWidgetItem *item = Item(list, FrmVRinLEV::LoopItem(s, 3));
            QVERIFY2(item, qPrintable(QString::number(s)));
            item->setSelected(true);
        }
    }
    void give(int level, std::initializer_list<int> loops) {
        // Levels are 1-based and combo indices 0-based, so level 2 is index 1.
        cbo()->setCurrentIndex(level - 1);
        choose(left(), loops);
        QTest::mouseClick(button("CmdGive"), Qt::LeftButton);
    }
    std::string list(int level) {
        // The record is dereferenced directly, so the level must already have a record in the
        // file.
        return TrimmedText(ReadLevel(f.folder(), static_cast<std::int16_t>(level))->LoopList);
    }

private slots:
    void init() { levelDataExist = false; }
    void cleanup() { w.reset(); }

    // On the desktop's window colour every text readable and whole, the
    // accept button's tick drawn; the same with the notice of levels with data.
    void paintsReadablyAndWhole() {
        f.fresh();
        // There are twelve bare sheets, and loops 7 and 3 go to level 2, so both lists hold items
        // when painting is checked.
        f.bareSheets(12);
        open();
        if (QTest::currentTestFailed())
            return;
        // The window must keep the desktop's window colour and not set its own background.
        QCOMPARE(w->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
        typeLevels(QStringLiteral("2"));
        give(2, {7, 3});
        QStringList faults = PaintFaults(w.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(IconDrawn(ok_->icon()));

        // levels with data: the notice shown
        w.reset();
        f.fresh();
        // Three loops and two level records, together with levelDataExist, open the window in its
        // locked state, where LblError is shown.
        WriteLoops(f.folder(), RisingLoops(3));
        WriteLevels(f.folder(), {Level(1, "1,2", 3.f), Level(2, "3", 4.f)});
        levelDataExist = true;
        open();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(error_->isVisible());
        faults = PaintFaults(w.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Without a mouse: the level count, Enter on to the next control, Tab
    // round every control; the loops chosen with the arrows, given with Enter
    // on the arrow button, the distribution accepted with Enter on CmdOK.
    void keyboardOnly() {
        f.fresh();
        f.bareSheets(2);
        open();
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(levels()->hasFocus());
        typeIntoBox(levels(), QStringLiteral("1"));
        // Return in the count box moves focus forward to the loop list instead of staying in the
        // box.
        QTest::keyClick(levels(), Qt::Key_Return);
        const QString afterLevels = FocusName();
        QVERIFY(afterLevels != levels()->objectName());
        QCOMPARE(afterLevels, QStringLiteral("LstVroxoi"));
        // TabRound follows Tab from TxtLevels until it comes back. The reverse walk with Shift+Tab
        // must give the same names in the opposite order.
        const QStringList round = TabRound(levels());
        QCOMPARE(round, (QStringList{"TxtLevels", "LstVroxoi", "CmdGive", "CmdTakeBack", "CboLevels",
                                     "LstUsedVroxoi", "CmdOK", "CmdReset", "TxtLevels"}));
        QCOMPARE(TabRound(levels(), true), Reversed(round));
        // Esc and Enter close nothing
        QTest::keyClick(levels(), Qt::Key_Escape);
        QVERIFY(w->isVisible());

        left()->setFocus();
        // Home then Shift+Down selects the first two loops, 1 and 2. The count was 1, so Enter on
        // CmdGive writes "1,2" into level 1's record.
        QTest::keyClick(left(), Qt::Key_Home);
        QTest::keyClick(left(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(left()->selectedItems().size(), 2);
        button("CmdGive")->setFocus();
        QTest::keyClick(button("CmdGive"), Qt::Key_Return);
        QCOMPARE(list(1), std::string("1,2"));
        button("CmdOK")->setFocus();
        QTest::keyClick(button("CmdOK"), Qt::Key_Return);
        QTRY_VERIFY(!w->isVisible());
    }

    void listsAndTheLevelFile() {
        f.fresh();
        f.bareSheets(101);
        open();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(left()->count(), 101);
        // BlinkingState is -1 until a count is typed and 0 after.
        QCOMPARE(w->property("BlinkingState").toInt(), -1); // no levels typed yet
        typeLevels(QStringLiteral("2"));
        QCOMPARE(w->property("BlinkingState").toInt(), 0);
        QCOMPARE(cbo()->count(), 2);
        QCOMPARE(cbo()->itemText(1), QStringLiteral("ΘΕΡΜΑΙΝΟΜΕΝΟ ΕΠΙΠΕΔΟ Νο : 2"));
        // level 2 first: record 1 stays never written
        give(2, {12});
        // The list is kept in numeric order, so 12, then 7 and 3, end as "3,7,12".
        give(2, {7, 3});
        QCOMPARE(list(2), std::string("3,7,12"));
        QCOMPARE(Texts(right()), (QStringList{QStringLiteral("ΦΥΛΛΟ ΥΠΟΛΟΓΙΣΜΩΝ Νο : 003"),
                                              QStringLiteral("ΦΥΛΛΟ ΥΠΟΛΟΓΙΣΜΩΝ Νο : 007"),
                                              QStringLiteral("ΦΥΛΛΟ ΥΠΟΛΟΓΙΣΜΩΝ Νο : 012")}));
        // Only level 2 was written, so the file holds two records of 558 bytes each: 2 × 558 =
        // 1116. The first record is all zero bytes.
        QCOMPARE(std::filesystem::file_size(f.folder() / "UNARFLOORS.TMP"), 1116u);
        QCOMPARE(Bytes(f.folder() / "UNARFLOORS.TMP").substr(0, 558), std::string(558, '\0'));
        const FloorRecord two = *ReadLevel(f.folder(), 2);
        QCOMPARE(two.RecNo, std::int16_t(2));
        QCOMPARE(two.LevelNo, std::int16_t(2));
        QCOMPARE(two.SectionNo, std::int16_t(2));
        // Three loops went to level 2: 101 − 3 = 98.
        QCOMPARE(left()->count(), 98);
        // numeric order, not text order
        give(1, {101, 99, 100});
        // Text order would put "100" and "101" before "99".
        QCOMPARE(list(1), std::string("99,100,101"));
        // OK with level 1 emptied: the message of levels without loops
        cbo()->setCurrentIndex(0);
        right()->selectAll();
        // Taking every loop back empties level 1's list in the file. The three loops return to the
        // left list, so 95 + 3 = 98.
        QTest::mouseClick(button("CmdTakeBack"), Qt::LeftButton);
        QVERIFY(IsEmptyText(ReadLevel(f.folder(), 1)->LoopList));
        cbo()->setCurrentIndex(1);
        // Switching away and back reloads the right list for level 1, which is now empty.
        cbo()->setCurrentIndex(0);
        QCOMPARE(right()->count(), 0);
        QCOMPARE(left()->count(), 98);
        ModalSeen seen;
        // The answer is registered before the click, because the box is modal and blocks inside
        // the click.
        answerNextBox(kOkText, &seen);
        QTest::mouseClick(button("CmdOK"), Qt::LeftButton);
        QTRY_VERIFY(seen.seen);
        QCOMPARE(seen.title, kAttention);
        QCOMPARE(seen.text, kNoLoopsText);
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons, QStringList{kOkText});
        // The window stays open after the message, so the distribution can be corrected.
        QVERIFY(w->isVisible());
        // three typed against two records: the same message
        typeLevels(QStringLiteral("3"));
        // The count is now three, but only two records exist and level 3 has no loops, so OK again
        // gives the same message.
        give(1, {1});
        ModalSeen again;
        answerNextBox(kOkText, &again);
        QTest::mouseClick(button("CmdOK"), Qt::LeftButton);
        QTRY_VERIFY(again.seen);
        QCOMPARE(again.text, kNoLoopsText);
    }

    void unplacedLoopsAndAcceptance() {
        f.fresh();
        WriteLoops(f.folder(), RisingLoops(3));
        open();
        if (QTest::currentTestFailed())
            return;
        typeLevels(QStringLiteral("2"));
        // Loop 3 is left unplaced, which is the "1" in the message's count.
        give(1, {1});
        give(2, {2});
        ModalSeen no;
        // A No keeps the window open and the level file in place.
        answerNextBox(kNoText, &no);
        QTest::mouseClick(button("CmdOK"), Qt::LeftButton);
        QTRY_VERIFY(no.seen);
        QCOMPARE(no.text, QStringLiteral(
                              "... ΥΠΑΡΧΟΥΝ ΒΡΟΧΟΙ (ΦΥΛΛΑ ΥΠΟΛΟΓΙΣΜΩΝ), ΠΟΥ ΔΕΝ ΕΧΟΥΝ ΧΡΗΣΙΜΟΠΟΙΗΘΕΙ !!...\n"
                              "... (< 1 > ΚΑΤΑ ΤΟ ΠΛΗΘΟΣ) ...\n"
                              " ... ΕΠΙΜΕΝΕΤΕ ΣΕ < ΕΞΟΔΟ > ΠΑΡΑ ΤΑΥΤΑ ??? ...\n"
                              "... Αν έχετε - ήδη - καταχωρήσεις Δεδομένων για Κατακόρυφους Τροφοδοτικούς "
                              "Σωλήνες, τα Δεδομένα αυτά θα χαθούν !..."));
        QCOMPARE(no.defaultButton, kNoText);
        QCOMPARE(no.buttons.size(), 2);
        QVERIFY(w->isVisible());
        QVERIFY(std::filesystem::exists(f.folder() / "UNARFLOORS.TMP"));
        // Yes closes the window as Dropped, deletes the level file and sets the document's level
        // count to 0.
        answerNextBox(kYesText);
        QTest::mouseClick(button("CmdOK"), Qt::LeftButton);
        QTRY_VERIFY(!w->isVisible());
        QVERIFY(!std::filesystem::exists(f.folder() / "UNARFLOORS.TMP"));
        QCOMPARE(f.doc->levelCount(), std::int16_t(0));
        QCOMPARE(w->result(), int(FrmVRinLEV::Dropped));

        // every loop placed: the totals are stored
        open();
        if (QTest::currentTestFailed())
            return;
        typeLevels(QStringLiteral("2"));
        // Every loop is placed, so OK closes the window without a question and it ends Accepted.
        give(1, {1, 3});
        give(2, {2});
        QTest::mouseClick(button("CmdOK"), Qt::LeftButton);
        QTRY_VERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(f.doc->unplacedSheets(), 0);
        const StudySheets study = StudySheets::Read(f.folder());
        // Record 1's load, flow and largest drop sheet must equal the sums over its loops "1,3".
        const SheetSums sums = SumSheetsData(study, "1,3");
        const FloorRecord one = *ReadLevel(f.folder(), 1);
        QCOMPARE(one.LevelLoad, sums.load);
        QCOMPARE(one.Flow, sums.flow);
        QCOMPARE(one.MaxDropSheet, sums.maxSheet);
        QCOMPARE(TrimmedText(one.Subject), std::string("ΜΕΛΕΤΗ"));
    }

    void lockedStateCountChangeAndReset() {
        f.fresh();
        WriteLoops(f.folder(), RisingLoops(3));
        WriteLevels(f.folder(), {Level(1, "1,2", 3.f), Level(2, "3", 4.f)});
        levelDataExist = true;
        // The spy is made before open, so a deletion during the window's start would also be
        // counted.
        QSignalSpy deleted(f.doc.get(), &LevelsDocument::levelsDeleted);
        open();
        if (QTest::currentTestFailed())
            return;
        // In the locked state the left list still shows every loop of the study but is disabled.
        // The count 2 and level 1's two loops come from the file.
        QVERIFY(!left()->isEnabled());
        QCOMPARE(left()->count(), 3); // every loop of the study, disabled
        QVERIFY(error_->isVisible());
        QCOMPARE(levels()->text(), QStringLiteral("2"));
        QCOMPARE(right()->count(), 2); // level 1 chosen
        const std::string before = Bytes(f.folder() / "UNARFLOORS.TMP");
        left()->item(2)->setSelected(true);
        QTest::mouseClick(button("CmdGive"), Qt::LeftButton);
        // A give in the locked state leaves the level file byte for byte unchanged.
        QCOMPARE(Bytes(f.folder() / "UNARFLOORS.TMP"), before);
        // another count answered No: nothing deleted, the stored count again
        ModalSeen no;
        // No to the count change puts the stored 2 back in the box and keeps the combo at two
        // levels and the file as it was.
        answerNextBox(kNoText, &no);
        typeLevels(QStringLiteral("3"));
        QTRY_VERIFY(no.seen);
        QCOMPARE(no.title, QStringLiteral("...!! ΑΛΛΑΓΗ ΠΛΗΘΟΥΣ ΘΕΡΜΑΙΝΟΜΕΝΩΝ ΕΠΙΠΕΔΩΝ !!..."));
        QCOMPARE(no.defaultButton, kNoText);
        QCOMPARE(levels()->text(), QStringLiteral("2"));
        QCOMPARE(cbo()->count(), 2);
        QCOMPARE(Bytes(f.folder() / "UNARFLOORS.TMP"), before);
        // RESET answered Yes: lists emptied, lengths kept, the left list free
        answerNextBox(kYesText);
        // Yes to RESET empties every list and frees the left list. Level 2's stored length of 4 is
        // kept.
        QTest::mouseClick(button("CmdReset"), Qt::LeftButton);
        QTRY_VERIFY(left()->isEnabled());
        QCOMPARE(left()->count(), 3);
        QCOMPARE(right()->count(), 0);
        QVERIFY(IsEmptyText(ReadLevel(f.folder(), 1)->LoopList));
        QCOMPARE(ReadLevel(f.folder(), 2)->Length, 4.f);
        QVERIFY(!error_->isVisible());
        w.reset();

        // locked again, the count changed and answered Yes: everything deleted
        levelDataExist = true;
        open();
        if (QTest::currentTestFailed())
            return;
        // The Yes is registered before the count is typed, because the Tab inside typeLevels opens
        // the question.
        answerNextBox(kYesText);
        typeLevels(QStringLiteral("3"));
        // A changed count answered Yes emits levelsDeleted once, removes the file, unlocks the
        // window and fills the combo for three levels.
        QTRY_COMPARE(deleted.count(), 1);
        QVERIFY(!std::filesystem::exists(f.folder() / "UNARFLOORS.TMP"));
        QVERIFY(left()->isEnabled());
        QCOMPARE(cbo()->count(), 3);
        QVERIFY(!w->levelDataExist());
    }

    void refusedGiveAndFewerLevels() {
        f.fresh();
        f.bareSheets(160);
        open();
        if (QTest::currentTestFailed())
            return;
        typeLevels(QStringLiteral("3"));
        cbo()->setCurrentIndex(0);
        left()->clearSelection();
        // Fifty three-digit loops with 49 commas make a 199-character list.
        for (int s = 100; s < 150; ++s)
            Item(left(), FrmVRinLEV::LoopItem(s, 3))->setSelected(true);
        QTest::mouseClick(button("CmdGive"), Qt::LeftButton);
        QCOMPARE(list(1).size(), 199u);
        const std::string before = Bytes(f.folder() / "UNARFLOORS.TMP");
        ModalSeen seen;
        answerNextBox(kOkText, &seen);
        // Adding ",150" would make the list 203 characters long. The give is refused with a
        // message that mentions 200, the file is unchanged and loop 150 stays on the left.
        give(1, {150});
        QTRY_VERIFY(seen.seen);
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QVERIFY(seen.text.contains(QStringLiteral("200")));
        QCOMPARE(Bytes(f.folder() / "UNARFLOORS.TMP"), before);
        QVERIFY(Item(left(), FrmVRinLEV::LoopItem(150, 3)));
        QCOMPARE(right()->count(), 50);
        // fewer levels: the file keeps exactly that many, their loops come back
        give(3, {1, 2});
        QCOMPARE(LevelFileCount(f.folder()), std::int16_t(3));
        typeLevels(QStringLiteral("2"));
        QCOMPARE(LevelFileCount(f.folder()), std::int16_t(2));
        QVERIFY(Item(left(), FrmVRinLEV::LoopItem(1, 3)));
        QVERIFY(Item(left(), FrmVRinLEV::LoopItem(2, 3)));
        QCOMPARE(cbo()->count(), 2);
        // three characters at most; more than 500 levels are not taken
        typeIntoBox(levels(), QStringLiteral("9999"));
        // The box takes three characters, so "9999" stops at "999". Tab then lowers it to 500, and
        // the combo lists 500 levels.
        QCOMPARE(levels()->text(), QStringLiteral("999"));
        QTest::keyClick(levels(), Qt::Key_Tab);
        QCOMPARE(levels()->text(), QStringLiteral("500"));
        QCOMPARE(cbo()->count(), 500);
        typeIntoBox(levels(), QStringLiteral("x")); // not a digit: dropped
        QCOMPARE(levels()->text(), QStringLiteral("500"));
    }
};

QTEST_MAIN(TstDistribution)
#include "tst_distribution.moc"
