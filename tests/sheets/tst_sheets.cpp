// Studies of many sheets through the main window: the store, moving between
// sheets, deleting one, and editing the body grid.
#include <QTest>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "levels/levelfiles.h"
#include "tests/support/filebytes.h"
#include "platform/messagebox.h"
#include "sheets/sheetstore.h"
#include "tests/sheets/mainwindow.h"
#include "tests/support/storedstudy.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

const QString kCancel = QStringLiteral("ΑΚΥΡΩΣΗ");

using tervan::test::Bytes;

float F32(const std::string &b, size_t offset) {
    float v;
    std::memcpy(&v, b.data() + offset, 4);
    return v;
}

std::int16_t I16(const std::string &b, size_t offset) {
    std::int16_t v;
    std::memcpy(&v, b.data() + offset, 2);
    return v;
}

} // namespace

class TstSheets : public QObject {
    Q_OBJECT
    MainWindow m;

    // A calculated sheet of three bodies on screen.
    void threeBodies() {
        m.fillHeader();
        m.typeBody(1, QStringLiteral("Α1"), QStringLiteral("1000"), QStringLiteral("20"),
                   QStringLiteral("II/905"));
        m.typeBody(2, QStringLiteral("Α2"), QStringLiteral("800"), QStringLiteral("18"),
                   QStringLiteral("II/655"));
        m.typeBody(3, QStringLiteral("Α3"), QStringLiteral("500"), QStringLiteral("20"),
                   QStringLiteral("III/505"));
        m.key(Qt::Key_F10);
        QVERIFY(m.w->document().calculated());
    }

private slots:
    void cleanup() { m.w.reset(); }

