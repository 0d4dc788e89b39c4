// The add-body dialog and the copy-sheet picker over a real main window,
// headless: typed and clicked through their controls.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/messagebox.h"
#include "platform/recordfile.h"
#include "catalogue/categories.h"
#include "sheets/frmunaradd.h"
#include "sheets/frmunarsheets.h"
#include "sheets/sheetrecords.h"
#include "tests/sheets/mainwindow.h"
#include "tests/support/storedstudy.h"
#include "tests/support/tabwalk.h"

using namespace tervan;

namespace {

// Position in the category list of the category of `number`.
int CategoryIndex(const std::filesystem::path &folder, std::int16_t number) {
    // Collects the category paths in the order ListCategories returns them and looks `number` up
    // among them. A number that matches no file gives index 0, which is the first item.
    std::vector<std::filesystem::path> files;
    for (const CategoryEntry &c : ListCategories(folder))
        files.push_back(c.path);
    const auto i = FindCategoryByNumber(files, number);
    return i ? static_cast<int>(*i) : 0;
}

} // namespace

using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

// One body record of a stored sheet. writeSheets writes label, load, room and type as given, and
// an all-default Body becomes an empty record in the middle of the sheet.
struct Body {
    QString label; // empty: a gap in the stored sheet
    float load = 0;
    float room = 0;
    QString type;
};

// The category is stored exactly as given, so 0 can be written.
// aCopyIntoAnEmptyGridTakesTheSheetsCategory relies on that.
struct StoredSheet {
    float category = 0;
    QList<Body> rows; // up to eight; the rest of the eight records stay empty
};

// What a message box showed before it was answered.
struct Seen {
    // Stays false when clickSame got an answer but no message box came first.
    bool shown = false;
    QString title;
    QString text;
};

// clickSame compares these with the button texts of the question box, and the button whose text
// matches exactly is clicked.
const QString kYes = QStringLiteral("Ναι");
const QString kNo = QStringLiteral("Όχι");

// Builds `count` bodies labelled prefix1..prefixN. Body i has load 1000 + 100·i and room 16 + i,
// so Bodies("Α", 2) gives Α1 at 1100/17 and Α2 at 1200/18. The copy tests recompute these figures
// from the row number.
QList<Body> Bodies(const QString &prefix, int count) {
    QList<Body> out;
    for (int i = 1; i <= count; ++i)
        out << Body{prefix + QString::number(i), 1000.0f + 100.0f * float(i), 16.0f + float(i),
                    QStringLiteral("II/905")};
    return out;
}

} // namespace

// Drives the add-body dialog and the copy-sheet picker through a real main window. Each test opens
// the window, optionally writes stored sheets, opens the dialog, then checks the grid, the
// document and the window's boxes.
class TstDialogs : public QObject {
    Q_OBJECT
    MainWindow m;
    // dlg_ owns the dialog made by openAdd. d_ points at it, or at a dialog on the stack in
    // theEighthBodyClosesTheDialog, and every control helper below looks only among d_'s children.
    std::unique_ptr<FrmUnarAdd> dlg_;
    FrmUnarAdd *d_ = nullptr; // the add-body dialog under test

    SpreadGrid *grid() { return m.grid(); }

    template <typename T>
    T *ctl(const char *name) {
        // Needs d_ set first, so box, button and roomTemp are usable only after openAdd or an
        // explicit d_ assignment.
        return child<T>(d_, QLatin1String(name)); // a missing one fails the test
    }
    QLineEdit *box(const char *name) { return ctl<QLineEdit>(name); }
    QPushButton *button(const char *name) { return ctl<QPushButton>(name); }
    QComboBox *roomTemp() { return ctl<QComboBox>("CboRoomTemp"); }

    // The main window on a fresh program folder, then the given stored sheets.
    void openMain(const QList<StoredSheet> &sheets = {}) {
        // The stored sheets are written after the window is open, into the folder the window uses.
        // With an empty list, writeSheets writes nothing.
        m.prepare();
        OPEN_MAIN(m);
        writeSheets(sheets);
    }

    void writeSheets(const QList<StoredSheet> &sheets) {
        if (sheets.isEmpty())
            return;
        std::vector<StoredSheetSpec> study;
        for (const StoredSheet &sheet : sheets) {
            StoredSheetSpec spec;
            spec.sheet.Subject = "ΘΕΜΑ ΤΗΣ ΜΕΛΕΤΗΣ";
            spec.sheet.Category = sheet.category;
            for (const Body &b : sheet.rows)
                // the results of the stored sheet ("ΣΩΜΑ", 85) are never copied
                spec.bodies.push_back(
                    {b.label.toStdString(), b.load, b.room, b.type.toStdString(), "ΣΩΜΑ", 85});
            study.push_back(spec);
        }
        WriteStudy(m.folder(), study);
    }

