// The rooms on paper and in workbooks: the texts a room's page prints for
// the room worked by hand, the summary and the method's page; the workbook
// written and read back under the run's locale, and a spreadsheet's
// building refused cell by cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "heatload/roomloads.h"
#include "heatload/roomsexchange.h"
#include "heatload/roomsprintof.h"
#include "heatload/roomsworkbook.h"
#include "platform/workbook.h"
#include "tests/heatload/roomfixtures.h"
#include "tests/support/filebytes.h"
#include "tests/support/tempfolder.h"
#include "tests/support/workbookcells.h"
#include "tests/support/xlsxnumbers.h"

using namespace tervan;
namespace fs = std::filesystem;

namespace {

bool HasLine(const std::vector<std::string> &lines, const std::string &part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string &l) { return l.find(part) != std::string::npos; });
}

RoomsPrint HandPrint(PowerUnits units = PowerUnits::KcalPerHour, const Separators &seps = kGreekSeparators) {
    const Building b = test::HandWorkedBuilding();
    return RoomsPrintOf(b, RoomLoads(b), units, seps);
}

} // namespace

// Each surface's row carries the figures worked by hand (tests/heatload,
// the living room): area, U with its bridge addition, the factor of what
// lies beyond, H and the load.
TEST(RoomsPrint, HandWorkedRoomsSurfaces) {
    const RoomsPrint p = HandPrint();
    ASSERT_EQ(p.blocks.size(), 3u); // the room, the summary, the method
    const RoomsPrintBlock &room = p.blocks[0];
    EXPECT_EQ(room.title, "Ισόγειο — Καθιστικό");
    ASSERT_EQ(room.rows.size(), 7u); // six surfaces and the transmission's total
    struct Row {
        const char *kind, *orientation, *dimensions, *area, *u, *factor, *h, *load;
    };
    const Row expected[] = {
        {"Εξωτερικός τοίχος", "Ν", "5,00 × 3,00", "12,00", "0,600", "1,00", "7,20", "180"},
        {"Παράθυρο ή πόρτα (στην 1)", "Ν", "2,00 × 1,50", "3,00", "3,000", "1,00", "9,00", "225"},
        {"Οροφή προς το ύπαιθρο", "", "20,00 m²", "20,00", "0,500", "1,00", "10,00", "250"},
        // U_equiv 0,408166; f_g1·G_w·(θ_int − θ_m,e)/(θ_int − θ_e) = 1,45·5/25
        {"Δάπεδο στο έδαφος", "", "20,00 m²", "20,00", "0,408", "0,29", "2,37", "59"},
        {"Τοίχος προς μη θερμαινόμενο χώρο: Χώρος με έναν εξωτερικό τοίχο", "", "4,00 × 3,00", "10,11",
         "1,100", "0,40", "4,45", "111"},
        {"Παράθυρο ή πόρτα (στην 5)", "", "0,90 × 2,10", "1,89", "2,000", "0,40", "1,51", "38"},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const std::vector<std::string> &r = room.rows[i];
        const Row &e = expected[i];
        EXPECT_EQ(r[0], std::to_string(i + 1));
        EXPECT_EQ(r[1], e.kind) << i;
        EXPECT_EQ(r[2], e.orientation) << i;
        EXPECT_EQ(r[3], e.dimensions) << i;
        EXPECT_EQ(r[4], e.area) << i;
        EXPECT_EQ(r[5], e.u) << i;
        EXPECT_EQ(r[6], e.factor) << i;
        EXPECT_EQ(r[8], e.h) << i;
        EXPECT_EQ(r[9], e.load) << i;
        EXPECT_FALSE(room.emphasised[i]);
    }
    EXPECT_EQ(room.rows[6][9], "863");
    EXPECT_TRUE(room.emphasised[6]);
    // the difference the wall to the stair works with: b_u · 25 K
    EXPECT_EQ(room.rows[4][7], "10,0");
}

