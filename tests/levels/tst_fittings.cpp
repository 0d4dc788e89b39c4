// The fittings window over a level file of its own: the boxes it shows,
// the tee and cross buttons, the key filters, the node rules and what the
// end command stores.
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "levels/frmunaraccessories.h"
#include "levels/levelfiles.h"
#include "platform/formkit.h"
#include "tests/levels/levelrecords.h"
#include "tests/levels/levelswindows.h"
#include "tests/levels/paintcheck.h"
#include "tests/support/filebytes.h"
#include "tests/support/tabwalk.h"

using namespace tervan;
using namespace tervan::test;

namespace {
const QString kRefusedTitle = QStringLiteral("!!... ΠΡΟΣΟΧΗ : Απαράδεκτη Καταχώρηση ...!!");
}

class TstFittings : public QObject {
    Q_OBJECT
    LevelsFolder f;
    std::unique_ptr<FrmUnarAccessories> w;

    // A missing control fails the test; the caller's QVERIFY of the result
    // then leaves it.
    QLineEdit *box(int n) { return child<QLineEdit>(w.get(), QStringLiteral("Txt%1").arg(n)); }
    QPushButton *button(const QString &name) { return child<QPushButton>(w.get(), name); }
    // Every entry box the tests use, found once: a missing one fails the test.
    bool boxesPresent() {
        for (int n : {0, 1, 2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17})
            if (!box(n))
                return false;
        for (const char *name : {"Cmd_End", "CmdNoTau", "Cmd_Tau", "Cmd_CloseTees", "Cmd_Same"})
            if (!button(QString::fromLatin1(name)))
                return false;
        return true;
    }
    QPushButton *tee(char letter) {
        for (const auto &b : FrmUnarAccessories::TeeButtons())
            if (b.letter == letter)
                return button(QString::fromLatin1(b.name));
        return nullptr;
    }

    // Opens the window on `level` of a file of three levels (level 2 with
    // fittings stored); `correction` as the levels window sets it.
    void open(int level, bool correction) {
        f.fresh();
        FloorRecord two = Level(2, "2", 3.f);
        two.Valves = 4;
        two.PumpFlow = 1.5f;
        WriteLevels(f.folder(), {Level(1, "1", 2.f), two, Level(3, "3", 5.f)});
        QVERIFY(f.doc->load().done);
        f.doc->setCurrentLevel(static_cast<std::int16_t>(level));
        w = std::make_unique<FrmUnarAccessories>(*f.doc, correction, nullptr);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QVERIFY(boxesPresent());
    }
    void end() { QTest::mouseClick(button(QStringLiteral("Cmd_End")), Qt::LeftButton); }

private slots:
    void cleanup() { w.reset(); }

