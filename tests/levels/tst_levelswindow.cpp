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
#include "tests/levels/levelswindows.h"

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

    template <class T>
    T *c(const char *name) {
        return w->findChild<T *>(QString::fromLatin1(name));
    }
    QComboBox *boiler() { return c<QComboBox>("CboBoilerLevel"); }
    SpreadGrid *grid() { return c<SpreadGrid>("fpSpread1"); }
    QPushButton *button(const char *name) { return c<QPushButton>(name); }

    void open() {
        f.st->CurrentLevel = 1; // as the building command leaves it
        w = std::make_unique<FrmUnarFloorSheets>(*f.doc, nullptr);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    void pickBoiler(int index) {
        boiler()->setCurrentIndex(index);
        emit boiler()->activated(index);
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

    void openingWithoutLevels() {
        f.fresh();
        WriteLoops(f.folder(), RisingLoops(3));
        open();
        QCOMPARE(w->windowTitle(),
                 QStringLiteral(
                     "ΚΑΤΑΧΩΡΗΣΕΙΣ ΟΡΟΦΩΝ, ΓΙΑ ΤΟΥΣ ΤΕΛΙΚΟΥΣ ΥΠΟΛΟΓΙΣΜΟΥΣ, ΣΩΛΗΝΩΣΕΩΝ & ΛΕΒΗΤΟΣΤΑΣΙΟΥ"));
        QCOMPARE(boiler()->count(), 2);
        QCOMPARE(boiler()->itemText(0), QStringLiteral("Σε Επίπεδο ΚΑΤΩ τού 1ου Θερμαινόμενου Επιπέδου"));
        QCOMPARE(boiler()->itemText(1), QStringLiteral("Στο Θερμαινόμενο Επίπεδο < 1 >"));
        QVERIFY(button("CmdReturn")->isVisible());
        QVERIFY(!button("CmdClose")->isVisible());
        QCOMPARE(w->blinkingState(), -1);
        QCOMPARE(grid()->lastDataRow(), 0);
        QCOMPARE(grid()->maxRows(), 20);
        QCOMPARE(grid()->maxCols(), 16);
        // the fittings of a level without loops: the message, nothing opens
        BoxSeen seen;
        AnswerBox(kOkText, &seen);
        QTest::keyClick(grid(), Qt::Key_E);
        QTRY_VERIFY(seen.seen);
        QCOMPARE(seen.title, QStringLiteral("!!... ΠΡΟΣΟΧΗ ...!!"));
        QCOMPARE(
            seen.text,
            QStringLiteral("... ΔΕΝ έχετε περιλάβει κάποιους Βρόχους (Φύλλα Υπολογισμών) στον Όροφο ..."));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        // the same from the key of E on a Greek layout
        BoxSeen greek;
        AnswerBox(kOkText, &greek);
        QTest::sendKeyEvent(QTest::Click, grid(), Qt::Key_unknown, QStringLiteral("ε"), Qt::NoModifier);
        QTRY_VERIFY(greek.seen);
        QCOMPARE(greek.text, seen.text);
        // Esc with CmdReturn shown: the return command asks about the loops left
        BoxSeen warning;
        AnswerBox(kNoText, &warning);
        QTest::keyClick(grid(), Qt::Key_Escape);
        QTRY_VERIFY(warning.seen);
        QCOMPARE(warning.title, QStringLiteral("..!! ΠΡΟΣΟΧΗ !!..."));
        QCOMPARE(warning.text, UnusedText(3));
        QCOMPARE(warning.defaultButton, kNoText);
        QVERIFY(w->isVisible());
        QCOMPARE(w->blinkingState(), -1);
        QVERIFY(!f.st->LevelsCancelled);
        // clear with an empty grid: no question, the window closes
        std::ofstream(f.folder() / "EDGE_FINALFLOORS.TMP") << "x";
        QTest::mouseClick(button("CmdClear"), Qt::LeftButton);
        QTRY_VERIFY(!w->isVisible());
        QVERIFY(!std::filesystem::exists(f.folder() / "EDGE_FINALFLOORS.TMP"));
        QCOMPARE(f.st->UnusedLoops, std::int16_t(-3));
    }

    void threeLevelsBoilerAndMoving() {
        f.fresh();
        WriteLoops(f.folder(), RisingLoops(3));
        std::vector<FloorRecord> levels = {Level(1, "1", 2.f), Level(2, "2", 3.5f), Level(3, "3", 4.f)};
        levels[1].Valves = 3;
        WriteLevels(f.folder(), levels);
        std::ofstream(f.folder() / "INTER_FINALFLOORS.TMP") << "x";
        open();
        QCOMPARE(boiler()->count(), 5);
        QCOMPARE(boiler()->itemText(4), QStringLiteral("Σε Επίπεδο ANΩ τού 3ου Θερμαινόμενου Επιπέδου"));
        QCOMPARE(boiler()->currentIndex(), 0);
        QCOMPARE(c<QLabel>("LblFloorsTOT")->text(), QStringLiteral("3"));
        QCOMPARE(grid()->text(2, 1), QStringLiteral("1"));
        QCOMPARE(grid()->text(2, 2), QStringLiteral("/"));
        QCOMPARE(grid()->text(2, 3), QStringLiteral("2"));
        QCOMPARE(grid()->text(2, 7), QStringLiteral("3"));
        QVERIFY(button("CmdClose")->isVisible());
        QVERIFY(!button("CmdReturn")->isVisible());
        QCOMPARE(w->blinkingState(), -2);
        QCOMPARE(c<QLineEdit>("Txt_aa")->text(), QStringLiteral("1"));
        // another boiler position discards the intermediate work files
        pickBoiler(4);
        QCOMPARE(f.st->BoilerLevel, std::int16_t(4));
        QVERIFY(!std::filesystem::exists(f.folder() / "INTER_FINALFLOORS.TMP"));
        std::ofstream(f.folder() / "INTER_FINALFLOORS.TMP") << "x";
        pickBoiler(4);
        QVERIFY(std::filesystem::exists(f.folder() / "INTER_FINALFLOORS.TMP"));
        // moving to level 2 shows its loops and length
        emit grid()->cellClicked(2, 3);
        QCOMPARE(c<QLineEdit>("Txt_aa")->text(), QStringLiteral("2"));
        QCOMPARE(c<QLineEdit>("TxtSheets")->text(), QStringLiteral("2"));
        QCOMPARE(c<QLineEdit>("TxtPipeLength")->text(), QStringLiteral("3,5"));
        QCOMPARE(f.st->CurrentLevel, std::int16_t(2));
        // below the last level: the boxes empty, no item added
        emit grid()->cellClicked(9, 1);
        QCOMPARE(c<QLineEdit>("Txt_aa")->text(), QString());
        QCOMPARE(c<QLineEdit>("TxtPipeLength")->text(), QString());
        QCOMPARE(boiler()->count(), 5);
        QTest::keyClick(grid(), Qt::Key_E); // no level: nothing
        QVERIFY(!QApplication::activeModalWidget());
        // Esc with CmdClose shown: cancelled
        QTest::keyClick(grid(), Qt::Key_Escape);
        QTRY_VERIFY(!w->isVisible());
        QVERIFY(f.st->LevelsCancelled);
        // the lists open on what the study holds
        f.st->LevelsCancelled = false;
        f.st->PumpSide = kPumpOnReturn;
        open();
        QCOMPARE(boiler()->currentIndex(), 4);
        QCOMPARE(c<QComboBox>("CboCirc")->currentIndex(), 1);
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
        const std::string before = Bytes(f.folder() / "UNARFLOORS.TMP");
        BoxSeen warning;
        AnswerBox(kNoText, &warning);
        QTest::mouseClick(button("CmdClose"), Qt::LeftButton);
        QTRY_VERIFY(warning.seen);
        QCOMPARE(warning.text, UnusedText(2));
        QVERIFY(w->isVisible());
        QCOMPARE(Bytes(f.folder() / "UNARFLOORS.TMP"), before);
        w.reset();

        levels[3].LoopList = "4,5";
        WriteLevels(f.folder(), levels);
        open();
        pickBoiler(2);
        c<QComboBox>("CboCirc")->setCurrentIndex(1);
        f.net.calculated = true;
        QTest::mouseClick(button("CmdClose"), Qt::LeftButton);
        QTRY_VERIFY(!w->isVisible());
        QCOMPARE(f.st->BoilerLevel, std::int16_t(2));
        QCOMPARE(f.st->PumpSide, std::string("Return"));
        QCOMPARE(f.st->UnusedLoops, std::int16_t(0));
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
        QTest::mouseClick(button("CmdClose"), Qt::LeftButton);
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
        f.st->FloorRec = one;
        BoxSeen seen;
        AnswerBox(kYesText, &seen);
        QTest::mouseClick(button("CmdClear"), Qt::LeftButton);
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
        FrmVRinLEV d(*f.doc, nullptr);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        auto *levels = d.findChild<QLineEdit *>(QStringLiteral("TxtLevels"));
        typeIntoBox(levels, QStringLiteral("1"));
        QTest::keyClick(levels, Qt::Key_Tab);
        d.findChild<QListWidget *>(QStringLiteral("LstVroxoi"))->selectAll();
        QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("CmdGive")), Qt::LeftButton);
        const FloorRecord fresh = *ReadLevel(f.folder(), 1);
        QCOMPARE(fresh.Length, 0.f);
        QCOMPARE(fresh.Valves, std::int16_t(0));
        QCOMPARE(TrimmedText(fresh.LoopList), std::string("1,2"));
    }
};

QTEST_MAIN(TstLevelsWindow)
#include "tst_levelswindow.moc"
