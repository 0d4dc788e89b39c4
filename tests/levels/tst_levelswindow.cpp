// The levels window over a program folder of its own: what it shows, the
// boiler list, moving between levels, the return, end and clear commands.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <fstream>

#include "levels/frmunarfloorsheets.h"
#include "levels/frmvrinlev.h"
#include "levels/levelfiles.h"
#include "platform/spreadgrid.h"
#include "platform/qtext.h"
#include "platform/usersettings.h"
#include "tests/levels/levelrecords.h"
#include "tests/levels/levelswindows.h"
#include "tests/levels/paintcheck.h"
#include "tests/support/closedcells.h"
#include "tests/support/tabwalk.h"

using namespace tervan;
using namespace tervan::test;

namespace {

QString UnusedText(int n) {
    return QStringLiteral(
               "... ΥΠΑΡΧΟΥΝ ΒΡΟΧΟΙ (ΦΥΛΛΑ ΥΠΟΛΟΓΙΣΜΩΝ), ΠΟΥ ΔΕΝ ΕΧΟΥΝ ΧΡΗΣΙΜΟΠΟΙΗΘΕΙ !!...\n... (< ") +
           QString::number(n) +
           QStringLiteral(" > ΚΑΤΑ ΤΟ ΠΛΗΘΟΣ) ...\n"
                          " ... ΕΠΙΜΕΝΕΤΕ ΣΕ < ΕΞΟΔΟ > ΠΑΡΑ ΤΑΥΤΑ ??? (ΔΕΝ ΘΑ ΓΙΝΟΥΝ ΥΠΟΛΟΓΙΣΜΟΙ) ...");
}

} // namespace

class TstLevelsWindow : public QObject {
    Q_OBJECT
    LevelsFolder f;
    std::unique_ptr<FrmUnarFloorSheets> w;