    void firstEntryAndCorrection() {
        open(2, false);
        if (QTest::currentTestFailed())
            return;
        CHILD(sectionNo, w.get(), QLineEdit, "Txt_aa");
        CHILD(floorNo, w.get(), QLineEdit, "TxtFloorNo");
        QCOMPARE(box(0)->text(), QStringLiteral("1"));
        QCOMPARE(box(1)->text(), QStringLiteral("2"));
        QCOMPARE(box(2)->text(), QStringLiteral("3"));
        for (int n = 6; n <= 17; ++n)
            QCOMPARE(box(n)->text(), QStringLiteral("0")); // a first entry starts from no fittings
        QCOMPARE(sectionNo->text(), QStringLiteral("2"));
        QCOMPARE(floorNo->text(), QStringLiteral("2"));
        QCOMPARE(button(QStringLiteral("Cmd_End"))->text(),
                 QStringLiteral("Τέλος Καταχώρησης Εξαρτημάτων του Τμήματος"));
        QCOMPARE(QApplication::focusWidget(), box(2));
        QSignalSpy changed(f.doc.get(), &LevelsDocument::studyChanged);
        typeIntoBox(box(2), Seps(QStringLiteral("12,5")));
        QTest::keyClick(box(2), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!w->isVisible()); // the end command closes it at once
        const FloorRecord two = *ReadLevel(f.folder(), 2);
        QCOMPARE(two.SectionName, std::string("  1/2  "));
        QCOMPARE(two.Length, 12.5f);
        QCOMPARE(two.RecNo, std::int16_t(2));
        QCOMPARE(two.LevelNo, std::int16_t(2));
        QCOMPARE(two.Valves, std::int16_t(0));
        QCOMPARE(two.PumpFlow, 1.5f); // bytes the window does not own are kept
        QCOMPARE(w->result(), int(FrmUnarAccessories::StoredChanged));
        QCOMPARE(f.doc->level(2)->Length, 12.5f); // the document holds what was stored
        QCOMPARE(changed.count(), 1);

        // level 13 corrected: the stored name comes back and is stored the same
        f.fresh();
        std::vector<FloorRecord> many;
        for (int n = 1; n <= 13; ++n)
            many.push_back(Level(n, std::to_string(n), 1.f));
        many[12].Valves = 2;
        WriteLevels(f.folder(), many);
        QVERIFY(f.doc->load().done);
        f.doc->setCurrentLevel(13);
        w = std::make_unique<FrmUnarAccessories>(*f.doc, true, nullptr);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QVERIFY(boxesPresent());
        QCOMPARE(box(0)->text(), QStringLiteral("12"));
        QCOMPARE(box(1)->text(), QStringLiteral("13"));
        QCOMPARE(box(8)->text(), QStringLiteral("2"));
        QCOMPARE(button(QStringLiteral("Cmd_End"))->text(),
                 QStringLiteral("Τέλος Διόρθωσης Εξαρτημάτων του Τμήματος"));
        end();
        QVERIFY(!w->isVisible()); // the end command closes it at once
        QCOMPARE(ReadLevel(f.folder(), 13)->SectionName, std::string(" 12/13 "));
        QCOMPARE(w->result(), int(QDialog::Accepted)); // nothing changed, written all the same
    }

