// Window helpers: screen check, placement, selection, list sizing.
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "platform/formkit.h"
#include "platform/frmvers.h"
#include "platform/windowhelpers.h"
#include "platform/desktop.h"

using namespace tervan;

class TstWindowHelpers : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { SetScreenPixelsForTest(QSize()); }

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

    void centering() {
        SetScreenPixelsForTest(QSize(1024, 768));
        QWidget w;
        w.resize(400, 266);
        QCOMPARE(CenterForm(&w), QPoint(312, 251));
        // 200 twips lower than centred
        QCOMPARE(CenterForm(&w, -200, 0), QPoint(312, 264));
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