    void open() {
        QVERIFY(f.doc->load().done);
        f.doc->setCurrentLevel(1); // as the building command leaves it
        w = std::make_unique<FrmUnarFloorSheets>(*f.doc, nullptr);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    static void pickBoiler(QComboBox *boiler, int index) {
        boiler->setCurrentIndex(index);
        emit boiler->activated(index);
    }

private slots:
    void cleanup() { w.reset(); }

    // A double-click on the window's free area opens the about box.
    void aboutBoxOnADoubleClick() {
        f.fresh();
        WriteLoops(f.folder(), RisingLoops(3));
        open();
        const QPoint free = FreePoint(w.get());
        QVERIFY(!free.isNull());
        QCOMPARE(ModalOpenedByDoubleClick(w.get(), free), QStringLiteral("FrmVers"));
    }

    // On the desktop's window colour every text readable and whole, the grid's
    // 16 columns and headings inside it: with no levels and the prompt shown,
    // and with twelve levels and the widest boiler position chosen.
    void paintsReadablyAndWhole() {
        f.fresh();
        WriteLoops(f.folder(), RisingLoops(12));
        open();
        CHILD(grid, w.get(), SpreadGrid, "fpSpread1");
        CHILD(prompt, w.get(), QLabel, "LblPressHere");
        QCOMPARE(w->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
        w->TurnOn_BlinkingData();
        QVERIFY(prompt->isVisible());
        QStringList faults = PaintFaults(w.get()) + GridFaults(w.get(), grid);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        std::vector<FloorRecord> levels;
        for (int n = 1; n <= 12; ++n)
            levels.push_back(Level(n, std::to_string(n), 3.25f));
        WriteLevels(f.folder(), levels);
        open();
        CHILD(boiler, w.get(), QComboBox, "CboBoilerLevel");
        CHILD(grid2, w.get(), SpreadGrid, "fpSpread1");
        QCOMPARE(boiler->count(), 14);
        boiler->setCurrentIndex(13); // «Σε Επίπεδο ANΩ τού 12ου Θερμαινόμενου Επιπέδου»
        w->TurnOn_BlinkingData();
        faults = PaintFaults(w.get()) + GridFaults(w.get(), grid2);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void openingWithoutLevels() {
        f.fresh();
        WriteLoops(f.folder(), RisingLoops(3));
        open();
        CHILD(boiler, w.get(), QComboBox, "CboBoilerLevel");
        CHILD(grid, w.get(), SpreadGrid, "fpSpread1");
        CHILD(cmdReturn, w.get(), QPushButton, "CmdReturn");
        CHILD(cmdClose, w.get(), QPushButton, "CmdClose");
        CHILD(cmdClear, w.get(), QPushButton, "CmdClear");
        QCOMPARE(w->windowTitle(),
                 QStringLiteral(
                     "ΚΑΤΑΧΩΡΗΣΕΙΣ ΟΡΟΦΩΝ, ΓΙΑ ΤΟΥΣ ΤΕΛΙΚΟΥΣ ΥΠΟΛΟΓΙΣΜΟΥΣ, ΣΩΛΗΝΩΣΕΩΝ & ΛΕΒΗΤΟΣΤΑΣΙΟΥ"));
        QCOMPARE(boiler->count(), 2);
        QCOMPARE(boiler->itemText(0), QStringLiteral("Σε Επίπεδο ΚΑΤΩ τού 1ου Θερμαινόμενου Επιπέδου"));
        QCOMPARE(boiler->itemText(1), QStringLiteral("Στο Θερμαινόμενο Επίπεδο < 1 >"));
        QVERIFY(cmdReturn->isVisible());
        QVERIFY(!cmdClose->isVisible());
        QCOMPARE(w->blinkingState(), -1);
        QCOMPARE(grid->lastDataRow(), 0);
        QCOMPARE(grid->maxRows(), 20);
        QCOMPARE(grid->maxCols(), 16);
        // the fittings of a level without loops: the message, nothing opens
        ModalSeen seen;
        answerNextBox(kOkText, &seen);
        QTest::keyClick(grid, Qt::Key_E);
        QTRY_VERIFY(seen.seen);
        QCOMPARE(seen.title, QStringLiteral("!!... ΠΡΟΣΟΧΗ ...!!"));
        QCOMPARE(
            seen.text,
            QStringLiteral("... ΔΕΝ έχετε περιλάβει κάποιους Βρόχους (Φύλλα Υπολογισμών) στον Όροφο ..."));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        // the same from the key of E on a Greek layout
        ModalSeen greek;
        answerNextBox(kOkText, &greek);
        QTest::sendKeyEvent(QTest::Click, grid, Qt::Key_unknown, QStringLiteral("ε"), Qt::NoModifier);
        QTRY_VERIFY(greek.seen);
        QCOMPARE(greek.text, seen.text);
        // Esc with CmdReturn shown: the return command asks about the loops left
        ModalSeen warning;
        answerNextBox(kNoText, &warning);
        QTest::keyClick(grid, Qt::Key_Escape);
        QTRY_VERIFY(warning.seen);
        QCOMPARE(warning.title, QStringLiteral("..!! ΠΡΟΣΟΧΗ !!..."));
        QCOMPARE(warning.text, UnusedText(3));
        QCOMPARE(warning.defaultButton, kNoText);
        QVERIFY(w->isVisible());
        QCOMPARE(w->blinkingState(), -1);
        // clear with an empty grid: no question, the window closes, every loop left over
        std::ofstream(f.folder() / "EDGE_FINALFLOORS.TMP") << "x";
        QTest::mouseClick(cmdClear, Qt::LeftButton);
        QTRY_VERIFY(!w->isVisible());
        QVERIFY(!std::filesystem::exists(f.folder() / "EDGE_FINALFLOORS.TMP"));
        QCOMPARE(w->result(), int(FrmUnarFloorSheets::LoopsLeft));
        QCOMPARE(f.doc->unplacedSheets(), 3);
    }

    // Without a mouse: Tab leaves the grid and reaches every command, round
    // to the start; Shift+Tab goes the other way; Esc closes the window.
    // The levels' table only shows figures (they are changed through the
    // fittings window): no cell takes typing, so no command key or button
    // meets a half-typed cell.
    void noCellOfTheTableTakesTyping() {
        f.fresh();
        WriteLoops(f.folder(), RisingLoops(3));
        WriteLevels(f.folder(), {Level(1, "1", 2.f), Level(2, "2", 3.5f), Level(3, "3", 4.f)});
        open();
        CHILD(grid, w.get(), SpreadGrid, "fpSpread1");
        QTRY_VERIFY(grid->hasFocus());
        const QString typed = CellTypedInto(grid, 3);
        QVERIFY2(typed.isEmpty(), qPrintable(typed));
        QVERIFY(w->isVisible());
    }

    void keyboardReachesEveryCommand() {
        f.fresh();
        WriteLoops(f.folder(), RisingLoops(3));
        WriteLevels(f.folder(), {Level(1, "1", 2.f), Level(2, "2", 3.5f), Level(3, "3", 4.f)});
        open();
        CHILD(grid, w.get(), SpreadGrid, "fpSpread1");
        QTRY_VERIFY(grid->hasFocus());
        const QStringList round = TabRound(grid);
        QCOMPARE(round, (QStringList{"fpSpread1", "TxtSheets", "Txt_aa", "CboBoilerLevel", "CboCirc",
                                     "TxtPipeLength", "CmdClear", "CmdSheets", "CmdAccessories", "CmdClose",
                                     "fpSpread1"}));
        QCOMPARE(TabRound(grid, true), Reversed(round));
        // the arrows still move between the levels
        grid->setActiveCell(1, 1);
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->activeRow(), 2);
        QTest::keyClick(grid, Qt::Key_Escape);
        QTRY_VERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(FrmUnarFloorSheets::Cancelled));
    }

    void threeLevelsBoilerAndMoving() {
        f.fresh();
        WriteLoops(f.folder(), RisingLoops(3));
        std::vector<FloorRecord> levels = {Level(1, "1", 2.f), Level(2, "2", 3.5f), Level(3, "3", 4.f)};
        levels[1].Valves = 3;
        WriteLevels(f.folder(), levels);
        std::ofstream(f.folder() / "INTER_FINALFLOORS.TMP") << "x";
        open();
        CHILD(boiler, w.get(), QComboBox, "CboBoilerLevel");
        CHILD(grid, w.get(), SpreadGrid, "fpSpread1");
        CHILD(cmdReturn, w.get(), QPushButton, "CmdReturn");
        CHILD(cmdClose, w.get(), QPushButton, "CmdClose");
        CHILD(floorsTot, w.get(), QLabel, "LblFloorsTOT");
        CHILD(txtAa, w.get(), QLineEdit, "Txt_aa");
        CHILD(txtSheets, w.get(), QLineEdit, "TxtSheets");
        CHILD(pipeLength, w.get(), QLineEdit, "TxtPipeLength");
        QCOMPARE(boiler->count(), 5);
        QCOMPARE(boiler->itemText(4), QStringLiteral("Σε Επίπεδο ANΩ τού 3ου Θερμαινόμενου Επιπέδου"));
        QCOMPARE(boiler->currentIndex(), 0);
        QCOMPARE(floorsTot->text(), QStringLiteral("3"));
        QCOMPARE(grid->text(2, 1), QStringLiteral("1"));
        QCOMPARE(grid->text(2, 2), QStringLiteral("/"));
        QCOMPARE(grid->text(2, 3), QStringLiteral("2"));
        QCOMPARE(grid->text(2, 7), QStringLiteral("3"));
        QVERIFY(cmdClose->isVisible());
        QVERIFY(!cmdReturn->isVisible());
        QCOMPARE(w->blinkingState(), -2);
        QCOMPARE(txtAa->text(), QStringLiteral("1"));
        // another boiler position discards the intermediate work files
        pickBoiler(boiler, 4);
        QCOMPARE(f.st->BoilerLevel, std::int16_t(4));
        QVERIFY(!std::filesystem::exists(f.folder() / "INTER_FINALFLOORS.TMP"));
        std::ofstream(f.folder() / "INTER_FINALFLOORS.TMP") << "x";
        pickBoiler(boiler, 4);
        QVERIFY(std::filesystem::exists(f.folder() / "INTER_FINALFLOORS.TMP"));
        // an old plan that cannot be removed stops the move: told, and the
        // list shows the boiler where it stays
        std::filesystem::create_directories(f.folder() / "INTER_DOUBLEFLOORS.TMP" / "held");
        ModalSeen told;
        answerNextModal(QString(), &told);
        pickBoiler(boiler, 1);
        QTRY_VERIFY(told.seen);
        QVERIFY2(told.text.contains(QStringLiteral("INTER_DOUBLEFLOORS.TMP")), qPrintable(told.text));
        QCOMPARE(f.st->BoilerLevel, std::int16_t(4));
        QCOMPARE(boiler->currentIndex(), 4);
        QVERIFY(!QApplication::activeModalWidget());
        std::filesystem::remove_all(f.folder() / "INTER_DOUBLEFLOORS.TMP");
        // moving to level 2 shows its loops and length
        emit grid->cellClicked(2, 3);
        QCOMPARE(txtAa->text(), QStringLiteral("2"));
        QCOMPARE(txtSheets->text(), QStringLiteral("2"));
        QCOMPARE(pipeLength->text(), Seps(QStringLiteral("3,5")));
        QCOMPARE(f.doc->currentLevel(), std::int16_t(2));
        // below the last level: the boxes empty, no item added
        emit grid->cellClicked(9, 1);
        QCOMPARE(txtAa->text(), QString());
        QCOMPARE(pipeLength->text(), QString());
        QCOMPARE(boiler->count(), 5);
        QTest::keyClick(grid, Qt::Key_E); // no level: nothing
        QVERIFY(!QApplication::activeModalWidget());
        // Esc with CmdClose shown: cancelled
        QTest::keyClick(grid, Qt::Key_Escape);
        QTRY_VERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(FrmUnarFloorSheets::Cancelled));
        // the lists open on what the study holds
        f.st->PumpSide = kPumpOnReturn;
        open();
        CHILD(boilerAgain, w.get(), QComboBox, "CboBoilerLevel");
        CHILD(circ, w.get(), QComboBox, "CboCirc");
        QCOMPARE(boilerAgain->currentIndex(), 4);
        QCOMPARE(circ->currentIndex(), 1);
    }

