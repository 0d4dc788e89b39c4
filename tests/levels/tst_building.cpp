// The building command of the main window through the real windows: the
// levels window, the distribution over three levels, the walk through every
// level's fittings, the end with the boiler on level 2, and the network files
// built from the level file.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "levels/frmvrinlev.h"
#include "levels/levelfiles.h"
#include "levels/networkbuild.h"
#include "platform/spreadgrid.h"
#include "tests/levels/levelswindows.h"
#include "tests/sheets/mainwindow.h"

using namespace tervan;
using namespace tervan::test;

namespace {

// Whether `w` is the fittings window of `level` (a window without the box
// is not).
bool FittingsOf(QWidget *w, int level) {
    // A window without the TxtFloorNo box gives a null pointer here, and the && chain stops before
    // its text is read, so such a window never matches.
    const auto *no = w->findChild<QLineEdit *>(QStringLiteral("TxtFloorNo"));
    return w->objectName() == QStringLiteral("FrmUnarAccessories") && no &&
           no->text() == QString::number(level);
}

} // namespace

class TstBuilding : public QObject {
    Q_OBJECT
    MainWindow m;

private slots:
    // Releases the window held in m after each test function, so no window outlives the test that
    // opened it.
    void cleanup() { m.w.reset(); }

    void distributionWalkAndNetwork() {
        m.prepare();
        OPEN_MAIN(m);
        // three calculated sheets, typed as the engineer types them
        for (int s = 1; s <= 3; ++s) {
            // From the second sheet on, PageDown moves to a new sheet. QTRY_COMPARE waits until
            // the current sheet number equals s, so a sheet's header is never typed into the
            // previous sheet.
            if (s > 1) {
                m.key(Qt::Key_PageDown, {QStringLiteral("ΑΚΥΡΩΣΗ")});
                QTRY_COMPARE(m.doc().currentSheet(), std::int16_t(s));
            }
            // Sheet s gets the header fields s and 20 + s and one body row of 1000 * s; for
            // example, sheet 2 gets 2, 22 and 2000.
            m.fillHeader(QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ ") + QString::number(s), QString::number(s),
                         QString::number(20 + s));
            m.typeBody(1, QStringLiteral("Α") + QString::number(s), QString::number(1000 * s),
                       QStringLiteral("20"), QStringLiteral("II/905"));
            // F10 calculates the sheet. The next check makes sure each of the three sheets is
            // calculated before the loop moves on.
            m.key(Qt::Key_F10);
            QVERIFY(m.w->document().calculated());
        }
        // These flags are set only inside the modal handlers and are checked after CmdFull is
        // clicked, which proves that each window really opened.
        bool levelsSeen = false, distributionSeen = false;
        int fittingsSeen = 0;
        QStringList gridAfterWalk;

        // the fittings of each level in turn, as the walk opens them
        for (int level = 1; level <= 3; ++level)
            WhenModal([level](QWidget *w) { return FittingsOf(w, level); },
                      [level, &fittingsSeen](QWidget *w) {
                          // The handlers are registered before the click, one per level.
                          // FittingsOf lets each handler act only on the window showing its own
                          // level, so the walk's order is checked as well as its count.
                          ++fittingsSeen;
                          CHILD(length, w, QLineEdit, "Txt2");
                          CHILD(teeA, w, QPushButton, "SSCommand1");
                          // The length is level + 1 with ",5", so levels 1, 2 and 3 get 2,5, 3,5
                          // and 4,5. The level file later holds the float lengths 2.5, 3.5 and
                          // 4.5.
                          typeIntoBox(length, Seps(QString::number(level + 1) + QStringLiteral(",5")));
                          // Only level 3's window gets the click on SSCommand1. The level file
                          // checked below expects TeesThrough to be 1 for levels 1 and 2 and 0 for
                          // level 3.
                          if (level == 3)
                              teeA->click(); // a tee passed straight
                          QTest::keyClick(length, Qt::Key_Return, Qt::ControlModifier);
                      });

        // The plan pairs combo index with loops: index 0 (level 1) gets loop 1, index 1 gets loop
        // 3 and index 2 gets loop 2. This matches the lists "1", "3", "2" read back from the level
        // file.
        WhenModal(Named(QStringLiteral("FrmVRinLEV")), [&distributionSeen](QWidget *d) {
            distributionSeen = true;
            CHILD(levels, d, QLineEdit, "TxtLevels");
            CHILD(left, d, QListWidget, "LstVroxoi");
            CHILD(cbo, d, QComboBox, "CboLevels");
            CHILD(give, d, QPushButton, "CmdGive");
            CHILD(ok, d, QPushButton, "CmdOK");
            typeIntoBox(levels, QStringLiteral("3"));
            // Tab leaves the box so the count is taken and the combo holds three levels before any
            // index is chosen.
            QTest::keyClick(levels, Qt::Key_Tab);
            const std::vector<std::pair<int, std::vector<int>>> plan = {{0, {1}}, {1, {3}}, {2, {2}}};
            for (const auto &[index, loops] : plan) {
                cbo->setCurrentIndex(index);
                // The selection is cleared before each give, so loops chosen for the previous
                // level are not given again.
                left->clearSelection();
                for (int s : loops)
                    Item(left, FrmVRinLEV::LoopItem(s, 3))->setSelected(true);
                QTest::mouseClick(give, Qt::LeftButton);
            }
            QTest::mouseClick(ok, Qt::LeftButton);
        });

        WhenModal(Named(QStringLiteral("FrmUnarFloorSheets")), [&](QWidget *l) {
            levelsSeen = true;
            CHILD(boiler, l, QComboBox, "CboBoilerLevel");
            CHILD(sheets, l, QPushButton, "CmdSheets");
            CHILD(grid, l, SpreadGrid, "fpSpread1");
            CHILD(floorsTot, l, QLabel, "LblFloorsTOT");
            CHILD(close, l, QPushButton, "CmdClose");
            QCOMPARE(boiler->count(), 2);
            // CmdSheets runs the distribution and the fittings walk as nested modal windows. The
            // handlers above fire inside this click, so the grid is read only after they return.
            QTest::mouseClick(sheets, Qt::LeftButton);
            // back from the distribution and the walk
            for (int r = 1; r <= 3; ++r)
                gridAfterWalk << grid->text(r, 1) + grid->text(r, 2) + grid->text(r, 3) + QLatin1Char(' ') +
                                     grid->text(r, 4);
            QCOMPARE(floorsTot->text(), QStringLiteral("3"));
            // The boiler combo had 2 entries before the distribution and has 5 with three levels
            // placed.
            QCOMPARE(boiler->count(), 5);
            boiler->setCurrentIndex(2);
            // setCurrentIndex alone does not emit activated, so the signal is raised by hand as a
            // user's pick would raise it. Index 2 is expected to end as BoilerLevel 2.
            emit boiler->activated(2);
            QTest::mouseClick(close, Qt::LeftButton);
        });
        // The results are given a value here so that finding them empty later shows the levels'
        // end cleared them.
        m.study->network.Results = NetworkResults{}; // results of an earlier network
        // every loop placed: the network window follows; left at once
        bool networkSeen = false;
        WhenModal(Named(QStringLiteral("FrmUnarFloors")), [&networkSeen](QWidget *n) {
            networkSeen = true;
            CHILD(exit, n, QPushButton, "Cmd_Exit");
            QTest::mouseClick(exit, Qt::LeftButton);
        });
        // Every handler is registered before this click. The QTRY waits allow the windows to
        // appear and close after the click returns.
        m.click(m.ui.CmdFull);
        QTRY_VERIFY(levelsSeen);
        QTRY_VERIFY(networkSeen);
        QVERIFY(distributionSeen);
        QCOMPARE(fittingsSeen, 3);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(gridAfterWalk,
                 (QStringList{Seps(QStringLiteral("ANT/1 2,50")), Seps(QStringLiteral("1/2 3,50")),
                              Seps(QStringLiteral("2/3 4,50"))}));

        const LevelsState &st = m.study->levels;
        QCOMPARE(st.BoilerLevel, std::int16_t(2));
        QCOMPARE(st.PumpSide, std::string("Go"));
        QVERIFY(std::filesystem::exists(m.folder() / "EDGE_FINALFLOORS.TMP")); // every loop placed: built
        QVERIFY(m.doc().studyChanged());
        // the levels' end made the network stage's results invalid
        QVERIFY(!m.study->network.Results);
        // the level file: numbered, totals stored, the tees of the end command
        const std::vector<FloorRecord> levels = ReadLevels(m.folder());
        // There is one record per level. RecNo and SectionNo are i + 1, and Length is i + 2.5,
        // matching the typed 2,5, 3,5 and 4,5. These are exact in float, so QCOMPARE is safe.
        QCOMPARE(levels.size(), 3u);
        const char *lists[] = {"1", "3", "2"};
        for (size_t i = 0; i < 3; ++i) {
            QCOMPARE(levels[i].RecNo, std::int16_t(i + 1));
            QCOMPARE(levels[i].SectionNo, std::int16_t(i + 1));
            QCOMPARE(TrimmedText(levels[i].LoopList), std::string(lists[i]));
            QCOMPARE(levels[i].Length, static_cast<float>(i) + 2.5f);
            QCOMPARE(levels[i].TeesThrough, std::int16_t(i < 2 ? 1 : 0));
            QVERIFY(levels[i].LevelLoad > 0);
        }
        // the network files are what the core builds from that level file
        const StudySheets study = StudySheets::Read(m.folder());
        std::string title;
        // The edge build comes first, and its record set feeds the inter build with boiler level
        // 2. The bytes of every built record must equal the files the window wrote.
        const EdgeBuild edge = BuildEdgeNetwork(levels, study, title);
        QCOMPARE(edge.status, BuildStatus::Ok);
        const EdgeBuild inter = BuildInterNetwork(levels, edge.set, study, 2, title);
        QCOMPARE(inter.status, BuildStatus::Ok);
        auto bytes = [](const auto &records) {
            std::string out;
            for (const auto &r : records)
                out += r.ToRecord().bytes();
            return out;
        };
        QCOMPARE(Bytes(m.folder() / "EDGE_FINALFLOORS.TMP"), bytes(edge.set.finalFloors));
        QCOMPARE(Bytes(m.folder() / "EDGE_SHEETSNODES.TMP"), bytes(edge.set.nodes));
        QCOMPARE(Bytes(m.folder() / "INTER_FINALFLOORS.TMP"), bytes(inter.set.finalFloors));
        QCOMPARE(Bytes(m.folder() / "INTER_DOUBLEFLOORS.TMP"), bytes(inter.set.doubleFloors));
        QCOMPARE(Bytes(m.folder() / "INTER_SHEETSNODES.TMP"), bytes(inter.set.nodes));
        // With three levels, the inter stage writes five floor records.
        QCOMPARE(ReadAs<FloorRecord>(m.folder() / "INTER_FINALFLOORS.TMP").size(), 5u);

        // again, left with Esc: cancelled, cleared, nothing built
        std::filesystem::remove(m.folder() / "INTER_FINALFLOORS.TMP");
        // INTER_FINALFLOORS.TMP was removed just before this, so its absence after Esc shows that
        // the second run built nothing.
        bool again = false;
        QString levelCount, currentLevel;
        bool closeShown = false;
        // The count and current level are read while the window is open, then Esc on the grid
        // leaves it.
        WhenModal(Named(QStringLiteral("FrmUnarFloorSheets")), [&, this](QWidget *l) {
            again = true;
            levelCount = childText(l, QStringLiteral("LblFloorsTOT"));
            currentLevel = childText(l, QStringLiteral("Txt_aa"));
            CHILD(close, l, QPushButton, "CmdClose");
            CHILD(grid, l, SpreadGrid, "fpSpread1");
            closeShown = close->isVisible();
            QTest::keyClick(grid, Qt::Key_Escape);
        });
        m.click(m.ui.CmdFull);
        QTRY_VERIFY(again);
        QCOMPARE(levelCount, QStringLiteral("3"));
        QCOMPARE(currentLevel, QStringLiteral("1"));
        QVERIFY(closeShown);
        QVERIFY(!std::filesystem::exists(m.folder() / "INTER_FINALFLOORS.TMP"));
    }

    // With only prepare and nothing typed, CmdFull opens no modal window and writes no level file.
    void nothingStoredNothingOpens() {
        m.prepare();
        OPEN_MAIN(m);
        m.click(m.ui.CmdFull);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!std::filesystem::exists(m.folder() / "UNARFLOORS.TMP"));
    }
};

QTEST_MAIN(TstBuilding)
#include "tst_building.moc"
