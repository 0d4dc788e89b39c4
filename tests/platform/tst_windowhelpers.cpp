// Window helpers: screen check, placement, selection, list sizing.
#include <QAbstractItemView>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "platform/formkit.h"
#include "platform/standardicon.h"
#include "platform/frmvers.h"
#include "platform/spreadgrid.h"
#include "platform/tablewindow.h"
#include "platform/windowhelpers.h"
#include "platform/desktop.h"
#include "platform/workbookprogress.h"
#include "tests/support/guitest.h"

using namespace tervan;

namespace {

// Counts the paints of the widgets it watches, and the turns of the
// window to inactive and back that reach them.
class Watch : public QObject {
public:
    int paints = 0;
    int turns = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        else if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
            ++turns;
        return false;
    }
};

} // namespace

class TstWindowHelpers : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { SetScreenPixelsForTest(QSize()); }

    // Each kind of control takes the colours on its own roles and leaves
    // the others as the style gives them: a label's text never reaches the
    // entry's, a button's face never the window's.
    void coloursGoToTheirRolesOnly_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("roles"); // the roles set, in the order of kRoles below
        QTest::addColumn<bool>("filled");
        QTest::newRow("entry") << 0 << QStringLiteral("Base Text") << false;
        QTest::newRow("whole") << 1 << QStringLiteral("Base Window Text WindowText") << true;
        QTest::newRow("face") << 2 << QStringLiteral("Window WindowText") << false;
        QTest::newRow("filled face") << 3 << QStringLiteral("Window WindowText") << true;
        QTest::newRow("button") << 4 << QStringLiteral("Button ButtonText") << false;
        QTest::newRow("list") << 5 << QStringLiteral("Base Button Text ButtonText") << false;
    }
    void coloursGoToTheirRolesOnly() {
        QFETCH(int, kind);
        QFETCH(QString, roles);
        QFETCH(bool, filled);
        const ColourRoles kinds[] = {kEntryColours,      kWholeColours,  kFaceColours,
                                     kFilledFaceColours, kButtonColours, kListColours};
        const std::pair<QPalette::ColorRole, QString> kRoles[] = {
            {QPalette::Base, QStringLiteral("Base")},
            {QPalette::Window, QStringLiteral("Window")},
            {QPalette::Button, QStringLiteral("Button")},
            {QPalette::Text, QStringLiteral("Text")},
            {QPalette::WindowText, QStringLiteral("WindowText")},
            {QPalette::ButtonText, QStringLiteral("ButtonText")}};
        const QColor background(1, 2, 3), text(4, 5, 6);
        QWidget w;
        const QPalette before = w.palette();
        SetColours(&w, background, text, kinds[kind]);
        QStringList set;
        for (const auto &[role, name] : kRoles) {
            const QColor now = w.palette().color(role);
            if (now != before.color(role)) {
                QVERIFY2(now == background || now == text, qPrintable(name));
                // backgrounds on the faces, texts on the texts
                QCOMPARE(now == text, name.contains(QStringLiteral("Text")));
                set << name;
            }
        }
        QCOMPARE(set.join(QLatin1Char(' ')), roles);
        QCOMPARE(w.autoFillBackground(), filled);
        // an invalid colour leaves its roles alone
        QWidget plain;
        SetColours(&plain, QColor(), QColor(), kinds[kind]);
        QCOMPARE(plain.palette(), before);
        QVERIFY(!plain.autoFillBackground());
    }

    // A window that a box comes over keeps its look, and its grids are
    // not repainted cell by cell when it turns inactive and again when the
    // box closes (a network's table of 1498 rows took longer than the box
    // over it).  A grid that does look different when inactive (colours
    // of its own) is repainted as before, and a control open in a grid
    // (a cell's editor) is told of each turn either way.
    void aWindowUnderABoxKeepsItsGrids_data() {
        QTest::addColumn<bool>("spreadGrid");
        QTest::addColumn<bool>("coloursOfItsOwn");
        QTest::newRow("spread grid") << true << false;
        QTest::newRow("read-only grid") << false << false;
        QTest::newRow("spread grid, paler when inactive") << true << true;
        QTest::newRow("read-only grid, paler when inactive") << false << true;
    }
    void aWindowUnderABoxKeepsItsGrids() {
        QFETCH(bool, spreadGrid);
        QFETCH(bool, coloursOfItsOwn);
        // a desktop whose inactive windows show their selection paler
        const QPalette desktop = QApplication::palette();
        QPalette greyed = desktop;
        greyed.setColor(QPalette::Inactive, QPalette::Highlight, QColor(145, 141, 126));
        QApplication::setPalette(greyed);
        const auto restore = qScopeGuard([&] { QApplication::setPalette(desktop); });
        QDialog window;
        SetupDialog(&window, "FrmGrid", QStringLiteral("πίνακας"), 6000, 4000, QColor(255, 255, 192));
        QStandardItemModel model(40, 6);
        for (int r = 0; r < 40; ++r)
            for (int c = 0; c < 6; ++c)
                model.setItem(r, c, new QStandardItem(QString::number(r * 6 + c)));
        QTableView *grid = nullptr;
        if (spreadGrid) {
            auto *spread = new SpreadGrid(40, 6, &window);
            for (int r = 1; r <= 40; ++r)
                spread->setText(r, 1, QString::number(r));
            grid = spread;
        } else {
            grid = new QTableView(&window);
            SetupReadOnlyGrid(grid);
            grid->setModel(&model);
        }
        grid->setGeometry(10, 10, 360, 220);
        if (coloursOfItsOwn) {
            QPalette paler = grid->palette();
            paler.setColor(QPalette::Inactive, QPalette::Base, QColor(240, 240, 240));
            grid->setPalette(paler);
        }
        auto *editor = new QLineEdit(grid->viewport());
        editor->setGeometry(0, 0, 80, 20);
        auto *button = new QPushButton(QStringLiteral("ΟΚ"), &window);
        button->setGeometry(10, 240, 80, 24);
        // the window's and the grid's colours the same whether active or not
        QCOMPARE(window.palette().isEqual(QPalette::Active, QPalette::Inactive), true);
        QCOMPARE(window.palette().color(QPalette::Inactive, QPalette::Window), QColor(255, 255, 192));
        QCOMPARE(grid->viewport()->palette().isEqual(QPalette::Active, QPalette::Inactive), !coloursOfItsOwn);

        window.show();
        button->setFocus();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        Watch cells, told;
        grid->viewport()->installEventFilter(&cells);
        grid->horizontalHeader()->viewport()->installEventFilter(&cells);
        editor->installEventFilter(&told);

        {
            QDialog box(&window);
            box.resize(200, 100);
            box.show();
            box.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&box));
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (coloursOfItsOwn)
            QVERIFY(cells.paints > 0);
        else
            QCOMPARE(cells.paints, 0);
        QCOMPARE(told.turns, 2);
    }

    void screenCheck_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("tooSmall");
        QTest::newRow("1280x600") << QSize(1280, 600) << true;
        QTest::newRow("800x1024") << QSize(800, 1024) << true;
        QTest::newRow("1024x768") << QSize(1024, 768) << false;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << false;
    }
    void screenCheck() {
        QFETCH(QSize, screen);
        QFETCH(bool, tooSmall);
        SetScreenPixelsForTest(screen);
        QCOMPARE(ScreenTooSmall(), tooSmall);
    }

    // The end of a workbook's writing, as the windows that write one tell
    // it: the file written and its folder, or the reason it was not.
    void workbookWrittenIsTold_data() {
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::newRow("written")
            << true << QStringLiteral("ΔΗΜΙΟΥΡΓΙΑ ΑΡΧΕΙΟΥ Microsoft Excel")
            << QStringLiteral("Δημιουργήθηκε το Αρχείο < Έλεγχος 55.xlsx >, στο Folder < Ανταλλαγή >")
            << int(QMessageBox::Information);
        QTest::newRow("not written") << false
                                     << QStringLiteral(
                                            "Η δημιουργία Αρχείου του Microsoft Excel, ΔΕΝ ΕΙΝΑΙ ΔΥΝΑΤΗ")
                                     << QStringLiteral("... ΔΕΝ γράφτηκε το Αρχείο < Έλεγχος 55.xlsx > ...")
                                     << int(QMessageBox::Warning);
    }
    void workbookWrittenIsTold() {
        QFETCH(bool, written);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(int, icon);
        QWidget window;
        window.show();
        test::ModalSeen seen;
        test::answerNextBox(QStringLiteral("OK"), &seen);
        TellWorkbookWritten(&window, std::filesystem::path("Μελέτη") / "Ανταλλαγή" / "Έλεγχος 55.xlsx",
                            written, "ο δίσκος γέμισε");
        QVERIFY(test::answered(seen));
        QCOMPARE(seen.title, title);
        QVERIFY2(seen.text.startsWith(text), qPrintable(seen.text));
        QCOMPARE(seen.text.contains(QStringLiteral("ο δίσκος γέμισε")), !written);
        QCOMPARE(int(seen.icon), icon);
    }

    void centering() {
        SetScreenPixelsForTest(QSize(1024, 768));
        QWidget w;
        w.resize(400, 266);
        QCOMPARE(CenterForm(&w), QPoint(312, 251));
        // 200 twips lower than centred
        QCOMPARE(CenterForm(&w, -200, 0), QPoint(312, 264));
    }

    // The standard icons loaded when drawn look exactly like the style's
    // own: every size a button asks for, between and beyond the pictures'
    // sizes, enabled and disabled, as a pixmap and painted.
    void standardIconsLookLikeTheStyles_data() {
        QTest::addColumn<int>("sp");
        for (const QStyle::StandardPixmap sp :
             {QStyle::SP_FileIcon, QStyle::SP_TrashIcon, QStyle::SP_ArrowUp, QStyle::SP_ArrowDown,
              QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward, QStyle::SP_MediaSeekForward,
              QStyle::SP_MediaSkipForward, QStyle::SP_DialogOpenButton, QStyle::SP_DialogSaveButton,
              QStyle::SP_DriveHDIcon})
            QTest::addRow("%d", int(sp)) << int(sp);
    }
    void standardIconsLookLikeTheStyles() {
        QFETCH(int, sp);
        const auto which = QStyle::StandardPixmap(sp);
        QPushButton button;
        const QIcon style = button.style()->standardIcon(which, nullptr, &button);
        // sizes in an order that loads a larger picture before a smaller one
        for (const int side : {24, 16, 18, 20, 32, 12, 48, 128, 200}) {
            const QIcon ours = StandardIcon(&button, which);
            QVERIFY(!ours.isNull());
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
                const QSize size(side, side);
                QCOMPARE(ours.actualSize(size, mode), style.actualSize(size, mode));
                QCOMPARE(ours.pixmap(size, mode).toImage(), style.pixmap(size, mode).toImage());
            }
            QImage painted(side, side, QImage::Format_ARGB32_Premultiplied), expected = painted;
            painted.fill(Qt::transparent);
            expected.fill(Qt::transparent);
            {
                QPainter p(&painted);
                ours.paint(&p, QRect(0, 0, side, side));
            }
            {
                QPainter p(&expected);
                style.paint(&p, QRect(0, 0, side, side));
            }
            QCOMPARE(painted, expected);
        }
        // one icon asked for every size in turn keeps matching
        const QIcon ours = StandardIcon(&button, which);
        for (const int side : {128, 16, 24, 32, 20})
            QCOMPARE(ours.pixmap(QSize(side, side)).toImage(), style.pixmap(QSize(side, side)).toImage());
    }

    void selectionLeavesTrailingBlanksOut() {
        QLineEdit box(QStringLiteral("12,5  "));
        SelectAllActive(&box);
        QCOMPARE(box.selectionStart(), 0);
        QCOMPARE(box.selectedText(), QStringLiteral("12,5"));
    }

    void dropWidth() {
        SetScreenPixelsForTest(QSize(1024, 768));
        QComboBox empty;
        const int before = empty.view()->minimumWidth();
        SetComboDropWidth(&empty); // no items: nothing changes
        QCOMPARE(empty.view()->minimumWidth(), before);

        QComboBox combo;
        combo.addItem(QString(400, QLatin1Char('W'))); // wider than the screen
        SetComboDropWidth(&combo);
        QCOMPARE(combo.view()->minimumWidth(), 1024 - 20);

        QComboBox wide;
        wide.addItem(QStringLiteral("Φ16x1"));
        wide.view()->setMinimumWidth(500);
        wide.resize(600, 20);
        SetComboDropWidth(&wide); // already wide enough
        QCOMPARE(wide.view()->minimumWidth(), 500);
    }

    // Enter presses the focused button of the form kit, or the window's
    // default button where it has one; Space always the focused one.
    void enterOnButtons() {
        QDialog dialog;
        QPushButton *a = tervan::MakeButton(&dialog, "A", QRect(0, 0, 80, 30), QStringLiteral("Α"), QColor());
        QPushButton *b =
            tervan::MakeButton(&dialog, "B", QRect(90, 0, 80, 30), QStringLiteral("Β"), QColor());
        QStringList pressed;
        connect(a, &QPushButton::clicked, &dialog, [&pressed] { pressed << QStringLiteral("A"); });
        connect(b, &QPushButton::clicked, &dialog, [&pressed] { pressed << QStringLiteral("B"); });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Return);
        QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(pressed, (QStringList{"B", "B"}));
        QVERIFY(dialog.isVisible());
        a->setDefault(true);
        pressed.clear();
        QTest::keyClick(b, Qt::Key_Return);
        QTest::keyClick(b, Qt::Key_Space);
        QCOMPARE(pressed, (QStringList{"A", "B"}));

        // the about box: Enter and Esc close it
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            tervan::FrmVers about;
            about.show();
            QVERIFY(QTest::qWaitForWindowActive(&about));
            QTest::keyClick(QApplication::focusWidget(), key);
            QVERIFY(!about.isVisible());
        }
    }
};

QTEST_MAIN(TstWindowHelpers)
#include "tst_windowhelpers.moc"