    void endingTheEntry() {
        f.fresh();
        WriteLoops(f.folder(), RisingLoops(5));
        std::vector<FloorRecord> levels = {Level(1, "1"), Level(2, "2"), Level(3, "3"), Level(4, "1")};
        for (FloorRecord &l : levels) {
            l.TeesBranch = 2;
            l.TeesCounterflow = 1;
        }
        WriteLevels(f.folder(), levels);
        open();
        CHILD(cmdClose, w.get(), QPushButton, "CmdClose");
        const std::string before = Bytes(f.folder() / "UNARFLOORS.TMP");
        ModalSeen warning;
        answerNextBox(kNoText, &warning);
        QTest::mouseClick(cmdClose, Qt::LeftButton);
        QTRY_VERIFY(warning.seen);
        QCOMPARE(warning.text, UnusedText(2));
        QVERIFY(w->isVisible());
        QCOMPARE(Bytes(f.folder() / "UNARFLOORS.TMP"), before);
        w.reset();

        levels[3].LoopList = "4,5";
        WriteLevels(f.folder(), levels);
        open();
        CHILD(boiler, w.get(), QComboBox, "CboBoilerLevel");
        CHILD(circ, w.get(), QComboBox, "CboCirc");
        CHILD(closeAll, w.get(), QPushButton, "CmdClose");
        pickBoiler(boiler, 2);
        circ->setCurrentIndex(1);
        f.net.calculated = true;
        QTest::mouseClick(closeAll, Qt::LeftButton);
        QTRY_VERIFY(!w->isVisible());
        QCOMPARE(f.st->BoilerLevel, std::int16_t(2));
        QCOMPARE(f.st->PumpSide, std::string("Return"));
        QCOMPARE(w->result(), int(FrmUnarFloorSheets::Ended)); // every loop placed
        QVERIFY(!f.net.calculated);
        const auto after = ReadLevels(f.folder());
        for (size_t i = 0; i < 4; ++i) {
            QCOMPARE(after[i].TeesThrough, std::int16_t(i < 3 ? 1 : 0));
            QCOMPARE(after[i].TeesBranch, std::int16_t(0));
            QCOMPARE(after[i].TeesCounterflow, std::int16_t(1));
        }

        // a fresh study ending at once: below level 1, the pump on the supply
        f.fresh();
        WriteLoops(f.folder(), RisingLoops(2));
        WriteLevels(f.folder(), {Level(1, "1,2", 7.f)});
        open();
        CHILD(closeOne, w.get(), QPushButton, "CmdClose");
        QTest::mouseClick(closeOne, Qt::LeftButton);
        QTRY_VERIFY(!w->isVisible());
        QCOMPARE(f.st->BoilerLevel, std::int16_t(-1));
        QCOMPARE(f.st->PumpSide, std::string("Go"));
        QVERIFY(f.st->SingleLevelNetwork);
        QCOMPARE(ReadAs<FloorRecord>(f.folder() / "EDGE_DOUBLEFLOORS.TMP").size(), 3u);
        QCOMPARE(ReadAs<FloorRecord>(f.folder() / "EDGE_FINALFLOORS.TMP").size(), 4u);
        QCOMPARE(ReadAs<FloorRecord>(f.folder() / "EDGE_FINALFLOORS.TMP")[0].Length, 7.f);
    }

