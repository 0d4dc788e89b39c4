// The way from the loop sheets to the network results through the real
// windows: three sheets typed and calculated, the building command, the
// levels window ended on one level, the network window calculated,
// recalculated at another temperature and left.
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

#include "levels/frmvrinlev.h"
#include "network/networkrecords.h"
#include "platform/spreadgrid.h"
#include "tests/network/networkwindow.h"
#include "tests/sheets/mainwindow.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

QListWidgetItem *Item(QListWidget *list, const QString &text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
}

} // namespace

class TstNetworkFlow : public QObject {
    Q_OBJECT
    MainWindow m;

private slots:
    void cleanup() { m.w.reset(); }

    void oneLevelFromTheSheetsToThePumpDuty() {
        m.prepare();
        for (const auto &e : fs::directory_iterator(TERVAN_SEED_DIR))
            if (e.path().extension() == ".fvt")
                fs::copy_file(e.path(), m.folder() / e.path().filename());
        m.open();
        for (int s = 1; s <= 3; ++s) {
            if (s > 1) {
                m.key(Qt::Key_PageDown, {QStringLiteral("ΑΚΥΡΩΣΗ")});
                QTRY_COMPARE(m.doc().currentSheet(), std::int16_t(s));
            }
            m.fillHeader(QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ ") + QString::number(s), QString::number(s),
                         QString::number(20 + s));
            m.typeBody(1, QStringLiteral("Α") + QString::number(s), QString::number(1000 * s),
                       QStringLiteral("20"), QStringLiteral("II/905"));
            m.key(Qt::Key_F10);
            QVERIFY(m.w->document().calculated());
        }
        // back on sheet 2: the network hands the main window its sheet back
        m.key(Qt::Key_PageUp, {QStringLiteral("ΑΚΥΡΩΣΗ")});
        QTRY_COMPARE(m.doc().currentSheet(), std::int16_t(2));

        // the level's fittings, the distribution of every loop on one level
        onModalNamed(QStringLiteral("FrmUnarAccessories"), [](QWidget *w) {
            MODAL_CHILD(length, w, QLineEdit, "Txt2");
            typeIntoBox(length, QStringLiteral("4"));
            QTest::keyClick(length, Qt::Key_Return, Qt::ControlModifier);
        });
        onModalNamed(QStringLiteral("FrmVRinLEV"), [](QWidget *d) {
            MODAL_CHILD(levels, d, QLineEdit, "TxtLevels");
            MODAL_CHILD(left, d, QListWidget, "LstVroxoi");
            MODAL_CHILD(give, d, QPushButton, "CmdGive");
            MODAL_CHILD(ok, d, QPushButton, "CmdOK");
            typeIntoBox(levels, QStringLiteral("1"));
            QTest::keyClick(levels, Qt::Key_Tab);
            for (int s = 1; s <= 3; ++s)
                Item(left, FrmVRinLEV::LoopItem(s, 3))->setSelected(true);
            QTest::mouseClick(give, Qt::LeftButton);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        bool levelsSeen = false;
        onModalNamed(QStringLiteral("FrmUnarFloorSheets"), [&](QWidget *l) {
            levelsSeen = true;
            MODAL_CHILD(sheets, l, QPushButton, "CmdSheets");
            MODAL_CHILD(close, l, QPushButton, "CmdClose");
            QTest::mouseClick(sheets, Qt::LeftButton);
            QTest::mouseClick(close, Qt::LeftButton);
        });

        // the network window
        bool networkSeen = false;
        QStringList row1, sizes;
        QString load, pumpFlow;
        bool pumpShown = false, shapeShown = false, clearedOnce = false, secondPressQuiet = false;
        QString boilerLoad, boilerTemp, boilerRow1;
        int heatPumpSections = -1, networkRows = 0;
        QString heatPumpLines;
        bool heatPumpKeptNothing = false;
        bool boilerClosed = false;
        std::map<std::string, std::string> filesAt60, freshAt60;
        std::string reportAt60;
        // The flow report is finished after the click, while the window is
        // free: the files are compared without it, and the report once the
        // window closed (its document waits for it).
        const auto withoutReport = [](std::map<std::string, std::string> files) {
            files.erase(kSectionsFlowsFile);
            files.erase(std::string("~") + kSectionsFlowsFile);
            return files;
        };
        QTemporaryDir pristine;
        const fs::path before(pristine.path().toStdString());
        onModalNamed(QStringLiteral("FrmUnarFloors"), [&](QWidget *n) {
            networkSeen = true;
            MODAL_CHILD(grid, n, SpreadGrid, "fpSpread1");
            MODAL_CHILD(loadBox, n, QLineEdit, "TxtLoaD");
            MODAL_CHILD(calc, n, QPushButton, "CmdCalculate");
            MODAL_CHILD(pump, n, QLineEdit, "TxtPumpFlowRate");
            MODAL_CHILD(shape, n, QFrame, "Shape1");
            MODAL_CHILD(temp, n, QLineEdit, "TxtMeanTemp");
            MODAL_CHILD(boiler, n, QPushButton, "CmdBoiler");
            MODAL_CHILD(exit, n, QPushButton, "Cmd_Exit");
            for (const auto &e : fs::directory_iterator(m.folder()))
                fs::copy_file(e.path(), before / e.path().filename());
            for (int c = 1; c <= 4; ++c)
                row1 << grid->text(1, c);
            row1 << grid->text(1, 18) << grid->text(1, 19);
            load = loadBox->text();
            QTest::mouseClick(calc, Qt::LeftButton);
            sizes << grid->text(1, 20);
            pumpShown = pump->isVisible();
            pumpFlow = pump->text();
            shapeShown = shape->isVisible();
            const auto files = withoutReport(NetworkWindow::FilesOf(m.folder()));
            QTest::mouseClick(calc, Qt::LeftButton);
            secondPressQuiet = QApplication::activeModalWidget() == n &&
                               withoutReport(NetworkWindow::FilesOf(m.folder())) == files;

            QList<ModalSeen> seen;
            {
                BoxWatcher boxes;
                typeIntoBox(temp, QStringLiteral("60"));
                QTest::keyClick(temp, Qt::Key_Tab);
                typeIntoBox(temp, QStringLiteral("60"));
                QTest::keyClick(temp, Qt::Key_Tab);
                seen = boxes.seen;
            }
            clearedOnce = seen.size() == 1 &&
                          seen[0].text == QStringLiteral("... Δεν υπάρχουν, πλέον, Υπολογισμοί !...") &&
                          grid->text(1, 20).isEmpty();
            QTest::mouseClick(calc, Qt::LeftButton);
            sizes << grid->text(1, 20);
            filesAt60 = withoutReport(NetworkWindow::FilesOf(m.folder()));
            freshAt60 = FreshCalculation(before, m.study->levels.HandOver(1), "60", "1");
            reportAt60 = freshAt60.at(kSectionsFlowsFile);
            freshAt60 = withoutReport(freshAt60);
            // the move to a heat pump, with the network this calculation left
            // checked at the new flows; a look keeps nothing
            onModalNamed(QStringLiteral("FrmHeatPump"), [&](QWidget *h) {
                MODAL_CHILD(sections, h, QTableView, "GrdNetwork");
                MODAL_CHILD(lines, h, QPlainTextEdit, "TxtNetworkLines");
                MODAL_CHILD(close, h, QPushButton, "CmdClose");
                heatPumpSections = sections->model()->rowCount();
                heatPumpLines = lines->toPlainText();
                QTest::mouseClick(close, Qt::LeftButton);
            });
            MODAL_CHILD(heatPump, n, QPushButton, "CmdHeatPump");
            networkRows = 0;
            while (!grid->text(networkRows + 1, 1).isEmpty())
                ++networkRows;
            QTest::mouseClick(heatPump, Qt::LeftButton);
            heatPumpKeptNothing = !fs::exists(m.folder() / "HEATPUMP.TMP") &&
                                  withoutReport(NetworkWindow::FilesOf(m.folder())) == filesAt60;
            // the boiler room, with what this calculation left
            onModalNamed(QStringLiteral("FrmZudadiz_NewShort"), [&](QWidget *b) {
                MODAL_CHILD(equipment, b, SpreadGrid, "fpSpread3");
                MODAL_CHILD(sections, b, SpreadGrid, "fpSpread2");
                MODAL_CHILD(boilerExit, b, QPushButton, "CmdExit");
                boilerLoad = equipment->text(1, 2);
                boilerTemp = equipment->text(7, 2);
                boilerRow1 = sections->text(1, 2) + sections->text(1, 3) + sections->text(1, 4);
                QTest::mouseClick(boilerExit, Qt::LeftButton);
            });
            QTest::mouseClick(boiler, Qt::LeftButton);
            boilerClosed = QApplication::activeModalWidget() == n;
            QTest::mouseClick(exit, Qt::LeftButton);
        });
        m.click(m.ui.CmdFull);
        QTRY_VERIFY(levelsSeen);
        QTRY_VERIFY(networkSeen);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(heatPumpSections, networkRows);
        QVERIFY2(heatPumpLines.contains(QStringLiteral("Κυκλοφορητής")), qPrintable(heatPumpLines));
        QVERIFY(heatPumpKeptNothing);

        QCOMPARE(row1, (QStringList{"1", "ANT", "/", "ANT", Seps("6000,00"), "ΝΑΙ"}));
        QCOMPARE(load, Seps(QStringLiteral("6.000,00")));
        QVERIFY(!sizes[0].isEmpty());
        QCOMPARE(sizes[1], sizes[0]);
        QVERIFY(pumpShown);
        QVERIFY(!pumpFlow.isEmpty());
        QVERIFY(shapeShown);
        QVERIFY(secondPressQuiet);
        QVERIFY(clearedOnce);
        QCOMPARE(filesAt60, freshAt60);
        QVERIFY(!reportAt60.empty());
        QCOMPARE(Bytes(m.folder() / kSectionsFlowsFile), reportAt60);
        QVERIFY(!fs::exists(m.folder() / (std::string("~") + kSectionsFlowsFile)));
        // the boiler room took the load and the temperature of the last calculation
        QVERIFY(boilerClosed);
        QCOMPARE(boilerLoad, Seps(QStringLiteral("6.000")));
        QCOMPARE(boilerTemp, Seps(QStringLiteral("60,0")));
        QCOMPARE(boilerRow1, QStringLiteral("ANT/ANT"));
        QVERIFY(m.study->network.Results);
        QCOMPARE(m.study->network.Results->meanWaterTemp, 60.0f);
        QCOMPARE(m.doc().currentSheet(), std::int16_t(2));
        const std::vector<FloorRecord> merged = ReadBack<FloorRecord>(m.folder() / kEdgeFinalFile);
        QCOMPARE(merged.size(), 1u);
        QCOMPARE(merged[0].SectionName, std::string("ANT/ANT"));
    }
};

QTEST_MAIN(TstNetworkFlow)
#include "tst_networkflow.moc"
