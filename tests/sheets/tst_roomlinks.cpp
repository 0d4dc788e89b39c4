// The rooms the bodies name, through the main window: the rooms' grid
// beside the body grid in a study with rooms, a room chosen from its list
// showing the body's share in the load cell, typed shares, the calculation
// from those loads, a changed room marking its sheet, and the rooms' check.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "foundation/numbers.h"
#include "heatload/roomsdocument.h"
#include "heatload/roomsfile.h"
#include "platform/messagebox.h"
#include "platform/spreadsheetprogram.h"
#include "sheets/roomlinks.h"
#include "sheets/sheetrecords.h"
#include "sheets/studyfiles.h"
#include "tests/sheets/handroom.h"
#include "tests/sheets/mainwindow.h"

#define L(text)                                                                                              \
    QString(QStringLiteral(text)).replace(QLatin1Char(','), QLatin1Char(m.w->document().separators().decimal))

// openWithHandRooms, the test ended when it failed
#define OPEN_WITH_HAND_ROOMS()                                                                               \
    openWithHandRooms();                                                                                     \
    if (QTest::currentTestFailed())                                                                          \
    return

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

template <class T>
T *cellEditor(SpreadGrid *g) {
    for (T *w : g->viewport()->findChildren<T *>())
        if (w->isVisible())
            return w;
    return nullptr;
}

QPoint cellCenter(SpreadGrid *g, int row, int col) {
    return g->visualRect(g->model()->index(row - 1, col - 1)).center();
}