    void clearThenRedistributeInheritsNothing() {
        f.fresh();
        WriteLoops(f.folder(), RisingLoops(2));
        FloorRecord one = Level(1, "1", 9.f);
        one.Valves = 5;
        WriteLevels(f.folder(), {one, Level(2, "2", 8.f)});
        open();
        CHILD(cmdClear, w.get(), QPushButton, "CmdClear");
        ModalSeen seen;
        answerNextBox(kYesText, &seen);
        QTest::mouseClick(cmdClear, Qt::LeftButton);
        QTRY_VERIFY(!w->isVisible());
        QCOMPARE(seen.title, QStringLiteral("...!! ΠΡΟΣΟΧΗ  !!..."));
        QCOMPARE(seen.text,
                 QStringLiteral("... ΕΧΕΤΕ ΕΠΙΛΕΞΕΙ ΤΗΝ ΔΙΑΓΡΑΦΗ ΤΩΝ ΜΕΧΡΙ ΤΩΡΑ ΔΕΔΟΜΕΝΩΝ ...\n"
                                "... Τα Δεδομένα θα χαθούν, και θα επιστρέψετε στην Κεντρική Οθόνη, με "
                                "τα Φύλλα Υπολογισμών (Βρόχους) ...\n"
                                "... Να προχωρήσω στην Διαγραφή ; ..."));
        QCOMPARE(seen.defaultButton, kNoText);
        QVERIFY(!std::filesystem::exists(f.folder() / "UNARFLOORS.TMP"));
        // a new distribution starts from cleared records
        FrmVRinLEV d(*f.doc, false, nullptr);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        CHILD(levels, &d, QLineEdit, "TxtLevels");
        CHILD(loops, &d, QListWidget, "LstVroxoi");
        CHILD(give, &d, QPushButton, "CmdGive");
        typeIntoBox(levels, QStringLiteral("1"));
        QTest::keyClick(levels, Qt::Key_Tab);
        loops->selectAll();
        QTest::mouseClick(give, Qt::LeftButton);
        const FloorRecord fresh = *ReadLevel(f.folder(), 1);
        QCOMPARE(fresh.Length, 0.f);
        QCOMPARE(fresh.Valves, std::int16_t(0));
        QCOMPARE(TrimmedText(fresh.LoopList), std::string("1,2"));
    }

