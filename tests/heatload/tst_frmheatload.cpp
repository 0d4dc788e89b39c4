// The rooms' window through its controls: a room typed with its surfaces
// gives the load worked by hand, a room and a level copied, refused texts
// put back, the rooms kept in the study's rooms file and closing with
// changes asks first.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "heatload/frmheatload.h"
#include "heatload/places.h"
#include "heatload/constructions.h"
#include "heatload/roomsfile.h"
#include "heatload/roomsworkbook.h"
#include "platform/desktop.h"
#include "platform/messagebox.h"
#include "platform/programfolder.h"
#include "platform/qtext.h"
#include "platform/spreadgrid.h"
#include "platform/usersettings.h"
#include "platform/workbook.h"
#include "platform/workbookprogress.h"
#include "tests/support/filebytes.h"
#include "tests/support/guitest.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

// the kinds as the list offers them; the wall to the stair typed in full
const QString kWall = QStringLiteral("Εξωτ. τοίχος");
const QString kOpening = QStringLiteral("Κούφωμα");
const QString kRoof = QStringLiteral("Στέγη - δώμα");
const QString kGround = QStringLiteral("Δάπ./έδαφος");
const QString kStair = QStringLiteral("Τοίχος προς μη θερμαινόμενο χώρο");

int Col(RoomCol c) {
    return static_cast<int>(c) + 1;
}
int Col(SurfaceCol c) {
    return static_cast<int>(c) + 1;
}
int Col(LevelCol c) {
    return static_cast<int>(c) + 1;
}

} // namespace