// The ventilation line names the air that governs, the reheat line its
// factor, the total is in W and in the study's unit.
TEST(RoomsPrint, HandWorkedRoomsVentilationReheatAndTotal) {
    const RoomsPrintBlock room = HandPrint().blocks[0];
    EXPECT_TRUE(HasLine(room.intro, "θ_int = 20 °C"));
    EXPECT_TRUE(HasLine(room.intro, "Όγκος 60,00 m³"));
    ASSERT_EQ(room.lines.size(), 3u);
    for (const char *part :
         {"V_min = 30,0 m³/h", "(n_min 0,5 1/h)", "V_inf = 9,6 m³/h", "καθορίζει: ελάχιστος αερισμός",
          "q_v = 30,0 m³/h", "H_V = 10,20 W/K", "Φ_V = 255 W"})
        EXPECT_NE(room.lines[0].find(part), std::string::npos) << part << "\n" << room.lines[0];
    EXPECT_NE(room.lines[1].find("20,00 m² × f_RH 11 W/m²"), std::string::npos) << room.lines[1];
    EXPECT_NE(room.lines[1].find("Φ_RH = 220 W"), std::string::npos) << room.lines[1];
    EXPECT_EQ(room.lines[2], "Σύνολο χώρου: Φ_HL = 863 + 255 + 220 = 1.338 W = 1.151 kcal/h");

    // in kW, and with the English separators
    const RoomsPrintBlock kw = HandPrint(PowerUnits::Kw, kEnglishSeparators).blocks[0];
    EXPECT_EQ(kw.lines[2], "Σύνολο χώρου: Φ_HL = 863 + 255 + 220 = 1,338 W = 1.34 kW");

    // where infiltration is the larger, it governs
    Building tight = test::HandWorkedBuilding();
    tight.n50 = 20; // V_inf = 2 · 60 · 20 · 0,02 = 48 m³/h > 30
    const RoomsPrintBlock leaky =
        RoomsPrintOf(tight, RoomLoads(tight), PowerUnits::KcalPerHour, kGreekSeparators).blocks[0];
    EXPECT_NE(leaky.lines[0].find("καθορίζει: διείσδυση · q_v = 48,0 m³/h"), std::string::npos)
        << leaky.lines[0];
}

// The summary: a row per room, a total per level with the level's
// ventilation counted once, the building's total last; the rooms' plain
// sum beside it.  An unheated room is listed without load.
TEST(RoomsPrint, SummaryPerLevelAndBuilding) {
    Building b = test::HandWorkedBuilding();
    b.n50 = 20; // infiltration governs the rooms (48 m³/h each); the building counts half of it
    Room second = b.levels[0].rooms[0];
    second.name = "Υπνοδωμάτιο";
    second.use = RoomUse::Bedroom;
    Room store = second;
    store.name = "Αποθήκη";
    store.heated = false;
    b.levels.push_back(Level{"Όροφος", 3, {second, store}});
    const BuildingLoad loads = RoomLoads(b);
    const RoomsPrint p = RoomsPrintOf(b, loads, PowerUnits::KcalPerHour, kGreekSeparators);
    ASSERT_EQ(p.blocks.size(), 5u); // three rooms, the summary, the method
    EXPECT_NE(p.blocks[2].lines[0].find("Μη θερμαινόμενος"), std::string::npos);
    const RoomsPrintBlock &sum = p.blocks[3];
    EXPECT_TRUE(sum.newPage);
    ASSERT_EQ(sum.rows.size(), 6u); // room, level; room, room, level; building
    const std::vector<bool> totals = {false, true, false, false, true, true};
    EXPECT_EQ(sum.emphasised, totals);
    EXPECT_EQ(sum.rows[3][2], "μη θερμ.");
    EXPECT_EQ(sum.rows[3][6], "0");
    const auto w = [](double v) { return FormatPattern(v, 0, true, kGreekSeparators); };
    EXPECT_EQ(sum.rows[5][0], "Κτίριο");
    EXPECT_EQ(sum.rows[5][4], w(loads.load.ventilation));
    EXPECT_EQ(sum.rows[5][6], w(loads.load.total()));
    EXPECT_EQ(sum.rows[5][7], w(WattsToKcalPerHour(loads.load.total())));
    EXPECT_EQ(sum.rows[4][6], w(loads.levels[1].load.total()));
    // counted once it is less than the rooms' sum, which the line gives
    EXPECT_LT(loads.load.ventilation, loads.roomsSum.ventilation - 1);
    EXPECT_TRUE(HasLine(sum.lines, "Φ_V = " + w(loads.roomsSum.ventilation) + " W"));
}