    // Bodies already on the sheet, rows 1..count.
    void keptBodies(int count) {
        // Puts Κ1..Κcount straight into the document, bypassing the dialog, each with load 500,
        // room 20 and type II/655. That type differs from the II/905 of Bodies, so copied rows can
        // be told apart from kept ones.
        for (int r = 1; r <= count; ++r) {
            BodyRow b;
            b.name = QStringLiteral("Κ%1").arg(r).toStdString();
            b.load = 500;
            b.roomTemp = 20;
            b.type = "II/655";
            m.w->document().putBody(r, b);
        }
    }

    // The loop figures a calculation would have left.
    void fillLoopBoxes() {
        // The load of 1500 is the starting running load. threeBodiesFillRowsAndTheDialogStays adds
        // 1000 + 1500 + 800 to it and expects 4800. The tests also expect all four boxes to be
        // cleared after an add or a copy.
        LoopFigures f;
        f.load = 1500;
        f.flow = 75;
        f.velocity = 0.13f;
        f.specificResistance = 7.79f;
        m.w->document().setFigures(f);
    }

    // Box order: loop load, flow, velocity, specific resistance.
    QStringList loopBoxes() {
        return {m.ui.TxtLoopLoad->text(), m.ui.TxtFlow->text(), m.ui.TxtVelocity->text(),
                m.ui.TxtSFR->text()};
    }

    // A category item of no file, chosen without the window noticing: a
    // copy that selects a category moves away from it, one that does not
    // leaves it.
    int strayCategoryItem() {
        // The signal blocker keeps the window from reacting to the new index. The item is appended
        // last, so its index is count − 1.
        QComboBox *cbo = m.ui.CboSomata;
        const QSignalBlocker block(cbo);
        cbo->addItem(QStringLiteral("Άλλη Κατηγορία"));
        cbo->setCurrentIndex(cbo->count() - 1);
        return cbo->currentIndex();
    }

