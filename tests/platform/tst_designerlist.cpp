// The designer-name list and its password window, through the real
// windows: opening with and without the right password, reordering by
// dragging, adding, choosing, changing the password, and the file each
// leaves behind.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "foundation/passwordhash.h"
#include "foundation/scrambler.h"
#include "platform/designerlist.h"
#include "platform/desktop.h"
#include "platform/frmclient.h"
#include "platform/messagebox.h"
#include "tests/support/guitest.h"
#include "tests/support/tabwalk.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

// Types `password` in the password window(s) and confirms.
void GivePassword(const QString &password, const QString &confirm = QString()) {
    // The lambda captures password and confirm by value because it runs later, when the password
    // window appears, after GivePassword has already returned.
    onModalNamed(QStringLiteral("FrmCLPass"), [=](QWidget *w) {
        MODAL_CHILD(box, w, QLineEdit, QStringLiteral("TxtPass"));
        MODAL_CHILD(again, w, QLineEdit, QStringLiteral("TxtPassOK"));
        typeIntoBox(box, password);
        // The confirmation box is filled only when it is shown. With the default null confirm it
        // repeats the password; a non-null confirm is typed as given, which lets a test type a
        // mismatch.
        if (again->isVisible())
            typeIntoBox(again, confirm.isNull() ? password : confirm);
        // If CmdOK cannot be clicked, the window is closed directly so the test is not left
        // waiting on it.
        if (!clickButton(w, QStringLiteral("CmdOK")))
            closeModal(w);
    });
}

// Press, one move and release at row centres from visualItemRect, so both rows must be on screen.
// The list's own drag handling decides where the item lands.
void Drag(QListWidget *list, int from, int to) {
    const QPoint a = list->visualItemRect(list->item(from)).center();
    const QPoint b = list->visualItemRect(list->item(to)).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, a);
    QTest::mouseMove(list->viewport(), b);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, b);
}