// The method's page names the standard, the place's figures and every
// figure of the defaults' table, marking those the study changed.
TEST(RoomsPrint, MethodNamesTheStandardAndEveryFigure) {
    Building b = test::HandWorkedBuilding();
    b.defaults.adjustment[0] = 0.45;
    const RoomsPrintBlock m =
        RoomsPrintOf(b, RoomLoads(b), PowerUnits::KcalPerHour, kGreekSeparators).blocks[2];
    EXPECT_TRUE(m.newPage);
    EXPECT_TRUE(HasLine(m.intro, "EN 12831-1"));
    const auto row = [&](const std::string &what) -> const std::vector<std::string> * {
        for (const std::vector<std::string> &r : m.rows)
            if (r[0] == what)
                return &r;
        return nullptr;
    };
    ASSERT_TRUE(row("Εξωτερική θερμοκρασία σχεδιασμού θ_e (°C)"));
    EXPECT_EQ((*row("Εξωτερική θερμοκρασία σχεδιασμού θ_e (°C)"))[1], "-5");
    EXPECT_EQ((*row("Μέση ετήσια εξωτερική θερμοκρασία θ_m,e (°C)"))[1], "15");
    EXPECT_EQ((*row("Αεροστεγανότητα n50 (1/h)"))[1], "4");
    EXPECT_EQ((*row("Προστασία από τον άνεμο"))[1], "μέτρια προστασία από τον άνεμο");
    EXPECT_EQ((*row("Χαρακτηριστική διάσταση B′ (m)"))[1], "5,00");
    for (const DefaultField &f : DefaultFields()) {
        const std::vector<std::string> *r = row(f.caption);
        ASSERT_TRUE(r) << f.key;
        EXPECT_EQ((*r)[2], f.key == "b.onewall" ? "τιμή μελέτης" : "") << f.key;
    }
    EXPECT_EQ((*row(FindDefaultField("fg1")->caption))[1], "1,45");
    EXPECT_EQ((*row(FindDefaultField("b.onewall")->caption))[1], "0,45");
}

namespace {

SheetValues &Sheet(WorkbookValues &v, const std::string &name) {
    for (SheetValues &s : v.sheets)
        if (s.name == name)
            return s;
    throw std::runtime_error("no sheet " + name);
}

CellValue Text(const std::string &t) {
    CellValue v;
    v.kind = CellValue::Kind::Text;
    v.text = t;
    return v;
}
CellValue Number(double n) {
    CellValue v;
    v.kind = CellValue::Kind::Number;
    v.number = n;
    return v;
}

// The row of the building's sheet holding `key`.
int KeyRow(const WorkbookValues &v, const std::string &key) {
    const SheetValues *s = v.sheet(kRoomsBuildingSheet);
    for (int row = kRoomsFirstRow; row <= s->lastRow(); ++row)
        if (CellText(s->at(row, 3)) == key)
            return row;
    return 0;
}

} // namespace

using RoomsWorkbookFile = test::TempFolderTest;

// Written to a file and read back, under the run's locale: the same
// building, every number a number in the file.
TEST_F(RoomsWorkbookFile, RoundTripsTheBuilding) {
    const Building b = test::EveryFieldBuilding();
    const fs::path path = dir / "rooms.xlsx";
    std::string error;
    ASSERT_TRUE(ReplaceWithWorkbook(path, RoomsWorkbook(b), &error)) << error;
    const test::XmlNumbers xml = test::WorkbookXmlNumbers(path);
    EXPECT_EQ(xml.faults, "");
    EXPECT_GT(xml.withDecimals, 0);
    const WorkbookRead read = ReadWorkbook(path);
    ASSERT_EQ(read.status, WorkbookReadStatus::Read) << read.detail;
    // numbers are numbers, not texts
    const SheetValues *rooms = read.book.sheet(kRoomsRoomsSheet);
    ASSERT_TRUE(rooms);
    EXPECT_EQ(rooms->at(kRoomsFirstRow, 7).kind, CellValue::Kind::Number);
    EXPECT_DOUBLE_EQ(rooms->at(kRoomsFirstRow, 7).number, 17.5);
    const RoomsImport back = ReadRoomsWorkbook(read.book);
    ASSERT_FALSE(back.failed()) << back.refusals.front();
    EXPECT_EQ(back.building, b);
    // and the loads are those of the building written
    EXPECT_DOUBLE_EQ(RoomLoads(back.building).load.total(), RoomLoads(b).load.total());
}