class TestFrmHeatLoad : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<FrmHeatLoad> w_;

    fs::path folder() const { return fs::path(dir_.path().toStdString()); }

    void open() {
        const RoomsRead read = ReadRooms(folder());
        QVERIFY(!read.refused);
        w_ = std::make_unique<FrmHeatLoad>(folder(), RoomsDocument(read.building.value_or(Building{})),
                                           SystemSeparators());
        w_->show();
        QVERIFY(QTest::qWaitForWindowActive(w_.get()));
        processPending();
    }

    SpreadGrid *grid(const char *name) { return child<SpreadGrid>(w_.get(), QString::fromLatin1(name)); }

    void typeCell(SpreadGrid *g, int row, int col, const QString &text) {
        g->setFocus(Qt::OtherFocusReason);
        g->setActiveCell(row, col);
        typeText(g, text);
        QWidget *editor = QApplication::focusWidget();
        QTest::keyClick(editor ? editor : g, Qt::Key_Return);
        QTRY_VERIFY(!g->isEditing());
    }

    // The hand-worked living room of the core's tests, typed: a slab of
    // 100 m² with 40 m of exposed perimeter, the rest the building's own
    // defaults (θ_e −5 °C, θ_m,e 15 °C, n50 4/h, moderate shielding).
    void typeLivingRoom() {
        typeIntoBox(w_.get(), QStringLiteral("TxtGroundArea"), Seps(QStringLiteral("100")));
        typeIntoBox(w_.get(), QStringLiteral("TxtGroundPerimeter"), Seps(QStringLiteral("40")));
        QTest::keyClick(child<QLineEdit>(w_.get(), QStringLiteral("TxtGroundPerimeter")), Qt::Key_Tab);
        SpreadGrid *levels = grid("GrdLevels");
        typeCell(levels, 1, Col(LevelCol::Name), QStringLiteral("Ισόγειο"));
        QCOMPARE(w_->document().building().levels.size(), std::size_t{1});
        SpreadGrid *rooms = grid("GrdRooms");
        typeCell(rooms, 1, Col(RoomCol::Name), QStringLiteral("Καθιστικό"));
        typeCell(rooms, 1, Col(RoomCol::Area), Seps(QStringLiteral("20")));
        typeCell(rooms, 1, Col(RoomCol::Height), Seps(QStringLiteral("3")));
        typeCell(rooms, 1, Col(RoomCol::Reheat), QStringLiteral("ΝΑΙ"));
        QCOMPARE(w_->document().building().levels[0].rooms.size(), std::size_t{1});
        SpreadGrid *s = grid("GrdSurfaces");
        struct Row {
            QString kind, width, height, area, u, wall;
        };
        const Row rows[] = {
            {kWall, "5", "3", "", "0,5", ""}, {kOpening, "2", "1,5", "", "3", "1"},
            {kRoof, "", "", "20", "0,4", ""}, {kGround, "", "", "20", "0,8", ""},
            {kStair, "4", "3", "", "1", ""},  {kOpening, "0,9", "2,1", "", "2", "5"},
        };
        for (int r = 0; r < 6; ++r) {
            const Row &row = rows[r];
            typeCell(s, r + 1, Col(SurfaceCol::Kind), row.kind);
            if (!row.wall.isEmpty())
                typeCell(s, r + 1, Col(SurfaceCol::Wall), row.wall);
            if (!row.width.isEmpty()) {
                typeCell(s, r + 1, Col(SurfaceCol::Width), Seps(row.width));
                typeCell(s, r + 1, Col(SurfaceCol::Height), Seps(row.height));
            } else {
                typeCell(s, r + 1, Col(SurfaceCol::Area), Seps(row.area));
            }
            typeCell(s, r + 1, Col(SurfaceCol::U), Seps(row.u));
        }
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        SetWaitScaleForTest(0);
    }
    void init() {
        fs::remove(folder() / kRoomsFile);
        fs::remove(folder() / kPlacesFile);
        fs::remove(folder() / kConstructionsFile);
    }
    void cleanup() {
        if (w_ && w_->isVisible()) {
            answerNextBox(kNoText); // changes left are not kept
            w_->reject();
            processPending();
        }
        w_.reset();
    }

    // Φ_HL = 1.338,194 W = 1.150,64 kcal/h, each surface's load as worked
    // by hand in the core's tests: the window shows the same, live.
    void typedRoomGivesTheHandWorkedLoad() {
        open();
        typeLivingRoom();
        SpreadGrid *s = grid("GrdSurfaces");
        const char *loads[] = {"180", "225", "250", "59", "111", "38"};
        const char *net[] = {"12,00", "3,00", "20,00", "20,00", "10,11", "1,89"};
        for (int r = 0; r < 6; ++r) {
            QCOMPARE(s->text(r + 1, Col(SurfaceCol::Load)), Seps(QString::fromLatin1(loads[r])));
            QCOMPARE(s->text(r + 1, Col(SurfaceCol::NetArea)), Seps(QString::fromLatin1(net[r])));
        }
        SpreadGrid *rooms = grid("GrdRooms");
        QCOMPARE(rooms->text(1, Col(RoomCol::Volume)), Seps(QStringLiteral("60,0")));
        QCOMPARE(rooms->text(1, Col(RoomCol::Temperature)), Seps(QStringLiteral("20,0"))); // by its use
        QCOMPARE(rooms->text(1, Col(RoomCol::Transmission)), QStringLiteral("863"));
        QCOMPARE(rooms->text(1, Col(RoomCol::Ventilation)), QStringLiteral("255"));
        QCOMPARE(rooms->text(1, Col(RoomCol::Reheating)), QStringLiteral("220"));
        QCOMPARE(rooms->text(1, Col(RoomCol::Load)), QStringLiteral("1338"));
        QCOMPARE(rooms->text(1, Col(RoomCol::LoadKcal)), QStringLiteral("1151"));
        QCOMPARE(grid("GrdLevels")->text(1, Col(LevelCol::Load)), QStringLiteral("1338"));
        const QString building = childText(w_.get(), QStringLiteral("LblBuildingTotal"));
        QVERIFY2(building.contains(Seps(QStringLiteral("1.338 W"))) &&
                     building.contains(Seps(QStringLiteral("1.151 kcal/h"))),
                 qPrintable(building));

        // the room's own temperature in place of its use's: 22 °C, 27 K
        // across in place of 25, every outdoor term grows by 27/25
        typeCell(rooms, 1, Col(RoomCol::Temperature), Seps(QStringLiteral("22")));
        QCOMPARE(s->text(1, Col(SurfaceCol::Load)), QStringLiteral("194")); // 7,2 · 27
    }

    // The loads beside W in the unit the user chose for the study's figures
    // («Μονάδες ισχύος», kept in the program folder): the tables, the totals,
    // the printed pages and the workbook alike.  Φ_HL = 1.338,194 W =
    // 1.150,64 kcal/h = 1,338 kW; kcal/h with kW shows kcal/h.
    void loadsInTheUnitTheUserChose_data() {
        QTest::addColumn<int>("units");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("inBook");
        QTest::newRow("kcal/h") << int(PowerUnits::KcalPerHour) << "kcal/h"
                                << "1.151" << 1151.0;
        QTest::newRow("kW") << int(PowerUnits::Kw) << "kW"
                            << "1,34" << 1.34;
        QTest::newRow("both") << int(PowerUnits::Both) << "kcal/h"
                              << "1.151" << 1151.0;
    }
    void loadsInTheUnitTheUserChose() {
        QFETCH(int, units);
        QFETCH(QString, unit);
        QFETCH(QString, shown);
        QFETCH(double, inBook);
        QVERIFY(SavePowerUnits(folder(), static_cast<PowerUnits>(units)));
        open();
        QVERIFY(SavePowerUnits(folder(), PowerUnits::KcalPerHour)); // the next test's default
        typeLivingRoom();
        SpreadGrid *rooms = grid("GrdRooms");
        SpreadGrid *levels = grid("GrdLevels");
        QVERIFY2(rooms->text(0, Col(RoomCol::LoadKcal)).contains(unit), qPrintable(rooms->text(0, 17)));
        QVERIFY(levels->text(0, Col(LevelCol::LoadKcal)).contains(unit));
        const auto plain = [](QString t) { return t.remove(QLatin1Char('.')).remove(QLatin1Char(',')); };
        QCOMPARE(plain(rooms->text(1, Col(RoomCol::LoadKcal))), plain(shown));
        QCOMPARE(plain(levels->text(1, Col(LevelCol::LoadKcal))), plain(shown));
        QCOMPARE(rooms->text(1, Col(RoomCol::Load)), QStringLiteral("1338")); // W as it was
        for (const char *label : {"LblRoomTotal", "LblLevelTotal", "LblBuildingTotal"}) {
            const QString text = childText(w_.get(), QString::fromLatin1(label));
            QVERIFY2(text.contains(Seps(shown) + QLatin1Char(' ') + unit + QLatin1Char(')')),
                     qPrintable(text));
        }

        const QString pdf = dir_.filePath(QStringLiteral("Θερμικές απώλειες.pdf"));
        QFile::remove(pdf);
        bool dialogSeen = false;
        PrintToPdf(pdf, &dialogSeen);
        QVERIFY(clickButton(w_.get(), QStringLiteral("CmdPrint")));
        QTRY_VERIFY(dialogSeen);
        QTRY_VERIFY(QFileInfo::exists(pdf));
        const QString text = PdfText(pdf).simplified();
        QVERIFY2(text.contains(QStringLiteral("= %1 %2").arg(Seps(shown), unit)),
                 qPrintable(text.left(3000)));
        QVERIFY(text.contains(QStringLiteral("Φ_HL (%1)").arg(unit)));

        w_->activateWindow();
        QVERIFY(QTest::qWaitFor([this] { return QApplication::activeWindow() == w_.get(); }));
        const QString book = dir_.filePath(QStringLiteral("Απώλειες.xlsx"));
        QFile::remove(book); // a new file: the dialog asks nothing more
        answerFileDialog(book);
        QVERIFY(clickButton(w_.get(), QStringLiteral("CmdExportXL")));
        const WorkbookRead read = ReadWorkbook(book.toStdString());
        QCOMPARE(int(read.status), int(WorkbookReadStatus::Read));
        const SheetValues *loads = read.book.sheet(kRoomsLoadsSheet);
        QVERIFY(loads);
        QCOMPARE(Q(CellText(loads->at(2, 8))), QStringLiteral("Φ_HL (%1)").arg(unit));
        QCOMPARE(loads->at(kRoomsFirstRow, 8).number, inBook);
        QCOMPARE(loads->at(kRoomsFirstRow, 7).number, 1338.0);
    }

    // A copied room brings its surfaces and its load; a copied level its
    // rooms, each with its surfaces.
    void roomsAndLevelsAreCopied() {
        open();
        typeLivingRoom();
        SpreadGrid *rooms = grid("GrdRooms");
        rooms->setFocus(Qt::OtherFocusReason);
        rooms->setActiveCell(1, 1);
        QTest::keyClick(rooms, Qt::Key_F5);
        QCOMPARE(rooms->text(2, Col(RoomCol::Name)), QStringLiteral("Καθιστικό 2"));
        QCOMPARE(rooms->text(2, Col(RoomCol::Load)), rooms->text(1, Col(RoomCol::Load)));
        QCOMPARE(grid("GrdSurfaces")->text(6, Col(SurfaceCol::Kind)), kOpening);
        const Building &b = w_->document().building();
        QCOMPARE(b.levels.at(0).rooms.size(), std::size_t{2});
        QVERIFY(b.levels[0].rooms[1].surfaces == b.levels[0].rooms[0].surfaces);

        QVERIFY(clickButton(w_.get(), QStringLiteral("CmdCopyLevel")));
        SpreadGrid *levels = grid("GrdLevels");
        QCOMPARE(levels->text(2, Col(LevelCol::Name)), QStringLiteral("Ισόγειο 2"));
        QCOMPARE(levels->text(2, Col(LevelCol::Load)), levels->text(1, Col(LevelCol::Load)));
        QCOMPARE(w_->document().building().levels.size(), std::size_t{2});
        QVERIFY(w_->document().building().levels[1].rooms == w_->document().building().levels[0].rooms);
        // the copied level is the one on screen, its rooms typed apart from the first
        QCOMPARE(rooms->text(2, Col(RoomCol::Name)), QStringLiteral("Καθιστικό 2"));
        typeCell(rooms, 1, Col(RoomCol::Name), QStringLiteral("Σαλόνι"));
        QCOMPARE(w_->document().building().levels[0].rooms[0].name, std::string("Καθιστικό"));
        QCOMPARE(w_->document().building().levels[1].rooms[0].name, std::string("Σαλόνι"));
    }

    // The constructions the program ships reach a fresh program folder with
    // the rest of the seed, and the window offers them; a folder that holds
    // the user's own catalogue keeps it byte for byte.
    void shippedConstructionsSeedAFreshFolder() {
        const fs::path seed = TERVAN_SEED_DIR;
        const fs::path own = folder() / "own";
        fs::create_directories(own);
        const Constructions mine{{{"Τοίχος 25 cm", ConstructionKind::Wall, 0.45, ""}}};
        QVERIFY(!WriteConstructions(own, mine));
        const std::string before = Bytes(own / kConstructionsFile);
        QVERIFY(SeedProgramFolder(own, seed) > 0);
        QCOMPARE(Bytes(own / kConstructionsFile), before);

        const fs::path fresh = folder() / "fresh";
        fs::create_directories(fresh);
        QVERIFY(SeedProgramFolder(fresh, seed) > 0);
        QCOMPARE(Bytes(fresh / kConstructionsFile), Bytes(seed / kConstructionsFile));
        ConstructionsRead shipped = ReadConstructions(fresh);
        QVERIFY(!shipped.refused && shipped.messages.empty());
        QCOMPARE(shipped.catalogue.entries.size(), std::size_t{7});
        for (const Construction &c : shipped.catalogue.entries)
            QVERIFY2(c.name.ends_with(" (παράδειγμα)"), c.name.c_str());

        w_ = std::make_unique<FrmHeatLoad>(fresh, RoomsDocument(Building{}, std::move(shipped.catalogue)),
                                           SystemSeparators());
        w_->show();
        QVERIFY(QTest::qWaitForWindowActive(w_.get()));
        processPending();
        typeLivingRoom();
        SpreadGrid *s = grid("GrdSurfaces");
        const QString wall = QStringLiteral("Τοίχος τούβλου 20 cm (παράδειγμα)");
        QVERIFY(s->listItems(1, Col(SurfaceCol::Construction)).contains(wall));
        typeCell(s, 1, Col(SurfaceCol::Construction), wall);
        QCOMPARE(s->text(1, Col(SurfaceCol::U)), Seps(QStringLiteral("1,760")));

        bool seen = false;
        onModalNamed(QStringLiteral("FrmConstructions"), [&](QWidget *editor) {
            seen = true;
            auto *g = child<SpreadGrid>(editor, QStringLiteral("GrdConstructions"));
            QCOMPARE(g->text(1, 1), wall);
            QCOMPARE(g->text(7, 1), QStringLiteral("Εσωτερικός τοίχος τούβλου 10 cm (παράδειγμα)"));
            QVERIFY(clickButton(editor, QStringLiteral("CmdClose")));
        });
        QVERIFY(clickButton(w_.get(), QStringLiteral("CmdConstructions")));
        QVERIFY(seen);
    }

    // A text with no reading or out of bounds is told in Greek and the
    // figure kept is shown again; nothing of the building changes.
    void refusedTextsArePutBack() {
        open();
        typeLivingRoom();
        const Building before = w_->document().building();
        SpreadGrid *rooms = grid("GrdRooms");

        ModalSeen seen;
        answerNextBox(kOkText, &seen);
        typeCell(rooms, 1, Col(RoomCol::Temperature), Seps(QStringLiteral("80"))); // above 40 °C
        QVERIFY(answered(seen));
        QVERIFY2(seen.text.contains(QStringLiteral("εκτός ορίων")), qPrintable(seen.text));
        QCOMPARE(rooms->text(1, Col(RoomCol::Temperature)), Seps(QStringLiteral("20,0")));

        seen = {};
        answerNextBox(kOkText, &seen);
        typeCell(rooms, 1, Col(RoomCol::Use), QStringLiteral("Αποθήκη"));
        QVERIFY(answered(seen));
        QVERIFY2(seen.text.contains(QStringLiteral("δεν είναι μία από τις επιλογές")), qPrintable(seen.text));
        QCOMPARE(rooms->text(1, Col(RoomCol::Use)), QStringLiteral("Καθιστικό"));

        auto *box = child<QLineEdit>(w_.get(), QStringLiteral("TxtOutdoor"));
        seen = {};
        answerNextBox(kOkText, &seen);
        typeIntoBox(box, QStringLiteral("-5x"));
        QTest::keyClick(box, Qt::Key_Tab);
        QTRY_VERIFY(answered(seen));
        QVERIFY2(seen.text.contains(QStringLiteral("δεν είναι αριθμός")), qPrintable(seen.text));
        QCOMPARE(box->text(), Seps(QStringLiteral("-5,0")));
        QVERIFY(w_->document().building() == before);
    }

    // A place typed into the places' table is kept in "Places.txt" and
    // chosen from the list gives the building its θ_e and θ_m,e.
    void aPlaceKeptGivesItsTemperatures() {
        open();
        bool seen = false;
        onNextModal([&](QWidget *places) {
            seen = true;
            QCOMPARE(places->objectName(), QStringLiteral("FrmPlaces"));
            places->activateWindow();
            if (!QTest::qWaitFor([places] { return QApplication::activeWindow() == places; })) {
                closeModal(places);
                QFAIL("the places' window did not come to the front");
            }
            auto *g = child<SpreadGrid>(places, QStringLiteral("GrdPlaces"));
            QVERIFY(g);
            typeCell(g, 1, 1, QStringLiteral("Φλώρινα"));
            typeCell(g, 1, 2, Seps(QStringLiteral("-12,5")));
            typeCell(g, 1, 3, Seps(QStringLiteral("11,8")));
            // a second place of the same name is refused, the row left empty
            ModalSeen told;
            answerNextBox(kOkText, &told);
            typeCell(g, 2, 1, QStringLiteral("Φλώρινα"));
            QVERIFY(answered(told));
            QCOMPARE(g->text(2, 1), QString());
            QVERIFY(clickButton(places, QStringLiteral("CmdSave")));
            QVERIFY(clickButton(places, QStringLiteral("CmdClose")));
        });
        QVERIFY(clickButton(w_.get(), QStringLiteral("CmdPlaces")));
        QVERIFY(seen);
        const PlacesRead read = ReadPlaces(folder());
        QCOMPARE(read.places.entries.size(), std::size_t{1});
        QCOMPARE(read.places.entries[0].outdoor, -12.5);

        auto *list = child<QComboBox>(w_.get(), QStringLiteral("CboPlace"));
        QVERIFY(list);
        QCOMPARE(list->count(), 2);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down); // the place, as the user takes it
        QCOMPARE(childText(w_.get(), QStringLiteral("TxtOutdoor")), Seps(QStringLiteral("-12,5")));
        QCOMPARE(childText(w_.get(), QStringLiteral("TxtMeanOutdoor")), Seps(QStringLiteral("11,8")));
        QCOMPARE(w_->document().building().meanOutdoor, 11.8);
        QVERIFY(w_->document().changed());
    }

    // A construction typed into the catalogue goes out to a workbook and
    // comes back from it after its row was deleted; kept, it is offered to
    // the surfaces, and choosing it gives the surface its U.
    void aConstructionTravelsThroughAWorkbookIntoASurface() {
        open();
        typeLivingRoom();
        const QString book = dir_.filePath(QStringLiteral("Κατασκευές.xlsx"));
        bool seen = false;
        onNextModal([&](QWidget *editor) {
            seen = true;
            QCOMPARE(editor->objectName(), QStringLiteral("FrmConstructions"));
            editor->activateWindow();
            if (!QTest::qWaitFor([editor] { return QApplication::activeWindow() == editor; })) {
                closeModal(editor);
                QFAIL("the constructions' window did not come to the front");
            }
            auto *g = child<SpreadGrid>(editor, QStringLiteral("GrdConstructions"));
            QVERIFY(g);
            typeCell(g, 1, 1, QStringLiteral("Τοίχος 25 cm"));
            typeCell(g, 1, 3, Seps(QStringLiteral("0,45")));
            typeCell(g, 1, 4, QStringLiteral("παράδειγμα"));
            answerFileDialog(book);
            QVERIFY(clickButton(editor, QStringLiteral("CmdExportXL")));
            QVERIFY(fs::exists(book.toStdString()));
            g->setActiveCell(1, 1);
            QVERIFY(clickButton(editor, QStringLiteral("CmdDeleteConstruction")));
            QCOMPARE(g->text(1, 1), QString());
            answerFileDialog(book);
            QVERIFY(clickButton(editor, QStringLiteral("CmdImportXL")));
            QCOMPARE(g->text(1, 1), QStringLiteral("Τοίχος 25 cm"));
            QCOMPARE(g->text(1, 3), Seps(QStringLiteral("0,450")));
            QVERIFY(clickButton(editor, QStringLiteral("CmdSave")));
            QVERIFY(clickButton(editor, QStringLiteral("CmdClose")));
        });
        QVERIFY(clickButton(w_.get(), QStringLiteral("CmdConstructions")));
        QVERIFY(seen);
        const ConstructionsRead kept = ReadConstructions(folder());
        QCOMPARE(kept.catalogue.entries.size(), std::size_t{1});
        QCOMPARE(kept.catalogue.entries[0].note, std::string("παράδειγμα"));

        w_->activateWindow(); // the window the editor was over is the user's again
        QVERIFY(QTest::qWaitFor([this] { return QApplication::activeWindow() == w_.get(); }));
        SpreadGrid *s = grid("GrdSurfaces");
        QVERIFY(s->listItems(1, Col(SurfaceCol::Construction)).contains(QStringLiteral("Τοίχος 25 cm")));
        typeCell(s, 1, Col(SurfaceCol::Construction), QStringLiteral("Τοίχος 25 cm"));
        QCOMPARE(s->text(1, Col(SurfaceCol::U)), Seps(QStringLiteral("0,450")));
        QCOMPARE(w_->document().building().levels[0].rooms[0].surfaces[0].construction,
                 std::string("Τοίχος 25 cm"));
    }

    // The building sent to a workbook and brought back: what was typed
    // since is replaced by the workbook's, the loads worked again; a
    // workbook refused takes nothing.
    void theBuildingTravelsThroughAWorkbook() {
        open();
        typeLivingRoom();
        const QString book = dir_.filePath(QStringLiteral("Χώροι.xlsx"));
        answerFileDialog(book);
        QVERIFY(clickButton(w_.get(), QStringLiteral("CmdExportXL")));
        QVERIFY(fs::exists(book.toStdString()));
        const Building sent = w_->document().building();
        w_->activateWindow(); // the window the dialog was over is the user's again
        QVERIFY(QTest::qWaitFor([this] { return QApplication::activeWindow() == w_.get(); }));

        SpreadGrid *rooms = grid("GrdRooms");
        SpreadGrid *s = grid("GrdSurfaces");
        typeCell(rooms, 1, Col(RoomCol::Temperature), Seps(QStringLiteral("22")));
        QCOMPARE(s->text(1, Col(SurfaceCol::Load)), QStringLiteral("194"));
        answerFileDialog(book);
        QVERIFY(clickButton(w_.get(), QStringLiteral("CmdImportXL")));
        QVERIFY(w_->document().building() == sent);
        w_->activateWindow(); // the window the dialog was over is the user's again
        QVERIFY(QTest::qWaitFor([this] { return QApplication::activeWindow() == w_.get(); }));
        QCOMPARE(s->text(1, Col(SurfaceCol::Load)), QStringLiteral("180"));
        QCOMPARE(rooms->text(1, Col(RoomCol::Load)), QStringLiteral("1338"));

        // a file that is no workbook: told, the building as it was
        const QString bad = dir_.filePath(QStringLiteral("Άλλο.xlsx"));
        std::ofstream(bad.toStdString(), std::ios::binary) << "not a workbook";
        typeCell(rooms, 1, Col(RoomCol::Temperature), Seps(QStringLiteral("22")));
        const Building typed = w_->document().building();
        QList<ModalSeen> told;
        answerFileDialog(bad, {kOkText}, &told);
        QVERIFY(clickButton(w_.get(), QStringLiteral("CmdImportXL")));
        QTRY_COMPARE(told.size(), 1);
        QVERIFY(w_->document().building() == typed);
        QCOMPARE(s->text(1, Col(SurfaceCol::Load)), QStringLiteral("194"));
    }

    // The building's workbook under its progress: «Ακύρωση» leaves an
    // earlier file as it was and nothing beside it, nothing told; let run,
    // the workbook is written whole.
    void theBuildingsWorkbookStoppedLeavesTheEarlierFile() {
        open();
        typeLivingRoom();
        QTemporaryDir out;
        const QString book = out.filePath(QStringLiteral("Χώροι.xlsx"));
        {
            QFile f(book);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier");
        }
        SetWorkbookProgressDelayForTest(0);
        ProgressAnswer writing(QStringLiteral("DlgWorkbookProgress"));
        qApp->installEventFilter(&writing);
        answerFileDialog(book, {QStringLiteral("&Ναι")}); // the dialog's question on an existing file
        const QList<ModalSeen> told =
            boxesOfClick(child<QPushButton>(w_.get(), QStringLiteral("CmdExportXL")));
        writing.stop = false;
        QCOMPARE(writing.seen, 1);
        QVERIFY(told.isEmpty());
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList({QStringLiteral("Χώροι.xlsx")}));
        {
            QFile f(book);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("earlier"));
        }
        w_->activateWindow(); // the window the dialog was over is the user's again
        QVERIFY(QTest::qWaitFor([this] { return QApplication::activeWindow() == w_.get(); }));
        answerFileDialog(book, {QStringLiteral("&Ναι")});
        QVERIFY(clickButton(w_.get(), QStringLiteral("CmdExportXL")));
        qApp->removeEventFilter(&writing);
        SetWorkbookProgressDelayForTest(300);
        QCOMPARE(writing.seen, 2);
        const WorkbookRead read = ReadWorkbook(book.toStdString());
        QVERIFY(read.status == WorkbookReadStatus::Read);
        QCOMPARE(read.book.sheets.size(), size_t{4}); // the three sheets and the loads
        QVERIFY(read.book.sheet(kRoomsLoadsSheet));
    }

    // The rooms' pages printed from the window (Ctrl+P) to a PDF: the
    // hand-worked room's figures on paper as on screen.
    void theRoomsArePrinted() {
        open();
        w_->setPaperNames(QStringLiteral("ΚΑΤΟΙΚΙΑ ΔΟΚΙΜΗΣ"), QStringLiteral("Γ. ΜΗΧΑΝΙΚΟΣ"));
        typeLivingRoom();
        const QString pdf = dir_.filePath(QStringLiteral("Χώροι.pdf"));
        bool dialogSeen = false;
        PrintToPdf(pdf, &dialogSeen);
        QTest::keyClick(grid("GrdSurfaces"), Qt::Key_P, Qt::ControlModifier);
        QTRY_VERIFY(dialogSeen);
        QTRY_VERIFY(PdfPages(pdf) >= 1);
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("ΚΑΤΟΙΚΙΑ ΔΟΚΙΜΗΣ")), qPrintable(text));
        QVERIFY2(text.contains(Seps(QStringLiteral("1.338"))) && text.contains(Seps(QStringLiteral("1.151"))),
                 qPrintable(text));
    }

    // A level of many rooms is read by the grid on demand: every room is
    // shown, and a room the cursor reaches is typed into as any other.
    void aLargeLevelIsShownAndTyped() {
        Building b;
        Level level{"Ισόγειο", 0, {}};
        const int n = static_cast<int>(FrmHeatLoad::kRoomsReadOnDemand) + 100;
        for (int i = 0; i < n; ++i) {
            Room r;
            r.name = "Χώρος " + std::to_string(i + 1);
            r.floorArea = 10;
            r.height = 3;
            level.rooms.push_back(r);
        }
        b.levels.push_back(level);
        w_ = std::make_unique<FrmHeatLoad>(folder(), RoomsDocument(b), SystemSeparators());
        w_->show();
        QVERIFY(QTest::qWaitForWindowActive(w_.get()));
        SpreadGrid *rooms = grid("GrdRooms");
        QCOMPARE(rooms->maxRows(), n + 1);
        QCOMPARE(rooms->text(n, Col(RoomCol::Name)), QStringLiteral("Χώρος %1").arg(n));
        QCOMPARE(rooms->text(n, Col(RoomCol::Volume)), Seps(QStringLiteral("30,0")));
        // V = 30 m³, the least air 0,5 /h: 15 m³/h · 0,34 · 25 K = 127,5 W
        QCOMPARE(rooms->text(n, Col(RoomCol::Load)), QStringLiteral("128"));
        QVERIFY(rooms->isLocked(n, Col(RoomCol::Area)));

        // the cursor moved down onto the last room, as the user moves it
        rooms->setFocus(Qt::OtherFocusReason);
        rooms->setActiveCell(n - 1, Col(RoomCol::Area));
        QTest::keyClick(rooms, Qt::Key_Down);
        QCOMPARE(rooms->activeRow(), n);
        QVERIFY(!rooms->isLocked(n, Col(RoomCol::Area)));
        QVERIFY(rooms->isLocked(n, Col(RoomCol::Load))); // worked out
        typeText(rooms, Seps(QStringLiteral("20")));
        QWidget *editor = QApplication::focusWidget();
        QTest::keyClick(editor ? editor : rooms, Qt::Key_Return);
        QTRY_VERIFY(!rooms->isEditing());
        QCOMPARE(w_->document().building().levels[0].rooms.back().floorArea, 20.0);
        QCOMPARE(rooms->text(n, Col(RoomCol::Load)), QStringLiteral("255"));
        QCOMPARE(rooms->text(n - 1, Col(RoomCol::Load)), QStringLiteral("128")); // read again, not changed
        // the room copied comes in below it, read on demand as the rest
        QTest::keyClick(rooms, Qt::Key_F5);
        QCOMPARE(rooms->maxRows(), n + 2);
        QCOMPARE(rooms->text(n + 1, Col(RoomCol::Name)), QStringLiteral("Χώρος %1 2").arg(n));
        QCOMPARE(rooms->text(n + 1, Col(RoomCol::Load)), QStringLiteral("255"));
    }

    // «ΑΠΟΘΗΚΕΥΣΗ» writes the rooms file, read back whole; closing with
    // changes asks: «Όχι» leaves the file as it was, «Ναι» writes it.
    void theRoomsAreKeptAndClosingAsks() {
        open();
        typeLivingRoom();
        QVERIFY(clickButton(w_.get(), QStringLiteral("CmdSave")));
        QVERIFY(w_->saved());
        const std::string kept = Bytes(folder() / kRoomsFile);
        QVERIFY(kept.starts_with("TERVAN ROOMS 1\n"));
        const Building typed = w_->document().building();
        // closing after a save asks nothing
        QVERIFY(clickButton(w_.get(), QStringLiteral("CmdClose")));
        QVERIFY(!w_->isVisible());

        open();
        QVERIFY(w_->document().building() == typed);
        QCOMPARE(grid("GrdRooms")->text(1, Col(RoomCol::Load)), QStringLiteral("1338"));
        typeCell(grid("GrdRooms"), 1, Col(RoomCol::Area), Seps(QStringLiteral("25")));
        ModalSeen seen;
        answerNextBox(kNoText, &seen);
        QVERIFY(clickButton(w_.get(), QStringLiteral("CmdClose")));
        QVERIFY(answered(seen));
        QVERIFY2(seen.text.contains(QStringLiteral("ΣΩΘΟΥΝ")), qPrintable(seen.text));
        QVERIFY(!w_->isVisible());
        QCOMPARE(Bytes(folder() / kRoomsFile), kept);

        open();
        typeCell(grid("GrdRooms"), 1, Col(RoomCol::Area), Seps(QStringLiteral("25")));
        seen = {};
        answerNextBox(kYesText, &seen);
        QVERIFY(clickButton(w_.get(), QStringLiteral("CmdClose")));
        QVERIFY(answered(seen));
        QVERIFY(!w_->isVisible());
        const RoomsRead read = ReadRooms(folder());
        QVERIFY(read.building);
        QCOMPARE(read.building->levels.at(0).rooms.at(0).floorArea, 25.0);
    }
};

QTEST_MAIN(TestFrmHeatLoad)
#include "tst_frmheatload.moc"