    // The totals per level: each level's sheets summed, the building's row
    // last, the loads in the user's unit.
    void totalsPerLevelInTheUsersUnit() {
        f.fresh();
        std::vector<LoopSpec> loops(3);
        loops[0] = {1000, 1100, 50, 10, 20, 2, 2};
        loops[1] = {2500, 2600, 50, 10, 20, 2, 2};
        loops[2] = {800, 900, 50, 10, 20, 2, 2};
        WriteLoops(f.folder(), loops);
        WriteLevels(f.folder(), {Level(1, "1,3"), Level(2, "2")});
        QVERIFY(SavePowerUnits(f.folder(), PowerUnits::Kw));
        open();
        CHILD(totals, w.get(), SpreadGrid, "GrdLevelTotals");
        CHILD(label, w.get(), QLabel, "LblLevelTotals");
        QCOMPARE(label->text(), QStringLiteral("ΣΥΝΟΛΑ ΑΝΑ ΕΠΙΠΕΔΟ (από τα φύλλα υπολογισμών)"));
        const Separators seps = SystemSeparators();
        const auto kw = [&](double kcal) { return Q(ShowLoad(kcal, PowerUnits::Kw, seps, false)); };
        const auto flow = [&](double lh) { return Q(FormatPattern(lh, 1, true, seps)); };
        const QStringList expected[] = {
            {QStringLiteral("1"), kw(1800), kw(2000), flow(100), QStringLiteral("2"), QStringLiteral("4")},
            {QStringLiteral("2"), kw(2500), kw(2600), flow(50), QStringLiteral("1"), QStringLiteral("2")},
            {QStringLiteral("ΚΤΙΡΙΟ"), kw(4300), kw(4600), flow(150), QStringLiteral("3"),
             QStringLiteral("6")},
        };
        QCOMPARE(totals->maxRows(), 3);
        for (int r = 1; r <= 3; ++r) {
            QStringList shown;
            for (int c = 1; c <= 6; ++c)
                shown << totals->text(r, c);
            QCOMPARE(shown, expected[r - 1]);
        }
    }