// A building typed in a spreadsheet: words as the program shows them or as
// its file holds them, numbers typed as text in the user's form, rows of
// the building's sheet left out (taken as a new building has them).
TEST(RoomsWorkbook, TakesWhatAUserTypes) {
    WorkbookValues v = test::AsRead(RoomsWorkbook(test::HandWorkedBuilding()));
    SheetValues &rooms = Sheet(v, kRoomsRoomsSheet);
    rooms.cells[{kRoomsFirstRow, 5}] = Text("bedroom");
    rooms.cells[{kRoomsFirstRow, 7}] = Text("20,5");
    rooms.cells[{kRoomsFirstRow, 10}] = Text("ΝΑΙ");
    SheetValues &surfaces = Sheet(v, kRoomsSurfacesSheet);
    surfaces.cells[{kRoomsFirstRow, 2}] = Text("outerwall");
    surfaces.cells[{kRoomsFirstRow, 3}] = Text("S");
    SheetValues &building = Sheet(v, kRoomsBuildingSheet);
    building.cells.erase({KeyRow(v, "n50"), 2});
    building.cells.erase({KeyRow(v, "n50"), 3});
    const RoomsImport in = ReadRoomsWorkbook(v, kGreekSeparators);
    ASSERT_FALSE(in.failed()) << in.refusals.front();
    const Room &r = in.building.levels.at(0).rooms.at(0);
    EXPECT_EQ(r.use, RoomUse::Bedroom);
    EXPECT_DOUBLE_EQ(r.floorArea, 20.5);
    EXPECT_TRUE(r.heated);
    EXPECT_EQ(r.surfaces.at(0).orientation, Orientation::S);
    EXPECT_DOUBLE_EQ(in.building.n50, Building{}.n50);
    // a text of a number in the other form is read as the box reads it
    rooms.cells[{kRoomsFirstRow, 7}] = Text("20.5");
    EXPECT_DOUBLE_EQ(ReadRoomsWorkbook(v, kGreekSeparators).building.levels[0].rooms[0].floorArea, 20.5);
}

