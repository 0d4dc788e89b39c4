// Window helpers: screen check, placement, selection, list sizing.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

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
};

QTEST_MAIN(TstWindowHelpers)
#include "tst_windowhelpers.moc"