    void storeWritesEveryField() {
        m.prepare();
        OPEN_MAIN(m);
        threeBodies();
        // PgDn stores the sheet and opens a new one with the add-body dialog
        m.key(Qt::Key_PageDown, {kCancel});
        QTRY_COMPARE(m.doc().currentSheet(), std::int16_t(2));
        QCOMPARE(m.ui.Txta_a->text(), QStringLiteral("2"));
        QCOMPARE(m.grid()->lastDataRow(), 0);
        QCOMPARE(m.ui.TxtOwnership->text(), QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Α1")); // the header stays

        const std::string s = Bytes(m.folder() / "SHEETS.TMP");
        const std::string l = Bytes(m.folder() / "LOOPS.TMP");
        QCOMPARE(s.size(), size_t(196));
        QCOMPARE(l.size(), size_t(2384));
        QCOMPARE(I16(s, 0), std::int16_t(1));
        QCOMPARE(s.substr(2, 17),
                 std::string("\xC8\xC5\xCC\xC1 \xD4\xC7\xD3 \xCC\xC5\xCB\xC5\xD4\xC7\xD3 ", 17));
        QCOMPARE(s.substr(80, 13), std::string("\xC4\xC9\xC1\xCC\xC5\xD1\xC9\xD3\xCC\xC1 \xC1"
                                               "1",
                                               13));
        QCOMPARE(s[93], ' ');
        QCOMPARE(s.substr(110, 2), std::string("1 "));
        QCOMPARE(F32(s, 140), 20.0f);
        QCOMPARE(s.substr(144, 8), std::string("\xD6"
                                               "16x1   ",
                                               8));
        QCOMPARE(F32(s, 152), 115.0f); // 2300 / 20
        QVERIFY(qAbs(F32(s, 156) - 0.2075f) < 1e-3);
        QCOMPARE(F32(s, 164), 25.0f);
        QCOMPARE(F32(s, 168), 85.0f);
        QCOMPARE(F32(s, 172), 0.0f);
        QCOMPARE(F32(s, 176), -1.0f);
        QCOMPARE(F32(s, 180), 1.0f);
        QCOMPARE(F32(s, 184), 2300.0f);
        QVERIFY(F32(s, 188) >= 2300.0f);   // the bodies cover the loads
        QVERIFY(F32(s, 192) > 25 * 0.15f); // pipe plus body water

        // row 1 and row 4 (an empty row) of the loops
        QCOMPARE(I16(l, 0), std::int16_t(1));
        QCOMPARE(I16(l, 201), std::int16_t(1));
        QCOMPARE(l.substr(203, 5), std::string("\xC1"
                                               "1   ",
                                               5));
        QCOMPARE(F32(l, 208), 20.0f);
        QCOMPARE(F32(l, 212), 1000.0f);
        QCOMPARE(F32(l, 216), 85.0f);
        QCOMPARE(l.substr(236, 6), std::string("II/905"));
        QCOMPARE(l.substr(251, 9), std::string("II/905/11"));
        QCOMPARE(F32(l, 266), 990.0f);
        QCOMPARE(l.substr(110, 53), std::string(53, '\0'));
        QCOMPARE(l.substr(282, 16), std::string(16, '\0'));
        const size_t row4 = 3 * 298;
        QCOMPARE(I16(l, row4 + 201), std::int16_t(4));
        QCOMPARE(l.substr(row4 + 203, 5), std::string(5, ' '));
        QCOMPARE(F32(l, row4 + 212), 0.0f);
        QCOMPARE(l.substr(row4 + 163, 2), std::string("1 ")); // the header copies

        // back from the blank new sheet: it is discarded (question -11)
        m.key(Qt::Key_PageUp, {kYesText});
        QTRY_COMPARE(m.doc().currentSheet(), std::int16_t(1));
        QCOMPARE(m.grid()->text(3, 11), QStringLiteral("III/505/8"));
        QVERIFY(m.w->document().calculated());
        m.w->SaveTemporarData();
        QCOMPARE(fs::file_size(m.folder() / "SHEETS.TMP"), uintmax_t(196));
        QCOMPARE(fs::file_size(m.folder() / "LOOPS.TMP"), uintmax_t(2384));
    }

    // After F10 the sheet shows the figures it keeps: a flow of 110,0375 l/h
    // shows as 110,0 and the bodies are walked with 110,0, so that leaving
    // the sheet (which stores it) and coming back shows every cell again.
    void theFiguresAfterF10AreTheFiguresKept() {
        m.prepare();
        OPEN_MAIN(m);
        m.fillHeader();
        m.typeBody(1, QStringLiteral("Α1"), Seps(QStringLiteral("1000,75")), QStringLiteral("20"),
                   QStringLiteral("II/905"));
        m.typeBody(2, QStringLiteral("Α2"), QStringLiteral("800"), QStringLiteral("18"),
                   QStringLiteral("II/905"));
        m.typeBody(3, QStringLiteral("Α3"), QStringLiteral("400"), QStringLiteral("22"),
                   QStringLiteral("II/905"));
        m.key(Qt::Key_F10);
        QVERIFY(m.w->document().calculated());
        auto shown = [this] {
            QStringList t{m.ui.TxtLoopLoad->text(), m.ui.TxtFlow->text(), m.ui.TxtVelocity->text(),
                          m.ui.TxtSFR->text()};
            for (int r = 1; r <= 3; ++r)
                t << m.row(r, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
            return t;
        };
        const QStringList afterF10 = shown();
        QCOMPARE(afterF10[1], Seps(QStringLiteral("110,0")));
        // away (the sheet is stored) and back (it is read again)
        m.key(Qt::Key_PageDown, {kCancel});
        QTRY_COMPARE(m.doc().currentSheet(), std::int16_t(2));
        m.key(Qt::Key_PageUp, {kYesText});
        QTRY_COMPARE(m.doc().currentSheet(), std::int16_t(1));
        QCOMPARE(shown(), afterF10);
    }

    void roundTripOfThreeSheets() {
        m.prepare();
        OPEN_MAIN(m);
        // sheet 1: Φ16x1, classic bodies
        threeBodies();
        m.key(Qt::Key_PageDown, {kCancel});
        QTRY_COMPARE(m.doc().currentSheet(), std::int16_t(2));
        // sheet 2: Φ18x1, a panel category
        m.ui.CboPipes->setCurrentIndex(1);
        const int panels = m.ui.CboSomata->findText(QStringLiteral("Θερμαντικά Σώματα Πάνελ Χάλυβα"));
        QVERIFY(panels >= 0);
        m.ui.CboSomata->setCurrentIndex(panels);
        m.fillHeader(QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Β"), QStringLiteral("2"), QStringLiteral("30"));
        m.typeBody(1, QStringLiteral("Β1"), QStringLiteral("900"), QStringLiteral("20"),
                   QStringLiteral("22/600"));
        m.key(Qt::Key_F10);
        QVERIFY(m.w->document().calculated());
        QCOMPARE(m.w->document().category(), std::int16_t(2));
        const QStringList sheet2 = m.row(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
        m.key(Qt::Key_PageDown, {kCancel});
        QTRY_COMPARE(m.doc().currentSheet(), std::int16_t(3));
        // sheet 3: not calculated, so it cannot be left
        m.typeBody(1, QStringLiteral("Γ1"), QStringLiteral("700"), QStringLiteral("20"),
                   QStringLiteral("22/600"));
        QList<ModalSeen> seen;
        m.key(Qt::Key_PageUp, {kOkText}, &seen);
        QTRY_VERIFY(seen[0].seen);
        QCOMPARE(seen[0].text, QStringLiteral("... ΕΛΛΙΠΗ ΔΕΔΟΜΕΝΑ, ΙΣΩΣ ΔΕΝ ΕΧΕΤΕ ΚΑΝΕΙ ΥΠΟΛΟΓΙΣΜΟΥΣ ..."));
        QCOMPARE(m.doc().currentSheet(), std::int16_t(3));
        m.key(Qt::Key_F10);
        m.key(Qt::Key_PageUp);
        QTRY_COMPARE(m.doc().currentSheet(), std::int16_t(2));

        // sheet 2 comes back exactly, with its pipe and category
        QCOMPARE(m.ui.Txta_a->text(), QStringLiteral("2"));
        QCOMPARE(m.ui.TxtOwnership->text(), QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Β"));
        QCOMPARE(m.ui.CboPipes->currentText(), QStringLiteral("Φ18x1"));
        QCOMPARE(m.ui.CboSomata->currentIndex(), panels);
        QCOMPARE(m.w->document().category(), std::int16_t(2));
        QVERIFY(m.w->document().calculated());
        QCOMPARE(m.row(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}), sheet2);
        QCOMPARE(m.ui.TxtLoopLength->text(), Seps(QStringLiteral("30,0")));

        // Ctrl+Home to sheet 1: Φ16x1 and the classic category again
        m.key(Qt::Key_Home, {}, nullptr, Qt::ControlModifier);
        QTRY_COMPARE(m.doc().currentSheet(), std::int16_t(1));
        QCOMPARE(m.ui.CboPipes->currentText(), QStringLiteral("Φ16x1"));
        QCOMPARE(m.w->document().category(), std::int16_t(1));
        QCOMPARE(m.grid()->text(2, 11), QStringLiteral("II/655/13"));
        QCOMPARE(m.grid()->text(3, 4), Seps(QStringLiteral("2300,00")));
        QCOMPARE(m.ui.TxtLoopLoad->text(), Seps(QStringLiteral("2.300")));
        QCOMPARE(m.ui.TxtFlow->text(), Seps(QStringLiteral("115,0")));
        // Ctrl+End to the last one
        m.key(Qt::Key_End, {}, nullptr, Qt::ControlModifier);
        QTRY_COMPARE(m.doc().currentSheet(), std::int16_t(3));
        QCOMPARE(m.grid()->text(1, 1), QStringLiteral("Γ1"));
        QVERIFY(m.w->document().calculated());
    }

    void deletingASheet() {
        m.prepare();
        // four stored sheets of 1..4 bodies, with levels and network files
        std::vector<StoredSheetSpec> study;
        for (int s = 1; s <= 4; ++s) {
            StoredSheetSpec spec;
            spec.sheet.Ownership = "Ι" + std::to_string(s);
            spec.sheet.LoopNo = std::to_string(s);
            spec.sheet.Pipe = "Φ16x1";
            spec.sheet.LoopLength = 10;
            spec.sheet.Category = 1;
            spec.sheet.Calculated = s == 4 ? 0.0f : -1.0f; // sheet 4 holds no valid results
            spec.sheet.Flow = 100;
            for (int r = 1; r <= s; ++r)
                spec.bodies.push_back(
                    {std::to_string(s) + "." + std::to_string(r), 100, 20, "II/905", "II/905/2", 85});
            study.push_back(spec);
        }
        WriteStudy(m.folder(), study);
        const std::string sheetsBefore = Bytes(m.folder() / "SHEETS.TMP");
        const std::string loopsBefore = Bytes(m.folder() / "LOOPS.TMP");
        // the study left in the folder is revived, not written over
        answerNextModal(QStringLiteral("ΝΑΙ"));
        OPEN_MAIN(m);
        for (const char *f : {"UNARFLOORS.TMP", "EDGE_DOUBLEFLOORS.TMP", "DATARES.TMP", "STATIST.TMP"})
            std::ofstream(m.folder() / f) << "x";
        QCOMPARE(m.doc().currentSheet(), std::int16_t(1));
        QCOMPARE(m.ui.TxtOwnership->text(), QStringLiteral("Ι1"));
        QCOMPARE(m.grid()->text(1, 1), QStringLiteral("1.1"));
        QCOMPARE(m.doc().sheetCount(), std::int16_t(4));
        m.doc().setCurrentSheet(2);
        m.w->ShowStoredSheet();
        QCOMPARE(m.grid()->text(2, 1), QStringLiteral("2.2"));

        // No: nothing changes
        QList<ModalSeen> seen;
        m.click(m.ui.CmdDeleteSheet, {kNoText}, &seen);
        QTRY_VERIFY(seen[0].seen);
        QVERIFY(seen[0].text.startsWith(QStringLiteral("!! ΘΑ ΔΙΑΓΡΑΦΕΙ ΟΛΟΚΛΗΡΟ ΤΟ ΦΥΛΛΟ ΥΠΟΛΟΓΙΣΜΩΝ !!")));
        QVERIFY(seen[0].text.contains(QStringLiteral("ΣΤΑΘΜΟΙ"))); // the levels go too
        QCOMPARE(Bytes(m.folder() / "SHEETS.TMP"), sheetsBefore);
        QCOMPARE(Bytes(m.folder() / "LOOPS.TMP"), loopsBefore);
        QCOMPARE(m.doc().currentSheet(), std::int16_t(2));
        QVERIFY(fs::exists(m.folder() / "UNARFLOORS.TMP"));

        // Yes: sheet 2 goes, the former 3 is shown as 2
        m.click(m.ui.CmdDeleteSheet, {kYesText});
        QTRY_COMPARE(fs::file_size(m.folder() / "SHEETS.TMP"), uintmax_t(3 * 196));
        QCOMPARE(fs::file_size(m.folder() / "LOOPS.TMP"), uintmax_t(3 * 2384));
        QCOMPARE(m.doc().currentSheet(), std::int16_t(2));
        QCOMPARE(m.ui.Txta_a->text(), QStringLiteral("2"));
        QCOMPARE(m.grid()->text(3, 1), QStringLiteral("3.3"));
        QCOMPARE(m.ui.TxtOwnership->text(), QStringLiteral("Ι3"));
        for (std::int16_t s = 1; s <= 3; ++s) {
            QCOMPARE(ReadSheet(m.folder(), s)->SheetNo, s);
            for (const LoopRecord &l : ReadSheetLoops(m.folder(), s))
                QCOMPARE(l.SheetNo, s);
        }
        QCOMPARE(TrimBlanks(ReadSheetLoops(m.folder(), 3)[3].Label), std::string("4.4"));
        for (const char *f : {"UNARFLOORS.TMP", "EDGE_DOUBLEFLOORS.TMP", "DATARES.TMP", "STATIST.TMP"})
            QVERIFY2(!fs::exists(m.folder() / f), f);
        QVERIFY(m.doc().studyChanged());

        // the last sheet was stored without results: it shows none
        m.key(Qt::Key_End, {}, nullptr, Qt::ControlModifier);
        QTRY_COMPARE(m.doc().currentSheet(), std::int16_t(3));
        QVERIFY(!m.w->document().calculated());
        QCOMPARE(m.grid()->text(1, 1), QStringLiteral("4.1"));
        QCOMPARE(m.grid()->text(1, 5), QString());
        QCOMPARE(m.grid()->text(1, 11), QString());
        QCOMPARE(m.ui.TxtFlow->text(), QString());
        // deleting the last sheet shows the one before it
        m.click(m.ui.CmdDeleteSheet, {kYesText});
        QTRY_COMPARE(m.doc().currentSheet(), std::int16_t(2));
        QCOMPARE(m.doc().sheetCount(), std::int16_t(2));
    }

    void categoryChangeOfACalculatedSheet() {
        m.prepare();
        OPEN_MAIN(m);
        // the classic category comes first, numbered 1, and fills the type lists
        QCOMPARE(m.ui.CboSomata->currentIndex(), 0);
        QCOMPARE(m.ui.CboSomata->currentText(), QStringLiteral("Κλασσικά Θερμαντικά Σώματα, με Φέτες"));
        QCOMPARE(m.w->document().category(), std::int16_t(1));
        QCOMPARE(m.grid()->listItems(8, 10).size(), 12);
        threeBodies();
        const std::string copy = Bytes(m.folder() / "ThisSomataFile.tmp");
        const int panels = m.ui.CboSomata->findText(QStringLiteral("Θερμαντικά Σώματα Πάνελ Χάλυβα"));

        // No: the previous category comes back, copy and lists untouched
        QList<ModalSeen> seen;
        answerModals({kNoText}, &seen);
        m.ui.CboSomata->setCurrentIndex(panels);
        QTRY_VERIFY(seen[0].seen);
        QCOMPARE(m.ui.CboSomata->currentIndex(), 0);
        QCOMPARE(Bytes(m.folder() / "ThisSomataFile.tmp"), copy);
        QVERIFY(m.w->document().calculated());
        QCOMPARE(m.grid()->text(1, 11), QStringLiteral("II/905/11"));

        // Yes: the panels become the sheet's category and the results go
        answerModals({kYesText});
        m.ui.CboSomata->setCurrentIndex(panels);
        QTRY_VERIFY(!m.w->document().calculated());
        QCOMPARE(m.w->document().category(), std::int16_t(2));
        QVERIFY(m.doc().studyChanged());
        QCOMPARE(m.grid()->text(1, 11), QString());
        QVERIFY(m.grid()->listItems(1, 10).contains(QStringLiteral("22/600")));
        QVERIFY(Bytes(m.folder() / "ThisSomataFile.tmp") != copy);

        // an uncalculated sheet changes category without a question
        m.ui.CboSomata->setCurrentIndex(0);
        QCOMPARE(m.w->document().category(), std::int16_t(1));
    }

    void gridEditingClearsResults() {
        m.prepare();
        OPEN_MAIN(m);
        threeBodies();

        // move row 2 down: the bodies swap, the results go without a question
        m.grid()->setActiveCell(2, 1);
        m.click(m.ui.CmdOneRowDn);
        QCOMPARE(m.grid()->text(3, 1), QStringLiteral("Α2"));
        QCOMPARE(m.grid()->text(2, 1), QStringLiteral("Α3"));
        QCOMPARE(m.grid()->activeRow(), 3);
        QVERIFY(!m.w->document().calculated());
        QCOMPARE(m.grid()->text(1, 11), QString());
        // row 1 up and the last row down only focus the grid
        m.grid()->setActiveCell(1, 1);
        m.click(m.ui.CmdOneRowUp);
        QCOMPARE(m.grid()->text(1, 1), QStringLiteral("Α1"));
        m.grid()->setActiveCell(3, 1);
        m.click(m.ui.CmdOneRowDn);
        QCOMPARE(m.grid()->text(3, 1), QStringLiteral("Α2"));

        // remove a body: question -9; No keeps it, Yes removes it
        m.key(Qt::Key_F10);
        QVERIFY(m.w->document().calculated());
        m.grid()->setActiveCell(2, 1);
        QList<ModalSeen> seen;
        m.click(m.ui.CmdRemoveSpaces, {kNoText}, &seen);
        QTRY_VERIFY(seen[0].seen);
        QVERIFY(seen[0].text.startsWith(
            QStringLiteral("!! ΘΑ ΔΙΑΓΡΑΦΕΙ Η ΤΡΕΧΟΥΣΑ (< ΦΩΤΙΣΜΕΝΗ >) ΚΑΤΑΧΩΡΗΣΗ !!")));
        QCOMPARE(m.grid()->lastDataRow(), 3);
        QVERIFY(m.w->document().calculated());
        m.click(m.ui.CmdRemoveSpaces, {kYesText});
        QTRY_COMPARE(m.grid()->lastDataRow(), 2);
        QCOMPARE(m.grid()->text(2, 1), QStringLiteral("Α2"));
        QVERIFY(!m.w->document().calculated());
        QCOMPARE(m.ui.TxtLoopLoad->text(), Seps(QStringLiteral("1.800")));
        QCOMPARE(m.ui.TxtFlow->text(), Seps(QStringLiteral("90,0")));

        // F5 pastes the loads and rooms of the row above into a block
        m.key(Qt::Key_F10);
        QVERIFY(m.w->document().calculated());
        m.typeCell(3, 1, QStringLiteral("Α4"));
        m.typeCell(4, 1, QStringLiteral("Α5"));
        m.grid()->setActiveCell(3, 2);
        emit m.grid()->blockSelected(3, 2, 4, 3); // as a mouse drag over rows 3-4, columns 2-3
        QVERIFY(m.w->windowTitle().startsWith(QStringLiteral("ΠΑΤΗΣΤΕ Το ΠΛΗΚΤΡΟ < F5 >")));
        seen.clear();
        m.key(Qt::Key_F5, {kYesText}, &seen);
        QTRY_VERIFY(seen[0].seen); // the results question comes first
        QCOMPARE(m.row(3, {2, 3}), QStringList({Seps("800,00"), Seps("18,00")}));
        QCOMPARE(m.row(4, {2, 3}), QStringList({Seps("800,00"), Seps("18,00")}));
        QCOMPARE(m.grid()->text(4, 10), QString()); // column 10 was not in the block
        QVERIFY(!m.w->document().calculated());
        QCOMPARE(m.grid()->text(1, 11), QString());
        QVERIFY(!m.w->windowTitle().startsWith(QStringLiteral("ΠΑΤΗΣΤΕ")));

        // F2 opens locked input columns again
        m.w->setInputColumnsUnlocked(false);
        m.w->LockProperColumns();
        QVERIFY(m.grid()->isLocked(1, 1));
        m.grid()->setAddressed(2, 2);
        m.grid()->setActiveCell(2, 2);
        m.key(Qt::Key_F2);
        QVERIFY(!m.grid()->isLocked(1, 1));
        QVERIFY(!m.grid()->isLocked(4, 3));
        QVERIFY(m.grid()->isLocked(5, 1)); // beyond the bodies they stay locked
    }
};

QTEST_MAIN(TstSheets)
#include "tst_sheets.moc"