// Each refused cell is named by its sheet and cell, all of them at once,
// and nothing of the workbook is taken.
TEST(RoomsWorkbook, RefusalsNamePerCell) {
    struct Case {
        const char *sheet;
        int row, col; // 0 row: the building's row of `key`
        const char *key;
        CellValue value;
        const char *said;
    };
    const Case cases[] = {
        {kRoomsRoomsSheet, kRoomsFirstRow, 7, "", Text("είκοσι"),
         "Φύλλο «Χώροι», κελί G3: δεν περιέχει αριθμό («είκοσι»)."},
        {kRoomsRoomsSheet, kRoomsFirstRow, 5, "", Text("Σαλόνι"),
         "Φύλλο «Χώροι», κελί E3: άγνωστη τιμή για τη χρήση («Σαλόνι»)."},
        {kRoomsRoomsSheet, kRoomsFirstRow, 10, "", Text("ίσως"),
         "Φύλλο «Χώροι», κελί J3: γράψτε «ναι» ή «όχι» («ίσως»)."},
        {kRoomsRoomsSheet, kRoomsFirstRow, 2, "", Text(""),
         "Φύλλο «Χώροι», κελί B3: ο χώρος δεν έχει επίπεδο."},
        {kRoomsSurfacesSheet, kRoomsFirstRow + 2, 1, "", Number(7),
         "Φύλλο «Επιφάνειες», κελί A5: δεν υπάρχει χώρος με αυτόν τον αριθμό στο φύλλο «Χώροι»."},
        {kRoomsSurfacesSheet, kRoomsFirstRow + 1, 2, "", Text("Τζάμι"),
         "Φύλλο «Επιφάνειες», κελί B4: άγνωστη τιμή για το είδος («Τζάμι»)."},
        {kRoomsSurfacesSheet, kRoomsFirstRow, 3, "", Text("Πάνω"),
         "Φύλλο «Επιφάνειες», κελί C3: άγνωστος προσανατολισμός («Πάνω»)."},
        {kRoomsSurfacesSheet, kRoomsFirstRow, 7, "", Number(1.5),
         "Φύλλο «Επιφάνειες», κελί G3: δεν είναι ακέραιος από 1 έως 1000."},
        {kRoomsBuildingSheet, 0, 2, "setback", Number(5),
         "Φύλλο «Κτίριο», κελί B{row}: δεν είναι ακέραιος από 1 έως 3."},
        {kRoomsBuildingSheet, 0, 2, "b.onewall", Number(1.5),
         "Φύλλο «Κτίριο», κελί B{row}: εκτός ορίων (0 έως 1)."},
        {kRoomsBuildingSheet, 0, 3, "fg1", Text("fg9"),
         "Φύλλο «Κτίριο», κελί C{row}: άγνωστο κλειδί («fg9»)."},
    };
    const WorkbookValues good = test::AsRead(RoomsWorkbook(test::HandWorkedBuilding()));
    ASSERT_FALSE(ReadRoomsWorkbook(good).failed());
    for (const Case &c : cases) {
        WorkbookValues v = good;
        const int row = c.row ? c.row : KeyRow(v, c.key);
        ASSERT_GT(row, 0) << c.key;
        Sheet(v, c.sheet).cells[{row, c.col}] = c.value;
        const RoomsImport in = ReadRoomsWorkbook(v);
        std::string said = c.said;
        if (const std::size_t at = said.find("{row}"); at != std::string::npos)
            said.replace(at, 5, std::to_string(row));
        ASSERT_EQ(in.refusals.size(), 1u) << said;
        EXPECT_EQ(in.refusals[0], said);
        EXPECT_EQ(in.building, Building{}) << said; // nothing taken
    }

    // two refused cells: both named
    WorkbookValues v = good;
    Sheet(v, kRoomsRoomsSheet).cells[{kRoomsFirstRow, 7}] = Text("x");
    Sheet(v, kRoomsSurfacesSheet).cells[{kRoomsFirstRow, 9}] = Text("y");
    EXPECT_EQ(ReadRoomsWorkbook(v).refusals.size(), 2u);

    // a missing sheet
    WorkbookValues less = good;
    less.sheets.pop_back();
    const RoomsImport in = ReadRoomsWorkbook(less);
    ASSERT_EQ(in.refusals.size(), 1u);
    EXPECT_EQ(in.refusals[0], "Το βιβλίο δεν έχει φύλλο «Επιφάνειες».");

    // figures every cell holds but the building cannot keep together: the
    // building's own check
    WorkbookValues bad = good;
    Sheet(bad, kRoomsSurfacesSheet).cells[{kRoomsFirstRow + 1, 10}] = Number(6); // an opening in itself
    const RoomsImport fault = ReadRoomsWorkbook(bad);
    EXPECT_TRUE(fault.failed());
}