// The row texts in display order, used to compare the list after drags and deletions.
QStringList Entries(QListWidget *list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

// All tests share one temporary folder and one DesignerChoice. init resets the choice and removes
// the list file before each test.
class TstDesignerList : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Passed to OpenFromMainWindow; the tests read what the windows left in it: ClientPassword,
    // ClientName, DesignerName and NewMode.
    DesignerChoice choice_;

    fs::path folder() const { return fs::path(dir_.path().toStdString()); }

    // Writes the list as the program stores it, with the password through MakePasswordField, into
    // the shared folder that the next opening reads.
    void writeList(const std::vector<std::string> &names, const std::string &password) {
        DesignerList list;
        list.names = names;
        list.passwordField = MakePasswordField(password);
        WriteDesignerList(folder(), list);
    }

    // The result of ReadDesignerList is not checked; the assertions on the returned fields show
    // what was read.
    DesignerList readList() {
        DesignerList list;
        ReadDesignerList(folder(), list);
        return list;
    }

    // Opens the list as the main window's button does, `inside` running in
    // the list window; a null password: the list is not protected.
    bool open(const QString &password, std::function<void(QWidget *)> inside) {
        // The password handler is registered before the list's, in the order the two windows
        // appear.
        if (!password.isNull())
            GivePassword(password);
        bool opened = false;
        // opened is captured by reference so the result can tell whether the list window appeared;
        // inside is copied.
        onModalNamed(QStringLiteral("FrmCLient"), [&opened, inside](QWidget *w) {
            opened = true;
            inside(w);
            // If inside left the window open, Cmd_Exit closes it so OpenFromMainWindow can return.
            if (w->isVisible())
                clickButton(w, QStringLiteral("Cmd_Exit"));
        });
        // True only when the call succeeds and the list window was actually shown.
        const bool result = FrmCLient::OpenFromMainWindow(choice_, folder());
        return result && opened;
    }

private slots:
    void init() {
        choice_ = DesignerChoice{};
        // Each test starts with no list file; fs::remove does nothing when the file is absent.
        fs::remove(folder() / kDesignerListFile);
        SetWaitScaleForTest(0);
    }

    void missingListOpensNothing() {
        // With no file, opening fails, leaves no modal window and does not create the file.
        QVERIFY(!FrmCLient::OpenFromMainWindow(choice_, folder()));
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!fs::exists(folder() / kDesignerListFile));
    }

    void wrongPasswordOpensNothing() {
        writeList({"A", "B"}, "pass");
        ModalSeen told;
        onModalNamed(QStringLiteral("FrmCLPass"), [&told](QWidget *w) {
            MODAL_CHILD(box, w, QLineEdit, QStringLiteral("TxtPass"));
            // "Pass" differs from the stored "pass" only in case, so this checks that the
            // comparison is case-sensitive.
            typeIntoBox(box, QStringLiteral("Pass"));
            // Queued before CmdOK is clicked, because the refusal message appears during that
            // click.
            answerNextModal(QStringLiteral("OK"), &told);
            if (!clickButton(w, QStringLiteral("CmdOK")))
                closeModal(w);
        });
        QVERIFY(!FrmCLient::OpenFromMainWindow(choice_, folder()));
        QVERIFY(told.seen);
        QCOMPARE(told.text.trimmed(), QStringLiteral("!! Το Password ΔΕΝ ισχύει !!"));
        // The choice keeps the typed password even though it was refused.
        QCOMPARE(choice_.ClientPassword, std::string("Pass"));
    }

    // With A, B, C, D: A dragged onto C gives B, C, A, D; then D onto C
    // gives B, D, C, A; the file keeps the new order.
    void rightPasswordWithBlanksOpensAndDraggingReorders() {
        writeList({"A", "B", "C", "D"}, "pass");
        QStringList seen1, seen2;
        // The blanks around "pass" are accepted, so the typed password is compared trimmed.
        QVERIFY(open(QStringLiteral("  pass  "), [&](QWidget *w) {
            MODAL_CHILD(list, w, QListWidget, QStringLiteral("Lst_Names"));
            MODAL_CHILD(pass, w, QLineEdit, QStringLiteral("Txt_Pass"));
            MODAL_CHILD(client, w, QLineEdit, QStringLiteral("Txt_Client"));
            QVERIFY(pass->text().isEmpty()); // never filled in
            Drag(list, 0, 2);
            seen1 = Entries(list);
            // After the first drag, the current row and Txt_Client follow the dragged A to row 2.
            QCOMPARE(list->currentRow(), 2);
            QCOMPARE(client->text(), QStringLiteral("A"));
            Drag(list, 3, 1);
            seen2 = Entries(list);
        }));
        QCOMPARE(seen1, QStringList({"B", "C", "A", "D"}));
        QCOMPARE(seen2, QStringList({"B", "D", "C", "A"}));
        const DesignerList back = readList();
        QCOMPARE(back.names, std::vector<std::string>({"B", "D", "C", "A"}));
        QCOMPARE(fs::file_size(folder() / kDesignerListFile), uintmax_t(400));
        QVERIFY(back.opensWith("pass"));
        // The rewritten file keeps a hashed field rather than the password as typed.
        QVERIFY(IsHashedPasswordField(back.passwordField));
    }

    // Without a mouse: the password typed and confirmed with Enter; in the
    // list Tab walks every control round, Shift+Tab back, Esc is Έξοδος.
    void theKeyboardWorksBothWindows() {
        writeList({"A", "B"}, "pass");
        QString afterPass;
        onModalNamed(QStringLiteral("FrmCLPass"), [&afterPass](QWidget *w) {
            MODAL_CHILD(box, w, QLineEdit, QStringLiteral("TxtPass"));
            typeIntoBox(box, QStringLiteral("pass"));
            QTest::keyClick(box, Qt::Key_Return); // on, as Tab
            // Records where focus went after the first Return; the test expects CmdOK.
            afterPass = FocusName();
            // The second Return goes to CmdOK, which confirms the password window.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QStringList round, back;
        bool closedByEsc = false;
        onModalNamed(QStringLiteral("FrmCLient"), [&](QWidget *w) {
            MODAL_CHILD(list, w, QListWidget, QStringLiteral("Lst_Names"));
            // TabRound starts and ends on Lst_Names, so the expected round lists it twice.
            round = TabRound(list);
            back = TabRound(list, true);
            QTest::keyClick(list, Qt::Key_Escape);
            closedByEsc = !w->isVisible();
            if (!closedByEsc)
                closeModal(w);
        });
        QVERIFY(FrmCLient::OpenFromMainWindow(choice_, folder()));
        QCOMPARE(afterPass, QStringLiteral("CmdOK"));
        QCOMPARE(round, (QStringList{"Lst_Names", "Txt_Client", "Cmd_OK", "Cmd_COR", "Cmd_Del", "Cmd_New",
                                     "Cmd_Exit", "Cmd_Copy", "Txt_Pass", "Cmd_Lock", "Lst_Names"}));
        // Shift+Tab visits the same controls in reverse order.
        QCOMPARE(back, Reversed(round));
        QVERIFY(closedByEsc);
    }

    void wrongPasswordInTheWindowIsTold() {
        writeList({"A", "B"}, "pass");
        ModalSeen msg2, msg3, ask;
        QVERIFY(open(QStringLiteral("pass"), [&](QWidget *w) {
            MODAL_CHILD(pass, w, QLineEdit, QStringLiteral("Txt_Pass"));
            MODAL_CHILD(name, w, QLineEdit, QStringLiteral("Txt_Client"));
            MODAL_CHILD(names, w, QListWidget, QStringLiteral("Lst_Names"));
            // a new name under a wrong password: message 2, nothing added
            typeIntoBox(pass, QStringLiteral("wrong"));
            clickButton(w, QStringLiteral("Cmd_New"));
            QVERIFY(!name->isReadOnly());
            typeIntoBox(name, QStringLiteral("Νέος"));
            // Queued before Cmd_OK, since the message appears during the click; the count staying
            // 2 shows nothing was added.
            answerNextModal(kOkText, &msg2);
            clickButton(w, QStringLiteral("Cmd_OK"));
            QTRY_VERIFY(msg2.seen);
            QCOMPARE(names->count(), 2);
            // the right password (the one the list was opened with): added
            typeIntoBox(pass, QString());
            clickButton(w, QStringLiteral("Cmd_OK")); // ends the dropped entry
            clickButton(w, QStringLiteral("Cmd_New"));
            // The blanks around the name are dropped: the file later holds "Νέος Μελετητής".
            typeIntoBox(name, QStringLiteral("  Νέος Μελετητής "));
            answerNextModal(kYesText, &ask);
            clickButton(w, QStringLiteral("Cmd_OK"));
            QTRY_VERIFY(ask.seen);
            // a wrong current password when changing it: message 3
            GivePassword(QStringLiteral("nope"));
            onModalNamed(QStringLiteral("MessageBox"), [&msg3](QWidget *box) {
                msg3.seen = true;
                msg3.text = static_cast<QMessageBox *>(box)->text();
                static_cast<QDialog *>(box)->accept();
            });
            clickButton(w, QStringLiteral("Cmd_Lock"));
            QTRY_VERIFY(msg3.seen);
        }));
        QCOMPARE(msg2.text, QStringLiteral("!! ΔΕΝ έχετε δώσει το Password !!"));
        QCOMPARE(ask.title, QStringLiteral("... ΠΡΟΣΘΗΚΗ ΟΝΟΜΑΤΟΣ ΜΕΛΕΤΗΤΗ ΣΤΗ ΛΙΣΤΑ ..."));
        QCOMPARE(msg3.text, QStringLiteral("!! Το Password ΔΕΝ ισχύει !!"));
        QCOMPARE(readList().names, std::vector<std::string>({"A", "B", "Νέος Μελετητής"}));
        // The failed change leaves the list's password as it was.
        QVERIFY(readList().opensWith("pass"));
    }

    // Deleting (never the only entry), an empty new name, and the modes a
    // closed window keeps for its next opening.
    void deletionAndModesAcrossOpenings() {
        writeList({"A", "B"}, "");
        ModalSeen ask, only;
        QVERIFY(open(QString(), [&](QWidget *w) {
            MODAL_CHILD(list, w, QListWidget, QStringLiteral("Lst_Names"));
            MODAL_CHILD(del, w, QPushButton, QStringLiteral("Cmd_Del"));
            // Selects A before deleting. The Yes answer removes it; a second delete on the only
            // entry gives just a message.
            list->setCurrentRow(0);
            answerNextModal(kYesText, &ask);
            clickButton(w, QStringLiteral("Cmd_Del"));
            QTRY_VERIFY(ask.seen);
            QCOMPARE(Entries(list), QStringList({"B"}));
            answerNextModal(kOkText, &only);
            clickButton(w, QStringLiteral("Cmd_Del"));
            QTRY_VERIFY(only.seen);
            // an empty new name is dropped without a question
            clickButton(w, QStringLiteral("Cmd_OK")); // ends the deletion's mode
            // The beep count before an empty new name, used to show that dropping it makes no
            // sound.
            const int beeps = BeepCount();
            clickButton(w, QStringLiteral("Cmd_New"));
            clickButton(w, QStringLiteral("Cmd_OK"));
            QCOMPARE(BeepCount(), beeps);
            QCOMPARE(list->count(), 1);
            // After the empty name is dropped, Cmd_Del is enabled again.
            QVERIFY(del->isEnabled());
            // closed while a new name is entered
            clickButton(w, QStringLiteral("Cmd_New"));
        }));
        QCOMPARE(ask.title, QStringLiteral("... ΔΙΑΓΡΑΦΗ ΟΝΟΜΑΤΟΣ ΜΕΛΕΤΗΤΗ ΑΠΟ ΤΗ ΛΙΣΤΑ ..."));
        QCOMPARE(only.text, QStringLiteral("... ΔΕΝ μπορώ να διαγράψω τη μοναδική Καταχώρηση ..."));
        QCOMPARE(readList().names, std::vector<std::string>({"B"}));
        // the next opening starts without the modes of this one: Cmd_OK asks
        // and the panel shows the name chosen
        ModalSeen again;
        // A second opening of the same list, to check that no mode carries over from the window
        // closed during new-name entry.
        QVERIFY(open(QString(), [&again](QWidget *w) {
            MODAL_CHILD(panel, w, QLabel, QStringLiteral("SSPanel1"));
            answerNextModal(kYesText, &again);
            clickButton(w, QStringLiteral("Cmd_OK"));
            QTRY_VERIFY(again.seen);
            QCOMPARE(panel->text(), QStringLiteral("B"));
        }));
        QVERIFY(again.text.contains(QStringLiteral("... Μελετητής : B ...")));
        // Accepting the question in the fresh window sets the chosen name and leaves NewMode off.
        QCOMPARE(choice_.ClientName, std::string("B"));
        QVERIFY(!choice_.NewMode);
    }

    void chosenNameHeadsThePrintouts() {
        writeList({"A", "B", "C"}, "");
        ModalSeen ask;
        QVERIFY(open(QString(), [&](QWidget *w) {
            MODAL_CHILD(list, w, QListWidget, QStringLiteral("Lst_Names"));
            MODAL_CHILD(panel, w, QLabel, QStringLiteral("SSPanel1"));
            // Clicks row 2 (C) through the viewport, as a user would, before confirming with
            // Cmd_OK.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(2)).center());
            answerNextModal(kYesText, &ask);
            clickButton(w, QStringLiteral("Cmd_OK"));
            QTRY_VERIFY(ask.seen);
            QCOMPARE(panel->text(), QStringLiteral("C"));
        }));
        QVERIFY(ask.text.contains(QStringLiteral("... Μελετητής : C ...")));
        QCOMPARE(choice_.ClientName, std::string("C"));
        // Clearing DesignerName and reloading it shows that the choice was stored where
        // LoadDesignerName reads it.
        choice_.DesignerName.clear();
        choice_.LoadDesignerName();
        QCOMPARE(choice_.DesignerName, std::string("C"));
        // the next opening selects the name in force
        int row = -1;
        QVERIFY(open(QString(), [&row](QWidget *w) {
            MODAL_CHILD(list, w, QListWidget, QStringLiteral("Lst_Names"));
            // On reopening, the list selects the name in force, C at row 2.
            row = list->currentRow();
        }));
        QCOMPARE(row, 2);
    }

    void olderListIsHashedOnceOpened() {
        // an older list holds its password scrambled: accepted once, then hashed
        ClientRecord r;
        r.Number = 1;
        // The name and password are scrambled to their field widths and written as one raw record,
        // replacing any file.
        r.Name = ScrambleField("Παλιός", ClientRecord::kNameWidth);
        r.Password = ScrambleField("old", kPasswordFieldWidth);
        {
            std::ofstream out(folder() / kDesignerListFile, std::ios::binary | std::ios::trunc);
            out << r.ToRecord().bytes();
        }
        // The empty inside callback only opens and closes the window; the opening itself rewrites
        // the password field.
        QVERIFY(open(QStringLiteral("old"), [](QWidget *) {}));
        DesignerList list = readList();
        QVERIFY(IsHashedPasswordField(list.passwordField));
        QVERIFY(list.opensWith("old"));
    }

    void passwordChangeTwice() {
        writeList({"A"}, "old");
        bool secondSeen = false;
        QVERIFY(open(QStringLiteral("old"), [&secondSeen](QWidget *w) {
            // first the current password, then the new one in both boxes
            onModalNamed(QStringLiteral("FrmCLPass"), [&secondSeen](QWidget *first) {
                MODAL_CHILD(oldPass, first, QLineEdit, QStringLiteral("TxtPass"));
                typeIntoBox(oldPass, QStringLiteral("old"));
                onModalNamed(QStringLiteral("FrmCLPass"), [&secondSeen](QWidget *second) {
                    secondSeen = true;
                    MODAL_CHILD(newPass, second, QLineEdit, QStringLiteral("TxtPass"));
                    MODAL_CHILD(again, second, QLineEdit, QStringLiteral("TxtPassOK"));
                    // Only the new-password window shows the confirmation box.
                    QVERIFY(again->isVisible());
                    typeIntoBox(newPass, QStringLiteral("neu"));
                    typeIntoBox(again, QStringLiteral("neu"));
                    if (!clickButton(second, QStringLiteral("CmdOK")))
                        closeModal(second);
                });
                if (!clickButton(first, QStringLiteral("CmdOK")))
                    closeModal(first);
            });
            // Cmd_Lock starts the change that runs the two password windows handled above.
            clickButton(w, QStringLiteral("Cmd_Lock"));
        }));
        QVERIFY(secondSeen);
        const DesignerList list = readList();
        QVERIFY(list.opensWith("neu"));
        // After the change, only the new password opens the list.
        QVERIFY(!list.opensWith("old"));
    }
};

QTEST_MAIN(TstDesignerList)
#include "tst_designerlist.moc"