    // A dialog counts as active while its parent window is, before it has
    // the keyboard itself: wait until it has.
    static bool waitActive(QWidget *w) {
        // qWaitFor polls with its default timeout and returns false if the dialog never became the
        // active window.
        return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; });
    }

    // The add-body dialog shown modally over the main window, without a
    // nested event loop so that the test can drive it.
    void openAdd() {
        // The dialog works on the main window's document and is parented to the main window, so it
        // is placed relative to it.
        dlg_ = std::make_unique<FrmUnarAdd>(m.w->document(), m.w.get());
        d_ = dlg_.get();
        // Application-modal plus show() instead of exec() keeps control in the test function,
        // which then types and clicks directly.
        d_->setWindowModality(Qt::ApplicationModal);
        d_->show();
        QVERIFY(waitActive(d_));
    }

    // Click in the box, mark its text, type.
    void enter(const char *name, const QString &text) {
        QLineEdit *b = box(name);
        // The click comes before the typing so that whatever selection the dialog makes on a click
        // is already in place when the text goes in.
        QTest::mouseClick(b, Qt::LeftButton); // the dialog's own selection rule runs first
        typeIntoBox(b, text);
    }

    void addBody(const QString &name, const QString &load, const QString &room) {
        enter("TxtSomaName", name);
        enter("TxtAdded", load);
        // findText gives −1 for a temperature that is not listed, which leaves no current item,
        // just as the noRoom case does.
        roomTemp()->setCurrentIndex(roomTemp()->findText(room));
        QTest::mouseClick(button("CmdOK"), Qt::LeftButton);
    }

    QString focusName() {
        // Gives an empty name when no widget has the keyboard focus.
        QWidget *f = QApplication::focusWidget();
        return f ? f->objectName() : QString();
    }

    QStringList gridRow(int r, std::initializer_list<int> cols) { return m.row(r, cols); }

    // ---- the picker ----------------------------------------------------------

    int pickerRuns_ = 0;
    // pickerRuns_ counts the modals onPicker handled. pickerMissing_ means the first one was not a
    // FrmUnarSheets. pickerLeftOpen_ means drive returned with the picker still visible.
    bool pickerMissing_ = false;
    bool pickerLeftOpen_ = false;
    QStringList pickerMessages_; // message boxes shown while the picker was driven

    // Answers with OK every message box that comes while `picker` is open,
    // noting its text.
    void watchPickerMessages(QPointer<FrmUnarSheets> picker) {
        // onNextModal handles a single modal, so the handler arms itself again for non-message
        // modals while the picker is visible. A message box is answered by clicking the button
        // with kOkText, and the watch then ends without re-arming. The QPointer becomes null once
        // the picker is destroyed.
        onNextModal([this, picker](QWidget *w) {
            if (!picker)
                return; // closed: what comes now is not the picker's
            if (auto *mb = qobject_cast<QMessageBox *>(w)) {
                pickerMessages_ << mb->text();
                for (auto *b : mb->findChildren<QAbstractButton *>())
                    if (b->text() == kOkText)
                        b->click();
                return;
            }
            if (picker->isVisible())
                watchPickerMessages(picker);
        });
    }

    // Clicks CmdSame.  The question about the bodies already there, when it
    // comes, is answered with `answer` and recorded in `question`; the picker
    // is handed to `drive`, and closed afterwards if it is still open.
    void clickSame(const QString &answer, std::function<void(FrmUnarSheets *)> drive,
                   Seen *question = nullptr) {
        // Reset on every call, so the flags and messages checked afterwards belong to this click
        // only.
        pickerRuns_ = 0;
        pickerMissing_ = false;
        pickerLeftOpen_ = false;
        pickerMessages_.clear();
        // A modal that is not the picker is marked as missing. Any dialog other than d_ is
        // rejected so it cannot block the test. The message watcher is armed before drive, so
        // message boxes raised by drive's clicks are answered. A picker still visible afterwards
        // is rejected and noted.
        auto onPicker = [this, drive](QWidget *w) {
            ++pickerRuns_;
            auto *p = qobject_cast<FrmUnarSheets *>(w);
            if (!p) {
                pickerMissing_ = true;
                if (auto *other = qobject_cast<QDialog *>(w); other && other != d_)
                    other->reject();
                return;
            }
            if (!waitActive(p))
                qWarning("the picker did not become active");
            watchPickerMessages(p);
            drive(p);
            if (p->isVisible()) {
                pickerLeftOpen_ = true;
                p->reject();
            }
        };
        // With no answer, the first modal is taken to be the picker. Otherwise the first modal is
        // treated as the question: its title and text are recorded, and onPicker is armed before
        // the answer is clicked so the picker opened by that answer is caught. A question without
        // a matching button is rejected.
        if (answer.isEmpty()) {
            onNextModal(onPicker);
        } else {
            onNextModal([answer, question, onPicker](QWidget *w) {
                auto *mb = qobject_cast<QMessageBox *>(w);
                if (question && mb) {
                    question->shown = true;
                    question->title = mb->windowTitle();
                    question->text = mb->text();
                }
                onNextModal(onPicker);
                for (auto *b : w->findChildren<QAbstractButton *>())
                    if (b->text() == answer) {
                        b->click();
                        return;
                    }
                if (auto *dl = qobject_cast<QDialog *>(w))
                    dl->reject();
            });
        }
        // QTRY_COMPARE keeps the event loop running until onPicker has handled exactly one modal,
        // whatever kind it was.
        QTest::mouseClick(button("CmdSame"), Qt::LeftButton);
        QTRY_COMPARE(pickerRuns_, 1);
    }

    // `line` is 1-based. For a double-click, the first press and release come from mouseClick,
    // then mouseDClick and a release follow, matching the event order of a real double-click.
    static void clickLine(FrmUnarSheets *p, int line, bool twice = false) {
        CHILD(lst, p, QListWidget, QStringLiteral("LstSheets"));
        const QPoint at = lst->visualItemRect(lst->item(line - 1)).center();
        QTest::mouseClick(lst->viewport(), Qt::LeftButton, {}, at);
        if (twice) { // the second press of a double-click
            QTest::mouseDClick(lst->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(lst->viewport(), Qt::LeftButton, {}, at);
        }
    }

    static void clickOk(FrmUnarSheets *p) {
        CHILD(ok, p, QPushButton, QStringLiteral("CmdOK"));
        QTest::mouseClick(ok, Qt::LeftButton);
    }

private slots:
    void initTestCase() { QVERIFY(m.dir.isValid()); }

    // The dialog is destroyed before the main window. It is the main window's child, so deleting
    // the window first would also delete the dialog and leave dlg_ to delete it a second time.
    void cleanup() {
        dlg_.reset();
        d_ = nullptr;
        m.w.reset();
    }

    // Checks the fixed size (minimum equals maximum), the absence of minimise and maximise
    // buttons, and the top-right alignment with the main window's frame. It also checks the 23
    // temperatures from 8 to 30 with 20 preselected, and the focus order.
    void opensAtTheTopRightOfTheMainWindow() {
        openMain();
        openAdd();
        QCOMPARE(d_->objectName(), QStringLiteral("FrmUnarAdd"));
        QCOMPARE(d_->windowTitle(), QStringLiteral("ΠΡΟΣΘΗΚΗ ΧΩΡΟΥ ή ΘΕΡΜΑΝΤΙΚΟΥ ΣΩΜΑΤΟΣ, ΣΤΗ ΛΙΣΤΑ"));
        QCOMPARE(d_->size(), QSize(593, 164));
        QCOMPARE(d_->minimumSize(), d_->maximumSize());
        QVERIFY(!(d_->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(d_->frameGeometry().top(), m.w->frameGeometry().top());
        QCOMPARE(d_->frameGeometry().right(), m.w->frameGeometry().right());

        QStringList temps;
        for (int i = 0; i < roomTemp()->count(); ++i)
            temps << roomTemp()->itemText(i);
        QCOMPARE(temps.size(), 23);
        QCOMPARE(temps.first(), QStringLiteral("8"));
        QCOMPARE(temps.last(), QStringLiteral("30"));
        QCOMPARE(roomTemp()->currentText(), QStringLiteral("20"));
        QVERIFY(!roomTemp()->isEditable());
        QVERIFY(box("TxtAdded")->text().isEmpty());
        QCOMPARE(focusName(), QStringLiteral("TxtSomaName"));
        QCOMPARE(button("CmdSame")->toolTip(), QStringLiteral(" ΤΟ ΤΡΕΧΟΝ ΦΥΛΛΟ, ΘΑ ΓΙΝΕΙ ΟΜΟΙΟ ΜΕ ΤΟ ..."));
        QVERIFY(!button("CmdSame")->icon().isNull());

        // Tab walks the boxes and the commands round, Shift+Tab back
        const QStringList round = TabRound(box("TxtSomaName"));
        QCOMPARE(round, (QStringList{"TxtSomaName", "TxtAdded", "CboRoomTemp", "CmdOK", "CmdSame",
                                     "CmdCancel", "TxtSomaName"}));
        // Shift+Tab must visit the same controls in exactly the reverse order.
        QCOMPARE(TabRound(box("TxtSomaName"), true), Reversed(round));

        // Esc is ΑΚΥΡΩΣΗ
        QTest::keyClick(box("TxtSomaName"), Qt::Key_Escape);
        // Esc closes the dialog as rejected, the same as the cancel command.
        QVERIFY(!d_->isVisible());
        QCOMPARE(d_->result(), int(QDialog::Rejected));
    }

    void threeBodiesFillRowsAndTheDialogStays() {
        openMain();
        // Setting the current sheet to 4 is expected to show up as "4" in Txta_a once bodies are
        // added.
        m.doc().setCurrentSheet(4); // the sheet-number box is set from it
        fillLoopBoxes();            // a running load of 1500 to start from
        openAdd();
        addBody(QStringLiteral("Α1"), QStringLiteral("1000"), QStringLiteral("20"));
        addBody(QStringLiteral("Α2"), QStringLiteral("1500"), QStringLiteral("18"));
        addBody(QStringLiteral("Α3"), QStringLiteral("800"), QStringLiteral("8"));

        // Column 10 stays empty because the dialog sets name, load and room only, never a type.
        QCOMPARE(gridRow(1, {1, 2, 3, 10}), QStringList({"Α1", Seps("1000,00"), Seps("20,00"), ""}));
        QCOMPARE(gridRow(2, {1, 2, 3, 10}), QStringList({"Α2", Seps("1500,00"), Seps("18,00"), ""}));
        QCOMPARE(gridRow(3, {1, 2, 3, 10}), QStringList({"Α3", Seps("800,00"), Seps("8,00"), ""}));
        QCOMPARE(grid()->lastDataRow(), 3);
        QVERIFY(d_->isVisible());
        QCOMPARE(focusName(), QStringLiteral("TxtSomaName"));
        // After OK the name box keeps the last name, and the focus returns to it.
        QCOMPARE(box("TxtSomaName")->text(), QStringLiteral("Α3")); // kept for the next body
        QCOMPARE(loopBoxes(), QStringList({"", "", "", ""}));
        QCOMPARE(m.ui.Txta_a->text(), QStringLiteral("4"));
        // 1500 from fillLoopBoxes plus 1000, 1500 and 800 gives 4800.
        QCOMPARE(d_->runningLoopLoad(), 4800.0f);
        QVERIFY(m.doc().studyChanged());
    }

    void theEighthBodyClosesTheDialog() {
        openMain();
        // Seven kept rows leave room for exactly one more body in the eight-row loop.
        keptBodies(7);
        LoopFigures f;
        f.load = 3500;
        m.w->document().setFigures(f);
        // This test uses exec(), so the dialog runs its own event loop. The onNextModal handler
        // drives it from inside that loop once it is active.
        FrmUnarAdd dlg(m.w->document(), m.w.get());
        d_ = &dlg;
        bool stayedAfterFirst = false;
        onNextModal([&](QWidget *w) {
            if (w != &dlg || !waitActive(&dlg))
                return;
            addBody(QStringLiteral("Β8"), QStringLiteral("1250"), QStringLiteral("22"));
            // Read right after OK; the eighth body must already have closed the dialog by then.
            stayedAfterFirst = dlg.isVisible();
        });
        // Ten seconds on, the dialog is rejected so that exec() returns even if the dialog stayed
        // open; the Accepted comparison then fails.
        QTimer::singleShot(10000, &dlg, &QDialog::reject); // only if it failed to close
        QCOMPARE(dlg.exec(), int(QDialog::Accepted));
        QVERIFY(!stayedAfterFirst);
        QCOMPARE(gridRow(8, {1, 2, 3}), QStringList({"Β8", Seps("1250,00"), Seps("22,00")}));
        // The loop load becomes 3500 + 1250 = 4750.
        QCOMPARE(m.ui.TxtLoopLoad->text(), Seps(QStringLiteral("4.750")));
        QVERIFY(m.doc().studyChanged());
    }

    void emptyRowsAreSqueezedOutFirst() {
        openMain();
        // Bodies sit in rows 1, 3 and 5 with gaps between them. Row 6 holds a sized body with
        // neither name nor load.
        for (int r : {1, 3, 5}) {
            BodyRow b;
            b.name = QStringLiteral("Γ%1").arg(r).toStdString();
            b.load = 700;
            b.roomTemp = 20;
            m.w->document().putBody(r, b);
        }
        BodyRow sized; // not empty, though without a load
        sized.body = SizedBody{"ΣΩΜΑ", 0, 0, 0, 0};
        m.w->document().putBody(6, sized);
        // The body types offered at row 1, column 10 before the add. After the rows are squeezed,
        // row 8 must offer the same list.
        const QStringList types = grid()->listItems(1, 10);
        QVERIFY(!types.isEmpty());
        openAdd();
        addBody(QStringLiteral("Γ9"), QStringLiteral("900"), QStringLiteral("20"));
        QCOMPARE(gridRow(1, {1}), QStringList({"Γ1"}));
        QCOMPARE(gridRow(2, {1}), QStringList({"Γ3"}));
        QCOMPARE(gridRow(3, {1}), QStringList({"Γ5"}));
        // The sized body counts as non-empty: it moves up from row 6 to row 4, so the new body
        // lands in row 5.
        QCOMPARE(gridRow(4, {1, 2, 11}), QStringList({"", "", "ΣΩΜΑ"}));
        QCOMPARE(gridRow(5, {1, 2, 3}), QStringList({"Γ9", Seps("900,00"), Seps("20,00")}));
        QCOMPARE(grid()->lastDataRow(), 5);
        // the rows that came in at the bottom offer the body types again
        QCOMPARE(grid()->listItems(8, 10), types);
    }

    void theLoadBoxTakesDigitsOnly() {
        openMain();
        openAdd();
        enter("TxtSomaName", QStringLiteral("Δ1"));
        // Every non-digit is dropped, so "1a5-0Ω0" ends up as "1500".
        enter("TxtAdded", QStringLiteral("1a5-0Ω0"));
        QLineEdit *added = box("TxtAdded");
        QCOMPARE(added->text(), QStringLiteral("1500"));
        // Leaving the box shows the load with a thousands separator. Coming back shows the plain
        // digits, all selected.
        QTest::keyClick(added, Qt::Key_Return); // Enter moves on like Tab
        QCOMPARE(focusName(), QStringLiteral("CboRoomTemp"));
        QCOMPARE(added->text(), Seps(QStringLiteral("1.500")));
        QTest::keyClick(roomTemp(), Qt::Key_Backtab);
        QCOMPARE(focusName(), QStringLiteral("TxtAdded"));
        QCOMPARE(added->text(), QStringLiteral("1500"));
        QTRY_COMPARE(added->selectedText(), QStringLiteral("1500"));
        QTest::mouseClick(button("CmdOK"), Qt::LeftButton);
        QCOMPARE(gridRow(1, {1, 2, 3}), QStringList({"Δ1", Seps("1500,00"), Seps("20,00")}));
    }

    // Each row gives a name and the part the dialog is expected to select when the box is clicked.
    // A single letter selects nothing.
    void theNameIsSelectedFromItsNumber_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("selected");
        QTest::newRow("letter and digits") << QStringLiteral("Σ12") << QStringLiteral("12");
        QTest::newRow("digits only") << QStringLiteral("12") << QStringLiteral("12");
        QTest::newRow("two letters") << QStringLiteral("ΑΒ3") << QStringLiteral("Β3");
        QTest::newRow("one letter") << QStringLiteral("Α") << QString();
    }

    void theNameIsSelectedFromItsNumber() {
        QFETCH(QString, name);
        QFETCH(QString, selected);
        openMain();
        openAdd();
        box("TxtSomaName")->setText(name);
        // Clicking away and then back makes the name box's click handling run on the text set just
        // before. QTRY allows for a selection applied later in the event loop.
        QTest::mouseClick(box("TxtAdded"), Qt::LeftButton);
        QTest::mouseClick(box("TxtSomaName"), Qt::LeftButton);
        QTRY_COMPARE(box("TxtSomaName")->selectedText(), selected);
    }

    // Each row breaks exactly one check. The focus must land on the control for that check, with
    // no row written and no message shown.
    void checksMoveTheFocusAndWriteNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("load");
        QTest::addColumn<bool>("noRoom");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no load") << QStringLiteral("Ε1") << QString() << false << QStringLiteral("TxtAdded");
        QTest::newRow("zero load") << QStringLiteral("Ε1") << QStringLiteral("0") << false
                                   << QStringLiteral("TxtAdded");
        QTest::newRow("no name") << QString() << QStringLiteral("900") << false
                                 << QStringLiteral("TxtSomaName");
        QTest::newRow("blank name") << QStringLiteral("   ") << QStringLiteral("900") << false
                                    << QStringLiteral("TxtSomaName");
        QTest::newRow("no room temperature")
            << QStringLiteral("Ε1") << QStringLiteral("900") << true << QStringLiteral("CboRoomTemp");
    }

    void checksMoveTheFocusAndWriteNothing() {
        QFETCH(QString, name);
        QFETCH(QString, load);
        QFETCH(bool, noRoom);
        QFETCH(QString, focus);
        openMain();
        openAdd();
        // An unchanged beep count means no message box came up.
        const int beeps = BeepCount();
        enter("TxtSomaName", name);
        enter("TxtAdded", load);
        if (noRoom)
            roomTemp()->setCurrentIndex(-1);
        QTest::mouseClick(button("CmdOK"), Qt::LeftButton);
        QCOMPARE(focusName(), focus);
        // A load of 0 is not kept: the box ends up empty.
        if (load == QLatin1String("0"))
            QCOMPARE(box("TxtAdded")->text(), QString()); // 0 leaves the box empty
        QCOMPARE(grid()->lastDataRow(), 0);
        QVERIFY(d_->isVisible());
        QVERIFY(!m.doc().studyChanged());
        QCOMPARE(BeepCount(), beeps); // no message
    }

    // ---- the picker ----------------------------------------------------------

    void thePickerListsTheStoredSheets() {
        openMain();
        openAdd();

        // no stored sheet: nothing opens
        clickSame(QString(), [](FrmUnarSheets *) {});
        // With no sheet stored, the first modal after the click is not a picker, and onPicker has
        // already rejected it.
        QVERIFY(pickerMissing_);

        writeSheets({{1, Bodies("Α", 2)}, {1, Bodies("Β", 3)}, {1, Bodies("Γ", 1)}});
        QStringList lines;
        QString title;
        QRect placed;
        bool stayedWithoutChoice = false;
        QStringList walk;
        bool stayedOnEsc = false;
        clickSame(QString(), [&](FrmUnarSheets *p) {
            CHILD(lst, p, QListWidget, QStringLiteral("LstSheets"));
            // the keyboard: Tab between the list and the command; no cancel, so Esc stays
            walk = TabRound(lst);
            // The picker has no cancel command, and Esc must leave it open.
            QTest::keyClick(lst, Qt::Key_Escape);
            stayedOnEsc = p->isVisible();
            for (int i = 0; i < lst->count(); ++i)
                lines << lst->item(i)->text();
            title = p->windowTitle();
            placed = p->frameGeometry();
            // OK with no line selected keeps the picker open.
            clickOk(p); // no line chosen
            stayedWithoutChoice = p->isVisible();
            // Closed here, so onPicker does not count the picker as left open.
            p->close();
        });
        QVERIFY(!pickerMissing_);
        QCOMPARE(walk, (QStringList{"LstSheets", "CmdOK", "LstSheets"}));
        QVERIFY(stayedOnEsc);
        QCOMPARE(lines, QStringList({QStringLiteral("Φύλλο Υπολογισμών Νο : 001"),
                                     QStringLiteral("Φύλλο Υπολογισμών Νο : 002"),
                                     QStringLiteral("Φύλλο Υπολογισμών Νο : 003")}));
        QCOMPARE(title, QStringLiteral("Καταχωρημένα Φύλλα Υπολογισμών"));
        // The picker is aligned to the top-right corner of the add-body dialog, not of the main
        // window.
        QCOMPARE(placed.top(), d_->frameGeometry().top());
        QCOMPARE(placed.right(), d_->frameGeometry().right());
        QVERIFY(stayedWithoutChoice);
        QCOMPARE(m.doc().sheetCount(), std::int16_t(3));
        QVERIFY(d_->isVisible());
        QCOMPARE(grid()->lastDataRow(), 0);

        // a study of a thousand sheets: the last one is numbered in full
        {
            // Replaces the sheets file with 1000 zero-filled records of SheetRecord::kLength bytes
            // each. The picker's count must follow the number of records.
            std::ofstream big(m.folder() / kSheetsFile, std::ios::binary | std::ios::trunc);
            big << std::string(1000 * SheetRecord::kLength, '\0');
        }
        lines.clear();
        clickSame(QString(), [&](FrmUnarSheets *p) {
            CHILD(lst, p, QListWidget, QStringLiteral("LstSheets"));
            // item(6) is the seventh line, so "007". Numbers are padded to three digits, and the
            // thousandth is printed in full as "1000".
            lines << lst->item(6)->text() << lst->item(lst->count() - 1)->text()
                  << QString::number(lst->count());
            p->close();
        });
        QCOMPARE(lines, QStringList({QStringLiteral("Φύλλο Υπολογισμών Νο : 007"),
                                     QStringLiteral("Φύλλο Υπολογισμών Νο : 1000"), QStringLiteral("1000")}));
    }

    void aCopyFollowsTheKeptBodiesOrIsRefused() {
        // Two sheets of category 2 with 5 and 6 bodies. Three bodies are kept, and an unused
        // category item is selected.
        openMain({{2, Bodies("Α", 5)}, {2, Bodies("Β", 6)}});
        keptBodies(3);
        fillLoopBoxes();
        const int stray = strayCategoryItem();
        openAdd();

        // 3 kept + 6 copied is more than a loop holds
        Seen question;
        // No keeps the three bodies. Sheet 2 then adds 6, making 9, which is more than the eight
        // rows. A message box comes up, the picker closes, and the grid keeps its 3 rows.
        clickSame(
            kNo,
            [&](FrmUnarSheets *p) {
                clickLine(p, 2);
                clickOk(p);
            },
            &question);
        QVERIFY(question.shown);
        QCOMPARE(question.title, QStringLiteral("!! ΠΡΟΣΟΧΗ !!"));
        QCOMPARE(question.text,
                 QStringLiteral("!! ΥΠΑΡΧΟΥΝ ΚΑΙ ΑΛΛΕΣ ΚΑΤΑΧΩΡΗΣΕΙΣ ΣΤΟ ΠΑΡΟΝ ΦΥΛΛΟ !!\n"
                                "  \n"
                                "... Θέλετε αυτές να Διαγραφούν (Yes) ή να Παραμείνουν (No) ?? ..."));
        QCOMPARE(pickerMessages_.size(), 1);
        // Only the watcher answered this message; no other message box came while the picker was
        // open.
        QVERIFY(pickerMessages_[0].contains(QStringLiteral("ΕΧΕΤΕ, ΗΔΗ, ΚΑΤΑΧΩΡΗΣΕΙ ΟΚΤΩ ΣΩΜΑΤΑ")));
        QVERIFY(!pickerLeftOpen_); // the refusal closed the picker ...
        QVERIFY(d_->isVisible());  // ... and not the add-body dialog
        QCOMPARE(grid()->lastDataRow(), 3);

        // 3 kept + 5 copied
        clickSame(kNo, [&](FrmUnarSheets *p) {
            clickLine(p, 1);
            clickOk(p);
        });
        QVERIFY(!pickerLeftOpen_);
        QVERIFY(pickerMessages_.isEmpty());
        QVERIFY(!d_->isVisible());
        QCOMPARE(d_->result(), int(QDialog::Accepted));
        for (int r = 1; r <= 3; ++r)
            QCOMPARE(gridRow(r, {1, 2}), QStringList({QStringLiteral("Κ%1").arg(r), Seps("500,00")}));
        // Row r holds body r − 3. Row 4 is Α1 with 1100 and 17. Column 4 and column 11 stay empty
        // because the stored results are not copied.
        for (int r = 4; r <= 8; ++r)
            QCOMPARE(gridRow(r, {1, 2, 3, 4, 10, 11}),
                     QStringList({QStringLiteral("Α%1").arg(r - 3),
                                  Seps(QStringLiteral("%1,00")).arg(1000 + 100 * (r - 3)),
                                  Seps(QStringLiteral("%1,00")).arg(16 + r - 3), "", "II/905", ""}));
        // The grid already had bodies, so the copy leaves the window's category where it was.
        QCOMPARE(m.ui.CboSomata->currentIndex(), stray); // the category stays
        QCOMPARE(loopBoxes(), QStringList({"", "", "", ""}));
        QVERIFY(m.doc().studyChanged());
    }

    void aCopyIntoAnEmptyGridTakesTheSheetsCategory() {
        // Six records: Ζ1, an empty one, then Ζ2..Ζ5. The copy drops the gap, so Ζ1..Ζ5 land in
        // rows 1 to 5.
        QList<Body> gapped = Bodies("Ζ", 5);
        gapped.insert(1, Body{}); // an empty row between the first two bodies
        openMain({{2, Bodies("Α", 2)}, {0, gapped}, {3, Bodies("Γ", 4)}});
        fillLoopBoxes();
        const int stray = strayCategoryItem();
        openAdd();
        clickSame(QString(), [&](FrmUnarSheets *p) { clickLine(p, 2, true); }); // double-click
        QVERIFY(!pickerLeftOpen_);
        QVERIFY(!d_->isVisible());
        for (int r = 1; r <= 5; ++r)
            QCOMPARE(
                gridRow(r, {1, 2, 3, 4, 10}),
                QStringList({QStringLiteral("Ζ%1").arg(r), Seps(QStringLiteral("%1,00")).arg(1000 + 100 * r),
                             Seps(QStringLiteral("%1,00")).arg(16 + r), "", "II/905"}));
        QCOMPARE(grid()->lastDataRow(), 5);
        // category 0 reads as the classic category 1
        QCOMPARE(m.w->document().category(), std::int16_t(1));
        // The grid was empty, so the copy selects the stored sheet's category, moving away from
        // the unused item.
        QVERIFY(m.ui.CboSomata->currentIndex() != stray);
        QCOMPARE(m.ui.CboSomata->currentIndex(), CategoryIndex(m.folder(), 1));
        QCOMPARE(loopBoxes(), QStringList({"", "", "", ""}));
        QVERIFY(m.doc().studyChanged());
    }

    void yesReplacesTheBodiesOnlyWhenASheetIsCopied() {
        openMain({{2, Bodies("Η", 6)}});
        keptBodies(3);
        openAdd();

        // Yes, then the picker closed without a choice: the bodies stay
        clickSame(kYes, [&](FrmUnarSheets *p) { p->close(); });
        QVERIFY(!pickerLeftOpen_);
        QVERIFY(d_->isVisible());
        QCOMPARE(grid()->lastDataRow(), 3);
        QCOMPARE(gridRow(3, {1}), QStringList({"Κ3"}));
        QVERIFY(!m.doc().studyChanged());

        // Yes, then a copy: six bodies replace the three (and so fit)
        const int stray = strayCategoryItem();
        // After Yes the three kept bodies go. Six copied bodies fit in eight, so no message comes
        // and the dialog closes.
        clickSame(kYes, [&](FrmUnarSheets *p) {
            clickLine(p, 1);
            clickOk(p);
        });
        QVERIFY(pickerMessages_.isEmpty()); // six fit: the three kept go
        QVERIFY(!d_->isVisible());
        QCOMPARE(grid()->lastDataRow(), 6);
        for (int r = 1; r <= 6; ++r)
            QCOMPARE(gridRow(r, {1, 10}), QStringList({QStringLiteral("Η%1").arg(r), "II/905"}));
        // the grid was empty for the copy: the sheet's category is chosen
        QVERIFY(m.ui.CboSomata->currentIndex() != stray);
        // The grid was empty for the copy, so the sheet's category 2 is selected.
        QCOMPARE(m.ui.CboSomata->currentIndex(), CategoryIndex(m.folder(), 2));
        QVERIFY(m.doc().studyChanged());
    }
};

// QTEST_MAIN creates the application and runs the private slots in declaration order, calling
// cleanup after each test function.
QTEST_MAIN(TstDialogs)
#include "tst_dialogs.moc"