std::string Slurp(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

class TstRoomLinks : public QObject {
    Q_OBJECT
    MainWindow m;
    SpreadGrid *rooms = nullptr;

    // Row `row`'s room chosen from the list of its cell as the user does.
    void chooseRoom(int row, const QString &room) {
        rooms->setFocus(Qt::OtherFocusReason);
        QTest::mouseClick(rooms->viewport(), Qt::LeftButton, {}, cellCenter(rooms, row, 1));
        QTest::mouseDClick(rooms->viewport(), Qt::LeftButton, {}, cellCenter(rooms, row, 1));
        auto *combo = cellEditor<QComboBox>(rooms);
        QVERIFY(combo);
        QTRY_VERIFY(combo->view()->isVisible());
        const int at = combo->findText(room);
        QVERIFY2(at >= 0, qPrintable(room));
        combo->view()->setCurrentIndex(combo->view()->model()->index(at, 0));
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QTRY_VERIFY(!rooms->isEditing());
    }
    // The sheet's bodies Α1, Α2, ... of the loads `loads`, each a II/905 in
    // a room of 18 °C.
    void typeBodies(const QStringList &loads) {
        for (int row = 1; row <= loads.size(); ++row)
            m.typeBody(row, QStringLiteral("Α%1").arg(row), loads[row - 1], QStringLiteral("18"),
                       QStringLiteral("II/905"));
    }
    // The main window on the hand-worked rooms, as their window saved them,
    // the sheet's header filled (OPEN_WITH_HAND_ROOMS).
    void openWithHandRooms() {
        m.prepare();
        OPEN_MAIN(m);
        rooms = m.w->findChild<SpreadGrid *>(QStringLiteral("fpRooms"));
        QVERIFY(rooms);
        QVERIFY(!WriteRooms(m.folder(), HandBuilding()));
        m.w->roomsSaved(Building{});
        m.fillHeader();
    }
    void typeRoomCell(int row, int col, const QString &text) {
        rooms->setFocus(Qt::OtherFocusReason);
        rooms->setActiveCell(row, col);
        typeText(rooms, text);
        QWidget *editor = QApplication::focusWidget();
        QTest::keyClick(editor ? editor : rooms, Qt::Key_Return);
        QTRY_VERIFY(!rooms->isEditing());
    }

private slots:
    void initTestCase() {
        SetSpreadsheetSearchPath(QStringList{});
        qputenv("CUPS_SERVER", "127.0.0.1:9");
    }
    void cleanup() { m.w.reset(); }

    // Without rooms the window is as it always was.
    void noRoomsNoGrid() {
        m.prepare();
        OPEN_MAIN(m);
        rooms = m.w->findChild<SpreadGrid *>(QStringLiteral("fpRooms"));
        QVERIFY(rooms);
        QVERIFY(rooms->isHidden());
        QVERIFY(m.w->findChild<QPushButton *>(QStringLiteral("CmdRoomsCheck"))->isHidden());
        m.fillHeader();
        m.typeBody(1, QStringLiteral("Α1"), QStringLiteral("1000"), QStringLiteral("20"),
                   QStringLiteral("II/905"));
        m.key(Qt::Key_F10);
        QVERIFY(m.w->document().calculated());
        m.key(Qt::Key_PageDown, {QStringLiteral("ΑΚΥΡΩΣΗ")}); // no bodies added
        QTRY_COMPARE(m.w->document().currentSheet(), std::int16_t(2));
        QVERIFY(!fs::exists(m.folder() / kRoomLinksFile));
    }

    void aRoomChosenShowsTheBodysShare() {
        m.prepare();
        OPEN_MAIN(m);
        rooms = m.w->findChild<SpreadGrid *>(QStringLiteral("fpRooms"));
        QVERIFY(rooms);
        const int ownWidth = m.w->width();
        // the rooms' window saved the building
        QVERIFY(!WriteRooms(m.folder(), HandBuilding()));
        m.w->roomsSaved(Building{});
        QVERIFY(rooms->isVisible());
        QVERIFY(m.w->width() > ownWidth);
        QVERIFY(rooms->geometry().right() < m.w->width());
        QVERIFY(rooms->geometry().left() > m.grid()->geometry().right());
        // its rows level with the body grid's
        QCOMPARE(rooms->visualRect(rooms->model()->index(3, 0)).top() + rooms->geometry().top(),
                 m.grid()->visualRect(m.grid()->model()->index(3, 0)).top() + m.grid()->geometry().top());

        m.fillHeader();
        typeBodies({QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("250")});
        chooseRoom(1, QStringLiteral("Ισόγειο / Σαλόνι"));
        // one body names the room: the whole of it, at the room's temperature
        QCOMPARE(m.grid()->text(1, ColLoad), L("1150,64"));
        QCOMPARE(m.grid()->text(1, ColRoomTemp), L("20,00"));
        QVERIFY(m.grid()->isLocked(1, ColLoad));
        QVERIFY(m.grid()->isLocked(1, ColRoomTemp));
        chooseRoom(2, QStringLiteral("Ισόγειο / Σαλόνι"));
        // two: equal halves, 1.150,64 / 2
        QCOMPARE(m.grid()->text(1, ColLoad), L("575,32"));
        QCOMPARE(m.grid()->text(2, ColLoad), L("575,32"));
        // the body with no room keeps its typed load
        QCOMPARE(m.grid()->text(3, ColLoad), L("250,00"));
        QVERIFY(!m.grid()->isLocked(3, ColLoad));
        QCOMPARE(m.w->findChild<QLineEdit *>(QStringLiteral("TxtLoopLoad"))->text().isEmpty(), false);

        // 60/40 typed: 690,38 and 460,26
        typeRoomCell(1, 2, QStringLiteral("60"));
        typeRoomCell(2, 2, QStringLiteral("40"));
        QCOMPARE(m.grid()->text(1, ColLoad), L("690,38"));
        QCOMPARE(m.grid()->text(2, ColLoad), L("460,26"));

        // the loop calculated from those loads (flow (1.150,64 + 250) / 20 =
        // 70,0 l/h from 85 °C): body 1 out 85 − 690,38 / 70 = 75,14, mean
        // 80,069, 80/20 load 690,38 · 60 / 60,069 = 689,59
        m.key(Qt::Key_F10);
        QVERIFY(m.w->document().calculated());
        QCOMPARE(m.grid()->text(1, ColTempOut), L("75,14"));
        QCOMPARE(m.grid()->text(1, ColTempMean), L("80,07"));
        QCOMPARE(m.grid()->text(1, ColEquivalentLoad), L("689,59"));

        // stored: the links beside the sheet, the loads in the sheet's records
        m.key(Qt::Key_PageDown, {QStringLiteral("ΑΚΥΡΩΣΗ")}); // no bodies added
        QTRY_COMPARE(m.w->document().currentSheet(), std::int16_t(2));
        QVERIFY(fs::exists(m.folder() / kRoomLinksFile));
        const RoomLinksRead links = ReadRoomLinks(m.folder());
        QVERIFY(!links.refused);
        QCOMPARE(links.links.bodies.size(), size_t{2});
        QCOMPARE(*links.links.of(1, 1)->share, 60.0);
        const std::vector<LoopRecord> loops = ReadStoredLoops(m.folder());
        QCOMPARE(loops[0].Load, 690.38f);
        QCOMPARE(loops[1].Load, 460.26f);
        QCOMPARE(loops[2].Load, 250.0f);
        QVERIFY(ReadStoredSheets(m.folder())[0].Calculated != 0);

        // a wider wall: sheet 1 marked for a new calculation, and said so
        QList<ModalSeen> seen;
        QVERIFY(!WriteRooms(m.folder(), HandBuilding(50.0)));
        answerModals({QStringLiteral("OK")}, &seen);
        m.w->roomsSaved(HandBuilding());
        QTRY_COMPARE(seen.size(), 1);
        QVERIFY2(seen[0].text.contains(QStringLiteral("φύλλα 1 ")), qPrintable(seen[0].text));
        QCOMPARE(ReadStoredSheets(m.folder())[0].Calculated, 0.0f);
        // (50 · 25 + 170) W = 1.220,98 kcal/h: 60 % is 732,59
        QCOMPARE(ReadStoredLoops(m.folder())[0].Load, 732.59f);
        m.key(Qt::Key_PageUp, {kYesText}); // the empty sheet 2 given up
        QTRY_COMPARE(m.w->document().currentSheet(), std::int16_t(1));
        QCOMPARE(m.grid()->text(1, ColLoad), L("732,59"));
        QVERIFY(!m.w->document().calculated());

        // the rooms' check: the kitchen has no body
        auto *check = m.w->findChild<QPushButton *>(QStringLiteral("CmdRoomsCheck"));
        QVERIFY(check && check->isVisible());
        seen.clear();
        m.click(check, {QStringLiteral("OK")}, &seen);
        QTRY_COMPARE(seen.size(), 1);
        QVERIFY2(seen[0].text.contains(QStringLiteral("Χώροι χωρίς θερμαντικό σώμα: «Ισόγειο / Κουζίνα»")),
                 qPrintable(seen[0].text));

        // what the window paints, to look at
        m.w->grab().save(QDir::temp().filePath(QStringLiteral("tst_roomlinks.png")));

        // the room taken off row 2: its load typed again, unlocked
        chooseRoom(2, QString());
        QVERIFY(!m.grid()->isLocked(2, ColLoad));
        QCOMPARE(m.grid()->text(1, ColLoad), L("732,59"));
    }

    // A room changed in its own window: the body that names it follows, its
    // sheet is marked for a new calculation and named.
    void aRoomChangedInItsWindowMarksItsSheet() {
        OPEN_WITH_HAND_ROOMS();
        typeBodies({QStringLiteral("100")});
        chooseRoom(1, QStringLiteral("Ισόγειο / Σαλόνι"));
        QCOMPARE(m.grid()->text(1, ColLoad), L("1150,64"));
        m.key(Qt::Key_F10);
        QVERIFY(m.w->document().calculated());
        m.key(Qt::Key_PageDown, {QStringLiteral("ΑΚΥΡΩΣΗ")}); // stored, no bodies added
        QTRY_COMPARE(m.w->document().currentSheet(), std::int16_t(2));
        m.key(Qt::Key_PageUp, {kYesText}); // the empty sheet 2 given up
        QTRY_COMPARE(m.w->document().currentSheet(), std::int16_t(1));
        QVERIFY(ReadStoredSheets(m.folder())[0].Calculated != 0);

        // the wall typed 50 m² in the rooms' window and saved
        ModalSeen told;
        m.clickInto(m.ui.CmdHeatLoad, QStringLiteral("FrmHeatLoad"), [&told](QWidget *w) {
            w->activateWindow();
            QVERIFY(QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }));
            auto *surfaces = w->findChild<SpreadGrid *>(QStringLiteral("GrdSurfaces"));
            QVERIFY(surfaces);
            surfaces->setFocus(Qt::OtherFocusReason);
            surfaces->setActiveCell(1, static_cast<int>(SurfaceCol::Area) + 1);
            typeText(surfaces, QStringLiteral("50"));
            QWidget *editor = QApplication::focusWidget();
            QTest::keyClick(editor ? editor : surfaces, Qt::Key_Return);
            QTRY_VERIFY(!surfaces->isEditing());
            QVERIFY(clickButton(w, QStringLiteral("CmdSave")));
            answerNextBox(kOkText, &told);
        });
        QVERIFY(answered(told));
        QVERIFY2(told.text.contains(QStringLiteral("φύλλα 1")), qPrintable(told.text));
        // the whole room on the one body: (50 · 25 + 170) W = 1.220,98 kcal/h
        QCOMPARE(ReadStoredLoops(m.folder())[0].Load, 1220.98f);
        QCOMPARE(ReadStoredSheets(m.folder())[0].Calculated, 0.0f);
        QCOMPARE(m.grid()->text(1, ColLoad), L("1220,98"));
        QVERIFY(!m.w->document().calculated());
    }

    // A sheet copied onto a new one (the add-body dialog's picker): its
    // bodies name the same rooms.  The living room's equal shares are
    // worked again with the new body, the kitchen's typed 100 % is kept as
    // typed, the typed load stays typed; the store of the new sheet gives
    // sheet 1's body its new share in the same change, marks sheet 1 and
    // names it.
    void aCopiedSheetsBodiesNameTheSameRooms() {
        OPEN_WITH_HAND_ROOMS();
        typeBodies({QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("250")});
        chooseRoom(1, QStringLiteral("Ισόγειο / Σαλόνι"));
        chooseRoom(2, QStringLiteral("Ισόγειο / Κουζίνα"));
        typeRoomCell(2, 2, QStringLiteral("100"));
        QCOMPARE(m.grid()->text(1, ColLoad), L("1150,64")); // 1.338,194 W
        QCOMPARE(m.grid()->text(2, ColLoad), L("36,54"));   // 42,5 W
        m.key(Qt::Key_F10);
        QVERIFY(m.w->document().calculated());

        // the next sheet, its add-body dialog copying sheet 1
        bool copied = false;
        onModalNamed(QStringLiteral("FrmUnarAdd"), [&copied](QWidget *add) {
            onModalNamed(QStringLiteral("FrmUnarSheets"), [&copied](QWidget *picker) {
                auto *list = picker->findChild<QListWidget *>(QStringLiteral("LstSheets"));
                QVERIFY(list);
                QCOMPARE(list->count(), 1);
                list->setCurrentRow(0);
                copied = clickButton(picker, QStringLiteral("CmdOK"));
            });
            QVERIFY(clickButton(add, QStringLiteral("CmdSame")));
        });
        m.key(Qt::Key_PageDown);
        QTRY_VERIFY(copied);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(m.w->document().currentSheet(), std::int16_t(2));

        // the living room halved, 1.150,64 / 2; the kitchen's whole 36,54
        // again; the typed 250 as typed
        QCOMPARE(m.row(1, {ColName, ColLoad, ColRoomTemp}), QStringList({"Α1", L("575,32"), L("20,00")}));
        QCOMPARE(m.row(2, {ColName, ColLoad}), QStringList({"Α2", L("36,54")}));
        QCOMPARE(m.row(3, {ColName, ColLoad}), QStringList({"Α3", L("250,00")}));
        QCOMPARE(rooms->text(1, 1), QStringLiteral("Ισόγειο / Σαλόνι"));
        QCOMPARE(rooms->text(2, 1), QStringLiteral("Ισόγειο / Κουζίνα"));
        QCOMPARE(rooms->text(3, 1), QString());
        QVERIFY(m.doc().roomOfRow(2) && m.doc().roomOfRow(2)->share == 100.0);
        QVERIFY(m.doc().roomOfRow(1) && !m.doc().roomOfRow(1)->share);
        QVERIFY(m.grid()->isLocked(1, ColLoad));
        QVERIFY(!m.grid()->isLocked(3, ColLoad));
        m.w->grab().save(QDir::temp().filePath(QStringLiteral("tst_roomlinks-copied.png")));

        // calculated and stored (back to sheet 1): sheet 1 named, to be
        // calculated again
        m.key(Qt::Key_F10);
        QVERIFY(m.w->document().calculated());
        QList<ModalSeen> seen;
        m.key(Qt::Key_PageUp, {kOkText}, &seen);
        QTRY_COMPARE(m.w->document().currentSheet(), std::int16_t(1));
        QCOMPARE(seen.size(), 1);
        QVERIFY2(seen[0].text.contains(QStringLiteral("φύλλου 2 ")) &&
                     seen[0].text.contains(QStringLiteral("«Ισόγειο / Σαλόνι»")) &&
                     seen[0].text.contains(QStringLiteral("φύλλα 1 ")),
                 qPrintable(seen[0].text));
        const std::vector<LoopRecord> loops = ReadStoredLoops(m.folder());
        QCOMPARE(loops.size(), size_t{16});
        QCOMPARE(loops[0].Load, 575.32f);
        QCOMPARE(loops[1].Load, 36.54f);
        QCOMPARE(loops[2].Load, 250.0f);
        QCOMPARE(loops[8].Load, 575.32f);
        QCOMPARE(loops[9].Load, 36.54f);
        QCOMPARE(loops[10].Load, 250.0f);
        const std::vector<SheetRecord> sheets = ReadStoredSheets(m.folder());
        QCOMPARE(sheets[0].Calculated, 0.0f);
        QCOMPARE(sheets[0].Load, 861.86f); // 575,32 + 36,54 + 250
        const RoomLinksRead links = ReadRoomLinks(m.folder());
        QCOMPARE(links.links.bodies.size(), size_t{4});
        QVERIFY(links.links.of(2, 1) && links.links.of(2, 1)->room == kHandLiving);
        QVERIFY(links.links.of(2, 2) && links.links.of(2, 2)->share == 100.0);
        QCOMPARE(m.grid()->text(1, ColLoad), L("575,32"));
        QVERIFY(!m.w->document().calculated());

        // the kitchen is now covered twice over, as its shares were typed
        seen.clear();
        m.click(m.w->findChild<QPushButton *>(QStringLiteral("CmdRoomsCheck")), {kOkText}, &seen);
        QTRY_COMPARE(seen.size(), 1);
        QVERIFY2(seen[0].text.contains(QStringLiteral("«Ισόγειο / Κουζίνα» έχει απώλειες %1 Kcal/h και τα "
                                                      "σώματά του (2) καλύπτουν %2 Kcal/h")
                                           .arg(L("36,54"), L("73,08"))),
                 qPrintable(seen[0].text));

        // sheet 2 deleted: its shares go back to sheet 1's bodies in the
        // deletion's own change
        m.key(Qt::Key_F10);
        QVERIFY(m.w->document().calculated());
        m.key(Qt::Key_PageDown);
        QTRY_COMPARE(m.w->document().currentSheet(), std::int16_t(2));
        seen.clear();
        m.click(m.ui.CmdDeleteSheet, {kYesText, kOkText}, &seen);
        QTRY_COMPARE(m.doc().sheetCount(), std::int16_t(1));
        // the deletion names sheet 1, whose body took the living room's share
        QTRY_COMPARE(seen.size(), 2);
        QVERIFY2(seen[1].text.contains(QStringLiteral("διαγραφή του φύλλου 2 ")) &&
                     seen[1].text.contains(QStringLiteral("«Ισόγειο / Σαλόνι»")) &&
                     seen[1].text.contains(QStringLiteral("φύλλα 1 ")),
                 qPrintable(seen[1].text));
        QCOMPARE(m.w->document().currentSheet(), std::int16_t(1));
        QCOMPARE(ReadStoredLoops(m.folder())[0].Load, 1150.64f);
        QCOMPARE(ReadStoredLoops(m.folder())[1].Load, 36.54f);
        QCOMPARE(ReadStoredSheets(m.folder())[0].Calculated, 0.0f);
        QCOMPARE(ReadRoomLinks(m.folder()).links.bodies.size(), size_t{2});
        QCOMPARE(m.grid()->text(1, ColLoad), L("1150,64"));
    }

    // A row moved down takes its room along; the row that comes up keeps
    // its typed load, unlocked.
    void aMovedRowTakesItsRoom() {
        OPEN_WITH_HAND_ROOMS();
        typeBodies({QStringLiteral("100"), QStringLiteral("250")});
        chooseRoom(1, QStringLiteral("Ισόγειο / Κουζίνα"));
        QCOMPARE(m.grid()->text(1, ColLoad), L("36,54")); // 42,5 W
        m.grid()->setActiveCell(1, ColName);
        m.click(m.ui.CmdOneRowDn);
        QCOMPARE(m.grid()->text(2, ColName), QStringLiteral("Α1"));
        QCOMPARE(m.grid()->text(2, ColLoad), L("36,54"));
        QCOMPARE(rooms->text(2, 1), QStringLiteral("Ισόγειο / Κουζίνα"));
        QVERIFY(m.grid()->isLocked(2, ColLoad));
        QCOMPARE(m.grid()->text(1, ColLoad), L("250,00"));
        QCOMPARE(rooms->text(1, 1), QString());
        QVERIFY(!m.grid()->isLocked(1, ColLoad));
        // stored with it: the link is row 2's
        QVERIFY(m.w->SaveTemporarData());
        const RoomLinksRead links = ReadRoomLinks(m.folder());
        QCOMPARE(links.links.bodies.size(), size_t{1});
        QVERIFY(links.links.of(1, 2));
        QCOMPARE(ReadStoredLoops(m.folder())[1].Load, 36.54f);
        QCOMPARE(ReadStoredLoops(m.folder())[1].RoomTemp, 20.0f);
    }

    // The living room renamed in the rooms' window while a body of stored
    // sheet 1 and one of sheet 2, on screen and not stored yet, name it:
    // both name it by its new name, their loads as they were, no sheet
    // marked, nothing told; the rooms' check finds no room gone, and the
    // study saved and opened again holds the same.
    void aRenamedRoomKeepsItsBodies() {
        OPEN_WITH_HAND_ROOMS();
        typeBodies({QStringLiteral("100")});
        chooseRoom(1, QStringLiteral("Ισόγειο / Σαλόνι"));
        m.key(Qt::Key_F10);
        m.key(Qt::Key_PageDown, {QStringLiteral("ΑΚΥΡΩΣΗ")}); // stored, no bodies added
        QTRY_COMPARE(m.w->document().currentSheet(), std::int16_t(2));
        m.fillHeader(QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Β"), QStringLiteral("2"));
        m.typeBody(1, QStringLiteral("Β1"), QStringLiteral("100"), QStringLiteral("18"),
                   QStringLiteral("II/905"));
        chooseRoom(1, QStringLiteral("Ισόγειο / Σαλόνι"));
        QCOMPARE(m.grid()->text(1, ColLoad), L("575,32")); // 1.150,64 / 2
        m.key(Qt::Key_F10);
        QVERIFY(m.w->document().calculated());
        const auto stored = [this] {
            return Slurp(m.folder() / kSheetsFile) + Slurp(m.folder() / kLoopsFile);
        };
        const std::string sheetsBefore = stored();

        // «Σαλόνι» typed over as «Καθιστικό» and saved: nothing to tell
        {
            BoxWatcher boxes;
            m.clickInto(m.ui.CmdHeatLoad, QStringLiteral("FrmHeatLoad"), [](QWidget *w) {
                w->activateWindow();
                QVERIFY(QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }));
                auto *grid = w->findChild<SpreadGrid *>(QStringLiteral("GrdRooms"));
                QVERIFY(grid);
                grid->setFocus(Qt::OtherFocusReason);
                grid->setActiveCell(1, static_cast<int>(RoomCol::Name) + 1);
                typeText(grid, QStringLiteral("Καθιστικό"));
                QWidget *editor = QApplication::focusWidget();
                QTest::keyClick(editor ? editor : grid, Qt::Key_Return);
                QTRY_VERIFY(!grid->isEditing());
                QVERIFY(clickButton(w, QStringLiteral("CmdSave")));
            });
            processPending();
            QVERIFY2(boxes.seen.isEmpty(), qPrintable(boxes.seen.value(0).text));
        }
        const RoomRef renamed{"Ισόγειο", "Καθιστικό"};
        QCOMPARE(RoomText(ReadRoomLinks(m.folder()).links.of(1, 1)->room), RoomText(renamed));
        QCOMPARE(ReadRooms(m.folder()).building->levels[0].rooms[0].name, renamed.room);
        QVERIFY(stored() == sheetsBefore); // no load changed, no sheet marked
        QCOMPARE(rooms->text(1, 1), QStringLiteral("Ισόγειο / Καθιστικό"));
        QCOMPARE(m.grid()->text(1, ColLoad), L("575,32"));
        QVERIFY(m.w->document().calculated());
        m.w->grab().save(QDir::temp().filePath(QStringLiteral("tst_roomlinks-renamed.png")));

        // sheet 2 stored with its body (sheet 1's body halved, told), the
        // rooms' check: the kitchen without a body, no room gone
        QList<ModalSeen> seen;
        m.key(Qt::Key_PageUp, {kOkText}, &seen);
        QTRY_COMPARE(m.w->document().currentSheet(), std::int16_t(1));
        QTRY_COMPARE(seen.size(), 1);
        QVERIFY2(seen[0].text.contains(QStringLiteral("«Ισόγειο / Καθιστικό»")), qPrintable(seen[0].text));
        seen.clear();
        m.click(m.w->findChild<QPushButton *>(QStringLiteral("CmdRoomsCheck")), {kOkText}, &seen);
        QTRY_COMPARE(seen.size(), 1);
        QVERIFY2(seen[0].text.contains(QStringLiteral("Χώροι χωρίς θερμαντικό σώμα: «Ισόγειο / Κουζίνα».")) &&
                     !seen[0].text.contains(QStringLiteral("δεν υπάρχει πια")) &&
                     !seen[0].text.contains(QStringLiteral("Σαλόνι")),
                 qPrintable(seen[0].text));

        // saved, a new study, the saved one opened again
        m.key(Qt::Key_F10);
        QVERIFY(m.w->document().calculated());
        NameNextSave(QStringLiteral("Κτίριο Χ"));
        m.key(Qt::Key_S, {}, nullptr, Qt::ControlModifier);
        QTRY_VERIFY(fs::exists(StudyFolder(m.folder()) / "Κτίριο Χ.sht"));
        QTRY_VERIFY(!m.doc().studyChanged());
        m.click(m.ui.CmdNew, {kYesText});
        QTRY_VERIFY(!fs::exists(m.folder() / kRoomLinksFile));
        QTRY_COMPARE(m.doc().sheetCount(), std::int16_t(0));
        OpenFromNextList(0);
        m.key(Qt::Key_O, {}, nullptr, Qt::ControlModifier);
        QTRY_COMPARE(m.doc().sheetCount(), std::int16_t(2));
        QTRY_COMPARE(m.w->document().currentSheet(), std::int16_t(1));
        const RoomLinksRead links = ReadRoomLinks(m.folder());
        QCOMPARE(links.links.bodies.size(), size_t{2});
        QCOMPARE(RoomText(links.links.of(1, 1)->room), RoomText(renamed));
        QCOMPARE(RoomText(links.links.of(2, 1)->room), RoomText(renamed));
        const std::vector<LoopRecord> loops = ReadStoredLoops(m.folder());
        QCOMPARE(loops[0].Load, 575.32f);
        QCOMPARE(loops[8].Load, 575.32f);
        QCOMPARE(rooms->text(1, 1), QStringLiteral("Ισόγειο / Καθιστικό"));
        QCOMPARE(m.grid()->text(1, ColLoad), L("575,32"));
        m.key(Qt::Key_PageDown);
        QTRY_COMPARE(m.w->document().currentSheet(), std::int16_t(2));
        QCOMPARE(rooms->text(1, 1), QStringLiteral("Ισόγειο / Καθιστικό"));
        QCOMPARE(m.grid()->text(1, ColLoad), L("575,32"));
    }

    // Renamed and its wall made wider in one save: its body follows it, and
    // the sheet marked is told with the room by its new name alone.
    void aRoomRenamedAndChangedIsToldByItsNewName() {
        OPEN_WITH_HAND_ROOMS();
        typeBodies({QStringLiteral("100")});
        chooseRoom(1, QStringLiteral("Ισόγειο / Σαλόνι"));
        m.key(Qt::Key_F10);
        QVERIFY(m.w->SaveTemporarData());

        ModalSeen told;
        m.clickInto(m.ui.CmdHeatLoad, QStringLiteral("FrmHeatLoad"), [&told](QWidget *w) {
            w->activateWindow();
            QVERIFY(QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }));
            const auto type = [w](const char *name, int col, const QString &text) {
                auto *grid = w->findChild<SpreadGrid *>(QLatin1String(name));
                QVERIFY(grid);
                grid->setFocus(Qt::OtherFocusReason);
                grid->setActiveCell(1, col + 1);
                typeText(grid, text);
                QWidget *editor = QApplication::focusWidget();
                QTest::keyClick(editor ? editor : grid, Qt::Key_Return);
                QTRY_VERIFY(!grid->isEditing());
            };
            type("GrdSurfaces", static_cast<int>(SurfaceCol::Area), QStringLiteral("50"));
            type("GrdRooms", static_cast<int>(RoomCol::Name), QStringLiteral("Καθιστικό"));
            QVERIFY(clickButton(w, QStringLiteral("CmdSave")));
            answerNextBox(kOkText, &told);
        });
        QVERIFY(answered(told));
        QVERIFY2(told.text.contains(QStringLiteral("«Ισόγειο / Καθιστικό»")) &&
                     !told.text.contains(QStringLiteral("Σαλόνι")) &&
                     told.text.contains(QStringLiteral("φύλλα 1")),
                 qPrintable(told.text));
        // (50 · 25 + 170) W = 1.220,98 kcal/h
        QCOMPARE(ReadStoredLoops(m.folder())[0].Load, 1220.98f);
        QCOMPARE(ReadStoredSheets(m.folder())[0].Calculated, 0.0f);
        QCOMPARE(RoomText(ReadRoomLinks(m.folder()).links.of(1, 1)->room),
                 std::string("Ισόγειο / Καθιστικό"));
        QCOMPARE(m.grid()->text(1, ColLoad), L("1220,98"));
    }
};

QTEST_MAIN(TstRoomLinks)
#include "tst_roomlinks.moc"