// The window's commands over files: exported and imported back; an import
// with a refused cell takes nothing and says each cell; a file that is no
// workbook is told; a failed export leaves the earlier file as it was.
TEST_F(RoomsWorkbookFile, CommandsOverFiles) {
    const Building b = test::EveryFieldBuilding();
    const fs::path path = dir / "Κτίριο.xlsx";
    ASSERT_EQ(ExportRoomsWorkbook(path, b), "");
    const RoomsWorkbookRead back = ImportRoomsWorkbook(path, kGreekSeparators);
    ASSERT_TRUE(back.building) << back.message;
    EXPECT_EQ(*back.building, b);

    std::vector<Workbook> books = RoomsWorkbook(b);
    for (WorkbookCell &c : books[1].cells)
        if (c.row == kRoomsFirstRow && c.col == 8)
            c = TextCell(c.row, c.col, "ψηλό");
    const fs::path bad = dir / "Λάθος.xlsx";
    ASSERT_TRUE(ReplaceWithWorkbook(bad, books));
    const RoomsWorkbookRead refused = ImportRoomsWorkbook(bad, kGreekSeparators);
    EXPECT_FALSE(refused.building);
    EXPECT_EQ(refused.message, "Το κτίριο δεν διαβάστηκε από το βιβλίο «Λάθος.xlsx»:\n"
                               "Φύλλο «Χώροι», κελί H3: δεν περιέχει αριθμό («ψηλό»).");

    const fs::path text = dir / "σημειώσεις.xlsx";
    std::ofstream(text) << "όχι βιβλίο";
    const RoomsWorkbookRead none = ImportRoomsWorkbook(text, kGreekSeparators);
    EXPECT_FALSE(none.building);
    EXPECT_NE(none.message.find("σημειώσεις.xlsx"), std::string::npos) << none.message;

    // an export that cannot be written: the earlier workbook stays whole
    const std::string before = test::Bytes(path);
    EXPECT_NE(ExportRoomsWorkbook(dir / "δεν υπάρχει" / "Κτίριο.xlsx", b), "");
    EXPECT_EQ(test::Bytes(path), before);
}

// The workbook's sheet of loads, written beside the three that are read
// back: the hand-worked living room (Φ_HL = 1.338,194 W = 1.150,64 kcal/h
// = 1,338 kW) in W and in the unit the rooms are shown in, then the
// level's and the building's sums; the building still reads back whole.
TEST_F(RoomsWorkbookFile, LoadsSheetInTheRoomsUnit) {
    struct Case {
        PowerUnits units;
        const char *heading;
        double total;
    };
    const Case cases[] = {
        {PowerUnits::KcalPerHour, "Φ_HL (kcal/h)", 1151},
        {PowerUnits::Kw, "Φ_HL (kW)", 1.34},
        {PowerUnits::Both, "Φ_HL (kcal/h)", 1151}, // W stands for the kilowatts
    };
    const Building b = test::HandWorkedBuilding();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.heading);
        const fs::path path = dir / "Κτίριο.xlsx";
        ASSERT_EQ(ExportRoomsWorkbook(path, b, c.units), "");
        const WorkbookRead read = ReadWorkbook(path);
        ASSERT_EQ(read.status, WorkbookReadStatus::Read) << read.detail;
        const SheetValues *loads = read.book.sheet(kRoomsLoadsSheet);
        ASSERT_TRUE(loads);
        EXPECT_EQ(CellText(loads->at(2, 8)), c.heading);
        EXPECT_EQ(CellText(loads->at(kRoomsFirstRow, 3)), "Καθιστικό");
        // the room, its level (one room: the same) and the building
        for (int row = kRoomsFirstRow; row < kRoomsFirstRow + 3; ++row) {
            const double watts[] = {863, 255, 220, 1338};
            for (int col = 4; col <= 7; ++col) {
                EXPECT_EQ(loads->at(row, col).kind, CellValue::Kind::Number);
                EXPECT_DOUBLE_EQ(loads->at(row, col).number, watts[col - 4]) << row << "," << col;
            }
            EXPECT_DOUBLE_EQ(loads->at(row, 8).number, c.total) << row;
        }
        EXPECT_EQ(CellText(loads->at(kRoomsFirstRow + 1, 3)), "Σύνολο επιπέδου");
        EXPECT_EQ(CellText(loads->at(kRoomsFirstRow + 2, 3)), "Σύνολο κτιρίου");
        EXPECT_EQ(loads->lastRow(), kRoomsFirstRow + 2);
        const RoomsWorkbookRead back = ImportRoomsWorkbook(path, kGreekSeparators);
        ASSERT_TRUE(back.building) << back.message;
        EXPECT_EQ(*back.building, b);
    }
}