    void endCommandChecks() {
        open(2, false);
        if (QTest::currentTestFailed())
            return;
        // length 0: silently back to the length box
        typeIntoBox(box(2), QStringLiteral("0"));
        typeIntoBox(box(6), QStringLiteral("1"));
        end();
        QVERIFY(w->isVisible());
        QCOMPARE(QApplication::focusWidget(), box(2));
        QCOMPARE(ReadLevel(f.folder(), 2)->Valves, std::int16_t(4));
        // two separators pasted: the message, the box, nothing stored
        typeIntoBox(box(2), QStringLiteral("4"));
        box(6)->setText(Seps(QStringLiteral("1,2,3")));
        ModalSeen seen;
        answerNextBox(kOkText, &seen);
        end();
        QVERIFY2(answered(seen), "no message");
        QCOMPARE(seen.title, kRefusedTitle);
        QCOMPARE(seen.text, QStringLiteral("!! Περισσότερες από μια Υποδιαστολές !!"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(QApplication::focusWidget(), box(6));
        QCOMPARE(box(6)->text(), QStringLiteral("0")); // as it was
        QCOMPARE(ReadLevel(f.folder(), 2)->Length, 3.f);
        // figures pasted in the locale's form
        box(6)->setText(Seps(QStringLiteral("1,5")));
        box(8)->setText(QStringLiteral("2"));
        box(16)->setText(Seps(QStringLiteral("150,25")));
        end();
        QVERIFY(!w->isVisible());
        const FloorRecord two = *ReadLevel(f.folder(), 2);
        QCOMPARE(two.Elbows, 1.5f);
        QCOMPARE(two.Valves, std::int16_t(2));
        QCOMPARE(two.OtherDrop, 150.25f);
        QCOMPARE(two.Length, 4.f);
    }

    // What is typed is what is stored, under either locale: the decimal
    // boxes take either keyboard's separator (a drop of «0.5» mm, «2,75»
    // equivalent metres).  A text the one reading refuses (no reading, two
    // decimal separators, a decimal in a count) stops every command that
    // reads it — Ctrl+Enter and Alt+Enter in the box, «ΤΕΛΟΣ» clicked, a
    // tee counted with Shift and its letter — with the field's message, the
    // box back as it was, nothing stored and nothing counted.
    void typedNumbersAtTheCommands() {
        open(2, true);
        if (QTest::currentTestFailed())
            return;
        typeIntoBox(box(15), QStringLiteral("2"));
        typeIntoBox(box(16), QStringLiteral("0.5"));
        QCOMPARE(box(16)->text(), QStringLiteral("0.5"));
        typeIntoBox(box(17), QStringLiteral("2,75"));
        QCOMPARE(box(17)->text(), QStringLiteral("2,75"));
        QCOMPARE(box(16)->text(), Seps(QStringLiteral("0,5"))); // left: shown back as read
        QTest::keyClick(box(17), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!w->isVisible());
        FloorRecord two = *ReadLevel(f.folder(), 2);
        QCOMPARE(two.OtherDrop, 0.5f);
        QCOMPARE(two.OtherEqLength, 2.75f);
        QCOMPARE(two.CheckValves, std::int16_t(2));

        open(2, true);
        if (QTest::currentTestFailed())
            return;
        const QString unreadable = QStringLiteral("δεν διαβάζεται");
        const QString twoSeparators = QStringLiteral("!! Περισσότερες από μια Υποδιαστολές !!");
        const QString wholeOnly = QStringLiteral("Το πεδίο δέχεται μόνο ακέραιους αριθμούς.");
        struct Text {
            QString typed;
            QString message; // contained in the refusal
        };
        const std::vector<Text> decimals = {{Seps(QStringLiteral("1.25.5")), unreadable},
                                            {Seps(QStringLiteral("1,2,5")), twoSeparators}};
        const std::vector<Text> counts = {{QStringLiteral("2,5"), wholeOnly},
                                          {QStringLiteral("2.5"), wholeOnly},
                                          {QStringLiteral("5,,"), {}}};
        enum Command { CtrlEnter, AltEnter, EndClicked, TeeCounted };
        const char *commandNames[] = {"Ctrl+Enter", "Alt+Enter", "ΤΕΛΟΣ", "Shift+C"};
        const std::string stored = Bytes(f.folder() / kFloorsFile);
        for (int n : {2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}) {
            const bool count = n >= 8 && n <= 15;
            for (const Text &t : count ? counts : decimals) {
                for (const Command command : {CtrlEnter, AltEnter, EndClicked, TeeCounted}) {
                    if (command == TeeCounted && (n < 11 || n > 14))
                        continue; // the counting reads the four tee counters
                    const QString what = QStringLiteral("Txt%1 «%2» %3")
                                             .arg(n)
                                             .arg(t.typed, QString::fromUtf8(commandNames[command]));
                    QLineEdit *b = box(n);
                    const QString before = b->text();
                    const QStringList tees = {box(11)->text(), box(12)->text(), box(13)->text(),
                                              box(14)->text()};
                    typeIntoBox(b, t.typed);
                    QVERIFY2(b->text() == t.typed, qPrintable(what + QStringLiteral(": typed ") + b->text()));
                    ModalSeen seen;
                    answerNextBox(kOkText, &seen);
                    switch (command) {
                    case CtrlEnter:
                        QTest::keyClick(b, Qt::Key_Return, Qt::ControlModifier);
                        break;
                    case AltEnter:
                        QTest::keyClick(b, Qt::Key_Enter, Qt::AltModifier);
                        break;
                    case EndClicked:
                        end();
                        break;
                    case TeeCounted:
                        QTest::keyClick(b, Qt::Key_C, Qt::ShiftModifier);
                        break;
                    }
                    QVERIFY2(answered(seen), qPrintable(what + QStringLiteral(": no message")));
                    QVERIFY2(seen.title == kRefusedTitle && seen.icon == QMessageBox::Critical &&
                                 seen.text.contains(t.message),
                             qPrintable(what + QStringLiteral(": ") + seen.text));
                    QVERIFY2(b->text() == before, qPrintable(what + QStringLiteral(": left ") + b->text()));
                    QVERIFY2(QApplication::focusWidget() == b, qPrintable(what));
                    QVERIFY2(w->isVisible(), qPrintable(what));
                    QVERIFY(!QApplication::activeModalWidget());
                    const QStringList teesAfter = {box(11)->text(), box(12)->text(), box(13)->text(),
                                                   box(14)->text()};
                    QVERIFY2(teesAfter == tees, qPrintable(what + QStringLiteral(": counted")));
                    QVERIFY2(Bytes(f.folder() / kFloorsFile) == stored,
                             qPrintable(what + QStringLiteral(": stored")));
                }
            }
        }
    }

    // A number box left shows the figure back as the program shows numbers,
    // the other keyboard's separator read as the decimal one; a text with no
    // reading, or a decimal in a count, is refused with the field's message
    // and the box gets back what it held.  Texts in the Greek form, turned
    // into the locale's.
    void numberBoxLeft() {
        open(2, true);
        if (QTest::currentTestFailed())
            return;
        const QString unreadable = QStringLiteral("δεν διαβάζεται");
        const QString twoSeparators = QStringLiteral("!! Περισσότερες από μια Υποδιαστολές !!");
        const QString wholeOnly = QStringLiteral("Το πεδίο δέχεται μόνο ακέραιους αριθμούς.");
        struct Case {
            int box;
            const char *typed;
            const char *shown; // what the box shows once left
            QString message;   // contained in the refusal; empty: none
            bool paste = false;
        } cases[] = {
            {2, "2.75", "2,75", {}},
            {2, "2,75", "2,75", {}},
            {2, "0.125", "0,125", {}},
            {2, "1.250", "1250", {}},
            {2, "1.250,5", "1250,5", {}},
            {2, "12", "12", {}},
            {2, "1.2,5", "3", unreadable},
            {2, "1.25.5", "3", unreadable},
            {2, "1,2,5", "3", twoSeparators},
            {6, "0.5", "0,5", {}},
            {17, "2.5", "2,5", {}},
            {16, "0.5", "0,5", {}},
            {8, "07", "7", {}},
            {8, "2,5", "4", wholeOnly},
            {8, "2.5", "4", wholeOnly},
            {9, "1.2,5", "0", unreadable, true},
        };
        for (const Case &c : cases) {
            QLineEdit *b = box(c.box);
            const QString typed = Seps(QString::fromUtf8(c.typed));
            if (c.paste) {
                b->setFocus(Qt::OtherFocusReason);
                b->setText(typed);
            } else {
                typeIntoBox(b, typed);
                QCOMPARE(b->text(), typed);
            }
            ModalSeen seen;
            if (!c.message.isEmpty())
                answerNextBox(kOkText, &seen);
            QTest::keyClick(b, Qt::Key_Tab);
            if (!c.message.isEmpty()) {
                QVERIFY2(answered(seen), c.typed);
                QCOMPARE(seen.title, kRefusedTitle);
                QVERIFY2(seen.text.contains(c.message), qPrintable(seen.text));
                QCOMPARE(seen.icon, QMessageBox::Critical);
                QCOMPARE(QApplication::focusWidget(), b); // back to the box
            } else {
                QVERIFY(QApplication::focusWidget() != b);
            }
            QVERIFY2(b->text() == Seps(QString::fromUtf8(c.shown)),
                     qPrintable(c.typed + (" -> " + b->text())));
            QVERIFY(!QApplication::activeModalWidget());
            b->setText(QStringLiteral("%1").arg(c.box == 2 ? 3 : c.box == 8 ? 4 : 0)); // as stored
        }

        // the end command pressed from a refused box: one message, the box
        // back as it was, nothing stored and the window stays
        typeIntoBox(box(2), Seps(QStringLiteral("1.25.5")));
        ModalSeen seen;
        answerNextBox(kOkText, &seen);
        end();
        QVERIFY2(answered(seen), "no message");
        QVERIFY(seen.text.contains(unreadable));
        QCOMPARE(QApplication::focusWidget(), box(2));
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(w->isVisible());
        QCOMPARE(box(2)->text(), QStringLiteral("3"));
        // a figure shown back is the one stored
        typeIntoBox(box(2), Seps(QStringLiteral("2.75")));
        end();
        QVERIFY(!w->isVisible()); // the end command closes it at once
        QCOMPARE(box(2)->text(), Seps(QStringLiteral("2,75")));
        QCOMPARE(ReadLevel(f.folder(), 2)->Length, 2.75f);
        QCOMPARE(w->result(), int(FrmUnarAccessories::StoredChanged));
    }

    void nodeNames() {
        open(3, false);
        if (QTest::currentTestFailed())
            return;
        // α in the end node: ANT, and on to the length
        box(1)->setFocus(Qt::MouseFocusReason);
        typeText(box(1), QStringLiteral("α"));
        QCOMPARE(box(1)->text(), QStringLiteral("ANT"));
        QCOMPARE(QApplication::focusWidget(), box(2));
        // a digit restores the proposed end node
        box(1)->setFocus(Qt::MouseFocusReason);
        typeText(box(1), QStringLiteral("7"));
        QCOMPARE(box(1)->text(), QStringLiteral("3"));
        typeText(box(1), QStringLiteral("a"));
        QCOMPARE(box(1)->text(), QStringLiteral("ANT"));
        // a start node that is no node is emptied, the focus is not held
        box(0)->setText(QStringLiteral("0"));
        box(0)->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(box(0), Qt::Key_Tab);
        QCOMPARE(box(0)->text(), QString());
        QVERIFY(QApplication::focusWidget() != box(0));
        box(0)->setText(QStringLiteral("2"));
        // an end node equal to the start is emptied, the focus is not held
        box(1)->setText(QStringLiteral("2"));
        box(1)->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(box(1), Qt::Key_Tab);
        QCOMPARE(box(1)->text(), QString());
        QVERIFY(QApplication::focusWidget() != box(1));
        // the end command asks for the missing node
        typeIntoBox(box(2), QStringLiteral("2"));
        ModalSeen seen;
        answerNextBox(kOkText, &seen);
        end();
        QVERIFY2(answered(seen), "no message");
        QCOMPARE(seen.title, kRefusedTitle);
        QCOMPARE(QApplication::focusWidget(), box(1));
        QVERIFY(w->isVisible());
        typeText(box(1), QStringLiteral("A"));
        end();
        QVERIFY(!w->isVisible()); // the end command closes it at once
        QCOMPARE(ReadLevel(f.folder(), 3)->SectionName, std::string("  2/ANT"));

        // level 1 of a closed network: ANT and 1 whatever the boxes held
        open(1, false);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(box(0)->text(), QStringLiteral("ANT"));
        box(1)->setText(QStringLiteral("ANT"));
        box(1)->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(box(1), Qt::Key_Tab);
        QCOMPARE(box(1)->text(), QStringLiteral("1"));
        // an open network: ANT beside ANT is emptied
        f.net.closed = false;
        box(1)->setText(QStringLiteral("ANT"));
        box(1)->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(box(1), Qt::Key_Tab);
        QCOMPARE(box(1)->text(), QString());
    }

    void teeButtonsAndKeys() {
        open(2, false);
        if (QTest::currentTestFailed())
            return;
        struct Case {
            char letter;
            QStringList after; // Txt11 .. Txt14 from 1, 1, 1, 1
        } cases[] = {
            {'A', {"1", "2", "1", "1"}}, {'B', {"1", "1", "1", "1"}}, {'C', {"2", "1", "1", "1"}},
            {'D', {"1", "1", "1", "1"}}, {'E', {"1", "1", "1", "2"}}, {'F', {"1", "1", "1", "1"}},
            {'G', {"1", "1", "2", "1"}}, {'H', {"1", "1", "2", "1"}}, {'I', {"1", "1", "1", "1"}},
            {'J', {"1", "2", "1", "1"}}, {'K', {"1", "2", "1", "1"}}, {'L', {"2", "1", "1", "1"}},
            {'M', {"1", "3", "1", "1"}}, {'N', {"2", "1", "1", "1"}}, {'O', {"1", "1", "1", "1"}},
            {'P', {"2", "1", "1", "1"}}, {'Q', {"2", "1", "1", "2"}}, {'R', {"1", "3", "1", "1"}},
            {'S', {"2", "1", "1", "2"}}, {'T', {"1", "1", "1", "1"}},
        };
        for (const Case &c : cases) {
            for (int n = 11; n <= 14; ++n)
                box(n)->setText(QStringLiteral("1"));
            box(2)->setFocus(Qt::OtherFocusReason);
            QPushButton *b = tee(c.letter);
            QVERIFY(b);
            QCOMPARE(b->text(), QString(QLatin1Char(c.letter)));
            b->click();
            const QStringList got = {box(11)->text(), box(12)->text(), box(13)->text(), box(14)->text()};
            QCOMPARE(got, c.after);
            QCOMPARE(QApplication::focusWidget(), box(15));
        }
        // D rewrites the junction count as a whole number
        box(14)->clear();
        tee('D')->click();
        QCOMPARE(box(14)->text(), QStringLiteral("0"));
        // Shift with the letter, panel closed, on a Greek layout too
        box(12)->setText(QStringLiteral("0"));
        QTest::keyClick(box(2), Qt::Key_M, Qt::ShiftModifier);
        QCOMPARE(box(12)->text(), QStringLiteral("2"));
        QTest::sendKeyEvent(QTest::Click, box(2), Qt::Key_unknown, QStringLiteral("Μ"), Qt::ShiftModifier);
        QCOMPARE(box(12)->text(), QStringLiteral("4"));
        // Ctrl+Shift+L selects, counts nothing
        QTest::keyClick(box(12), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(box(11)->text(), QStringLiteral("1"));
        // the counters stop at 9999
        box(11)->setText(QStringLiteral("9999"));
        tee('C')->click();
        QCOMPARE(box(11)->text(), QStringLiteral("9999"));
        // no tees
        box(6)->setText(QStringLiteral("5"));
        QTest::mouseClick(button(QStringLiteral("CmdNoTau")), Qt::LeftButton);
        for (int n = 11; n <= 14; ++n)
            QCOMPARE(box(n)->text(), QStringLiteral("0"));
        QCOMPARE(box(6)->text(), QStringLiteral("5"));
        // the panel widens the window and closes again
        QTest::mouseClick(button(QStringLiteral("Cmd_Tau")), Qt::LeftButton);
        QCOMPARE(w->width(), TwipsRect(0, 0, FrmUnarAccessories::kWideTwips, 1).width());
        QTest::mouseClick(button(QStringLiteral("Cmd_CloseTees")), Qt::LeftButton);
        QCOMPARE(w->width(), TwipsRect(0, 0, FrmUnarAccessories::kNarrowTwips, 1).width());
        // key filters: no letter in a count; both separators pass, for the
        // reading to take or refuse aloud
        typeIntoBox(box(8), QStringLiteral("2x5"));
        QCOMPARE(box(8)->text(), QStringLiteral("25"));
        QCOMPARE(box(8)->maxLength(), 4);
        typeIntoBox(box(8), QStringLiteral("2,5"));
        QCOMPARE(box(8)->text(), QStringLiteral("2,5"));
        box(8)->setText(QStringLiteral("25")); // left as a whole number
        typeIntoBox(box(7), Seps(QStringLiteral("2,5")));
        QCOMPARE(box(7)->text(), Seps(QStringLiteral("2,5")));
        // Enter moves on
        box(7)->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(box(7), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), box(8));
        // only a change of the compared boxes counts; the start node does not
        QSignalSpy changed(f.doc.get(), &LevelsDocument::studyChanged);
        for (int n : {6, 7, 8, 11, 12, 13, 14})
            box(n)->setText(QStringLiteral("0"));
        typeIntoBox(box(2), QStringLiteral("3"));
        box(0)->setText(QStringLiteral("5"));
        end();
        QVERIFY(!w->isVisible()); // the end command closes it at once
        QCOMPARE(changed.count(), 0);
        QCOMPARE(w->result(), int(QDialog::Accepted));
    }

    void sameAsList() {
        open(1, false);
        if (QTest::currentTestFailed())
            return;
        QTest::mouseClick(button(QStringLiteral("Cmd_Same")), Qt::LeftButton);
        CHILD(sameOne, w.get(), QComboBox, "CboSame");
        QVERIFY(!sameOne->isVisible()); // level 1: nothing
        open(3, false);
        if (QTest::currentTestFailed())
            return;
        QSignalSpy changed(f.doc.get(), &LevelsDocument::studyChanged);
        CHILD(same, w.get(), QComboBox, "CboSame");
        CHILD(sameLabel, w.get(), QLabel, "Lbl_Same");
        QCOMPARE(same->count(), 3);
        QTest::mouseClick(button(QStringLiteral("Cmd_Same")), Qt::LeftButton);
        QVERIFY(same->isVisible());
        QVERIFY(sameLabel->isVisible());
        same->setCurrentIndex(1);
        emit same->activated(1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(box(2)->text(), QStringLiteral("5")); // nothing taken over
    }

    // Tab walks the window in its order: the entries, the end command, the
    // tee and cross buttons by their pictures, then the head and the label
    // boxes; hidden controls are passed over, and the walk comes round.
    void tabOrder() {
        open(2, false);
        if (QTest::currentTestFailed())
            return;
        QStringList expected = {QStringLiteral("Txt2")};
        for (int n = 6; n <= 17; ++n)
            expected << QStringLiteral("Txt%1").arg(n);
        expected << QStringLiteral("Cmd_End") << QStringLiteral("Cmd_Tau") << QStringLiteral("CmdNoTau");
        for (char letter : std::string("IHGBCAJKLFDENOPMRSTQ"))
            for (const auto &b : FrmUnarAccessories::TeeButtons())
                if (b.letter == letter)
                    expected << QString::fromLatin1(b.name);
        expected << QStringLiteral("Cmd_CloseTees") << QStringLiteral("Txt_aa") << QStringLiteral("Text4")
                 << QStringLiteral("Txt_Floor") << QStringLiteral("Cmd_Same") << QStringLiteral("Text2")
                 << QStringLiteral("Txt1") << QStringLiteral("Txt0") << QStringLiteral("Text1");
        for (int n : {17, 15, 14, 13, 12, 16, 11, 10, 9, 8, 7, 6})
            expected << QStringLiteral("Text%1").arg(n);
        expected << QStringLiteral("TxtFloorNo") << QStringLiteral("Text5") << QStringLiteral("Txt2");
        box(2)->setFocus(Qt::OtherFocusReason);
        QStringList walked = {QApplication::focusWidget()->objectName()};
        for (qsizetype i = 1; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(walked, expected);
        // Shift+Tab walks it backwards
        QCOMPARE(TabRound(box(2), true), Reversed(expected));
    }

    // On the desktop's window colour every text readable and whole, the
    // entry column alone and with the tee and cross panel; the lines that
    // part the tees stand out from their frames.
    void paintsReadablyAndWhole() {
        open(2, true);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(w->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
        QStringList faults = PaintFaults(w.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QTest::mouseClick(button(QStringLiteral("Cmd_Same")), Qt::LeftButton); // the same-as list shown
        QTest::mouseClick(button(QStringLiteral("Cmd_Tau")), Qt::LeftButton);
        CHILD(sameLabel, w.get(), QLabel, "Lbl_Same");
        QVERIFY(sameLabel->isVisible());
        faults = PaintFaults(w.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        const QImage shot = w->grab().toImage();
        for (const char *name : {"Line1", "Line2"}) {
            CHILD(line, w.get(), QFrame, QString::fromLatin1(name));
            const QRect place(line->mapTo(w.get(), QPoint(0, 0)), line->size());
            QColor darkest = Qt::white;
            for (int y = place.top(); y <= place.bottom(); ++y)
                for (int x = place.left(); x <= place.right(); ++x)
                    if (shot.pixelColor(x, y).lightness() < darkest.lightness())
                        darkest = shot.pixelColor(x, y);
            const QWidget *frame = line->parentWidget();
            const QColor behind = Backdrop(shot, QRect(frame->mapTo(w.get(), QPoint(0, 0)), frame->size()));
            QVERIFY2(ContrastRatio(darkest, behind) >= 3.0, name);
        }
    }

    // The tee and cross pictures are drawn, not written: pipes on their
    // ground, the inflows in red and the outflows in blue; a line parts the
    // two tees of a frame.
    void pictures() {
        open(2, false);
        if (QTest::currentTestFailed())
            return;
        QTest::mouseClick(button(QStringLiteral("Cmd_Tau")), Qt::LeftButton);
        for (int i = 1; i <= 6; ++i) {
            CHILD(picture, w.get(), QWidget, QStringLiteral("Image%1").arg(i));
            QVERIFY(!qobject_cast<QLabel *>(picture));
            const QImage image = picture->grab().toImage();
            const QColor ground = i >= 5 ? QColor(0xC0, 0xFF, 0xFF) : QColor(0xFF, 0xFF, 0xC0);
            QCOMPARE(image.pixelColor(3, 3), ground);
            bool black = false, red = false, blue = false;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    black |= c == QColor(Qt::black);
                    red |= c == QColor(0xE0, 0, 0);
                    blue |= c == QColor(0, 0, 0xE0);
                }
            QVERIFY2(black && red && blue, qPrintable(picture->objectName()));
        }
        for (const char *name : {"Line1", "Line2"}) {
            CHILD(line, w.get(), QFrame, QString::fromLatin1(name));
            QCOMPARE(line->frameShape(), QFrame::HLine);
        }
    }
};

QTEST_MAIN(TstFittings)
#include "tst_fittings.moc"