    // The fittings window opened from here corrects a level whose section
    // was entered, and is a first entry for one whose section was not.
    void fittingsToldWhetherTheLevelWasEntered() {
        f.fresh();
        WriteLoops(f.folder(), RisingLoops(2));
        FloorRecord bare = Level(2, "2");
        bare.SectionName.clear();
        WriteLevels(f.folder(), {Level(1, "1"), bare});
        for (int level : {1, 2}) {
            open();
            CHILD(grid, w.get(), SpreadGrid, "fpSpread1");
            grid->setActiveCell(level, 1);
            emit grid->cellClicked(level, 1);
            QString end;
            onModalNamed(QStringLiteral("FrmUnarAccessories"), [&end](QWidget *fittings) {
                if (auto *b = fittings->findChild<QPushButton *>(QStringLiteral("Cmd_End")))
                    end = b->text();
                closeModal(fittings);
            });
            QTest::keyClick(grid, Qt::Key_E);
            QTRY_VERIFY(!end.isEmpty());
            QCOMPARE(end, level == 1 ? QStringLiteral("Τέλος Διόρθωσης Εξαρτημάτων του Τμήματος")
                                     : QStringLiteral("Τέλος Καταχώρησης Εξαρτημάτων του Τμήματος"));
            w.reset();
        }
    }
};

QTEST_MAIN(TstLevelsWindow)
#include "tst_levelswindow.moc"
