#include <gtest/gtest.h>

#include "apps/study/billofquantities.h"
#include "foundation/text.h"
#include "levels/floorsums.h"
#include "network/statistfile.h"
#include "platform/recordfile.h"
#include "sheets/sheetstore.h"
#include "tests/support/storedstudy.h"
#include "tests/support/tempfolder.h"

using namespace tervan;
using namespace tervan::test;

namespace {

StatistRecord Pipe(std::int16_t n, const char *size, float metres) {
    StatistRecord s;
    s.EntryNo = n;
    s.Material = "STEEL";
    s.NomiDiameter = size;
    s.InDiameter = 20;
    s.TotalLength = metres;
    return s;
}

void WriteStatistics(const std::filesystem::path &folder, const std::vector<StatistRecord> &records) {
    RecordFile file(folder / kStatistFile, StatistRecord::kLength);
    for (size_t i = 0; i < records.size(); ++i)
        file.write(static_cast<std::int32_t>(i + 1), records[i].ToRecord());
}

StoredBody Sized(const std::string &label, const std::string &type, const std::string &body) {
    StoredBody b;
    b.label = label;
    b.type = type;
    b.body = body;
    return b;
}

// A small building worked by hand: three loops (two sectional, one of
// panels) and a network sized on three pipes of a library, one unused.
class BillTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        std::vector<StoredSheetSpec> sheets(3);
        sheets[0].sheet.Pipe = "Φ16x1";
        sheets[0].sheet.LoopLength = 40;
        sheets[0].sheet.Category = 1;
        sheets[0].bodies = {Sized("Α1", "II/905", "II/905/12"), Sized("Α2", "II/905", "II/905/8")};
        sheets[1].sheet.Pipe = "Φ16x1";
        sheets[1].sheet.LoopLength = 35.5f;
        sheets[1].sheet.Category = 1;
        sheets[1].bodies = {Sized("Β1", "II/905", "II/905/12"), Sized("Β2", "II/655", "II/655/10")};
        sheets[2].sheet.Pipe = "Φ18x1";
        sheets[2].sheet.LoopLength = 22;
        sheets[2].sheet.Category = 2;
        // the third row was never sized: no body to count
        sheets[2].bodies = {Sized("Γ1", "22/600", "22/600/1200"), Sized("Γ2", "22/600", "22/600/1200"),
                            Sized("Γ3", "22/600", "")};
        WriteStudy(dir, sheets);
    }
    std::vector<StatistRecord> network() const {
        StatistRecord half = Pipe(1, "1/2\"", 12.5f);
        half.Elbows = 4;
        half.Valves = 2;
        StatistRecord one = Pipe(3, "1\"", 30.25f);
        one.Bends90 = 2;
        one.NonReturnValves = 1;
        return {half, Pipe(2, "3/4\"", 0), one};
    }
};

TEST_F(BillTest, PipeMetresAreTheLoopsPerPipePlusTheNetworkPerSize) {
    WriteStatistics(dir, network());
    BillSources src = ReadBillSources(dir);
    src.categoryNames = {{1, "Κλασσικά"}, {2, "Πάνελ"}};
    const BillOfQuantities bill = MakeBill(src);

    ASSERT_TRUE(bill.hasNetwork);
    struct Row {
        BillPart part;
        const char *material, *size;
        double metres;
    } expected[] = {
        {BillPart::Loops, "", "Φ16x1", 75.5},        // 40 + 35,5
        {BillPart::Loops, "", "Φ18x1", 22},          //
        {BillPart::Network, "STEEL", "1/2\"", 12.5}, // the unused 3/4" is left out
        {BillPart::Network, "STEEL", "1\"", 30.25},
    };
    ASSERT_EQ(bill.pipes.size(), std::size(expected));
    for (size_t i = 0; i < bill.pipes.size(); ++i) {
        EXPECT_EQ(bill.pipes[i].part, expected[i].part) << i;
        EXPECT_EQ(bill.pipes[i].material, expected[i].material) << i;
        EXPECT_EQ(bill.pipes[i].size, expected[i].size) << i;
        EXPECT_DOUBLE_EQ(bill.pipes[i].metres, expected[i].metres) << i;
    }
    EXPECT_DOUBLE_EQ(bill.Metres(BillPart::Loops), 97.5);
    EXPECT_DOUBLE_EQ(bill.Metres(BillPart::Network), 42.75);

    // fittings per kind and size, from the same statistics
    ASSERT_EQ(bill.fittings.size(), 4u);
    EXPECT_EQ(bill.fittings[0].kind, "ΓΩΝΙΕΣ");
    EXPECT_EQ(bill.fittings[0].size, "1/2\"");
    EXPECT_EQ(bill.fittings[0].count, 4);
    EXPECT_EQ(bill.fittings[1].kind, "ΒΑΝΕΣ");
    EXPECT_EQ(bill.fittings[1].count, 2);
    EXPECT_EQ(bill.fittings[2].kind, "ΚΑΜΠΥΛΕΣ 90°");
    EXPECT_EQ(bill.fittings[2].size, "1\"");
    EXPECT_EQ(bill.fittings[3].kind, "ΒΑΛΒΙΔΕΣ ΑΝΤΕΠΙΣΤΡΟΦΗΣ");
}

// A size text is the loops' and the network's alike: each part keeps its
// own row (the network's material blank or given), and two records of one
// size and material (the same pipe listed twice in a library) add up.
TEST(BillPipes, APartKeepsItsRowsAndOneSizeAddsUp) {
    for (const char *material : {"STEEL", ""}) {
        BillSources src;
        src.sheets.resize(1);
        src.sheets[0].Pipe = "3/4\"";
        src.sheets[0].LoopLength = 40;
        StatistRecord a = Pipe(1, "3/4\"", 12.5f), b = Pipe(2, "3/4\"", 7.5f);
        a.Material = b.Material = material;
        a.Elbows = 3;
        b.Elbows = 2;
        b.Valves = 1;
        src.statistics = std::vector<StatistRecord>{a, b};
        const BillOfQuantities bill = MakeBill(src);
        ASSERT_EQ(bill.pipes.size(), 2u) << material;
        EXPECT_EQ(bill.pipes[0].part, BillPart::Loops);
        EXPECT_DOUBLE_EQ(bill.pipes[0].metres, 40) << material;
        EXPECT_EQ(bill.pipes[1].part, BillPart::Network);
        EXPECT_EQ(bill.pipes[1].size, "3/4\"");
        EXPECT_DOUBLE_EQ(bill.pipes[1].metres, 20) << material;
        ASSERT_EQ(bill.fittings.size(), 2u) << material;
        EXPECT_EQ(bill.fittings[0].kind, "ΓΩΝΙΕΣ");
        EXPECT_DOUBLE_EQ(bill.fittings[0].count, 5) << material;
        EXPECT_EQ(bill.fittings[1].kind, "ΒΑΝΕΣ");
        EXPECT_DOUBLE_EQ(bill.fittings[1].count, 1) << material;
    }
}

TEST_F(BillTest, BodiesPerCategoryTypeAndSizeWithTheSectionsOfSectionalOnes) {
    BillSources src = ReadBillSources(dir);
    src.categoryNames = {{1, "Κλασσικά"}}; // the panels' category file is gone
    const BillOfQuantities bill = MakeBill(src);
    struct Row {
        const char *category, *type, *size;
        int count, sections;
    } expected[] = {
        {"Κλασσικά", "II/905", "12", 2, 24},
        {"Κλασσικά", "II/905", "8", 1, 8},
        {"Κλασσικά", "II/655", "10", 1, 10},
        {"ΚΑΤΗΓΟΡΙΑ 2", "22/600", "1200", 2, 0},
    };
    ASSERT_EQ(bill.bodies.size(), std::size(expected));
    for (size_t i = 0; i < bill.bodies.size(); ++i) {
        EXPECT_EQ(bill.bodies[i].category, expected[i].category) << i;
        EXPECT_EQ(bill.bodies[i].type, expected[i].type) << i;
        EXPECT_EQ(bill.bodies[i].size, expected[i].size) << i;
        EXPECT_EQ(bill.bodies[i].count, expected[i].count) << i;
        EXPECT_EQ(bill.bodies[i].sections, expected[i].sections) << i;
    }
    EXPECT_EQ(bill.BodyCount(), 6);
}

TEST_F(BillTest, WithoutACalculatedNetworkOnlyTheLoopsAndASayingSo) {
    const BillOfQuantities bill = MakeBill(ReadBillSources(dir));
    EXPECT_FALSE(bill.hasNetwork);
    EXPECT_FALSE(bill.hasBoilerRoom);
    EXPECT_DOUBLE_EQ(bill.Metres(BillPart::Network), 0);
    EXPECT_TRUE(bill.fittings.empty());
    const std::vector<BillTable> tables = BillTables(bill, kGreekSeparators);
    ASSERT_EQ(tables.size(), 4u);
    EXPECT_FALSE(tables[0].note.empty());
    EXPECT_EQ(tables[0].rows.back()[3].text, "97,50"); // the total of the loops
    EXPECT_FALSE(tables[3].note.empty());
}

TEST(BillEquipment, TheBoilersLoadsInTheChosenUnitTheRestAsSized) {
    BillSources src;
    EquipmentResult e;
    e.complete = true;
    e.captions = EquipmentCaptions();
    e.values[0] = "85.984";
    e.values[1] = "100.000";
    e.values[3] = "2,5";
    e.BoilerRoomLoad = 85984.5f;
    e.BoilerOutput = 100000;
    src.equipment = e;
    const BillOfQuantities bill = MakeBill(src, PowerUnits::Both, kGreekSeparators);
    ASSERT_TRUE(bill.hasBoilerRoom);
    ASSERT_EQ(bill.equipment.size(), 3u);
    EXPECT_EQ(bill.equipment[0].item, "ΣΥΝΟΛΙΚΗ ΑΠΑΙΤΟΥΜΕΝΗ ΑΠΟΔΟΣΗ");
    EXPECT_EQ(bill.equipment[0].value, "85.985 kcal/h (100,00 kW)");
    EXPECT_EQ(bill.equipment[1].value, "100.000 kcal/h (116,30 kW)");
    EXPECT_EQ(bill.equipment[2].item, "ΠΑΡΟΧΗ ΚΥΚΛΟΦΟΡΗΤΗ (ΑΝΤΛΙΑΣ), σε [m³/h]");
    EXPECT_EQ(bill.equipment[2].value, "2,5");
    // an incomplete sizing (no pipes' water) is no boiler room of the bill
    src.equipment->complete = false;
    EXPECT_FALSE(MakeBill(src).hasBoilerRoom);
}

TEST_F(BillTest, TheWorkbookCarriesEveryTableAndReadsBack) {
    WriteStatistics(dir, network());
    const BillOfQuantities bill = MakeBill(ReadBillSources(dir));
    const auto path = dir / "bill.xlsx";
    ASSERT_TRUE(ReplaceWithWorkbook(path, {BillWorkbook(bill, "ΜΕΛΕΤΗ", kGreekSeparators)}));
    const WorkbookRead read = ReadWorkbook(path);
    ASSERT_EQ(read.status, WorkbookReadStatus::Read);
    const SheetValues *sheet = read.book.sheet("ΠΡΟΜΕΤΡΗΣΗ");
    ASSERT_NE(sheet, nullptr);
    std::vector<std::string> column1;
    double total = 0;
    for (const auto &[at, value] : sheet->cells) {
        if (at.second == 1)
            column1.push_back(CellText(value));
        if (at.second == 4 && CellText(sheet->at(at.first, 1)) == "ΣΥΝΟΛΟ" &&
            CellText(sheet->at(at.first - 1, 1)) != "" && value.kind == CellValue::Kind::Number && total == 0)
            total = value.number;
    }
    for (const char *title : {"ΠΡΟΜΕΤΡΗΣΗ ΥΛΙΚΩΝ", "ΣΩΛΗΝΕΣ", "ΕΞΑΡΤΗΜΑΤΑ ΚΑΙ ΔΙΚΛΕΙΔΕΣ ΔΙΚΤΥΟΥ",
                              "ΘΕΡΜΑΝΤΙΚΑ ΣΩΜΑΤΑ", "ΛΕΒΗΤΟΣΤΑΣΙΟ"})
        EXPECT_NE(std::find(column1.begin(), column1.end(), title), column1.end()) << title;
    EXPECT_DOUBLE_EQ(total, 97.5 + 42.75); // the pipes' total, a figure
}

TEST_F(BillTest, StatisticsReaderMissingFileAndPartialRecord) {
    EXPECT_FALSE(ReadStatistics(dir).has_value());
    WriteStatistics(dir, network());
    {
        std::FILE *f = std::fopen((dir / kStatistFile).c_str(), "ab");
        std::fputs("partial", f);
        std::fclose(f);
    }
    const auto read = ReadStatistics(dir);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 3u);
    EXPECT_EQ(TrimBlanks((*read)[2].NomiDiameter), "1\"");
    EXPECT_FLOAT_EQ((*read)[2].TotalLength, 30.25f);

    // two records of one size are read as two, each with its own counts
    StatistRecord a = Pipe(1, "1\"", 4), b = Pipe(2, "1\"", 6);
    a.Elbows = 3;
    b.Elbows = 5;
    std::filesystem::remove(dir / kStatistFile);
    WriteStatistics(dir, {a, b});
    const auto twice = ReadStatistics(dir);
    ASSERT_TRUE(twice);
    ASSERT_EQ(twice->size(), 2u);
    EXPECT_FLOAT_EQ((*twice)[0].Elbows, 3);
    EXPECT_FLOAT_EQ((*twice)[1].Elbows, 5);
    EXPECT_FLOAT_EQ((*twice)[0].TotalLength + (*twice)[1].TotalLength, 10);
}

// The loop rows of each sheet split from one read of "LOOPS.TMP" are the
// rows the per-sheet reader finds, however the file is laid out: the
// scan of a sheet starts at its own first record and stops at a later
// sheet's row.  The levels' count of bodies agrees the same way.
class BillLoops : public TempFolderTest {};

TEST_F(BillLoops, OneReadSplitsAsThePerSheetReader) {
    struct Case {
        const char *name;
        std::vector<std::int16_t> rows; // the sheet number of each record in file order
    };
    const std::vector<std::int16_t> regular = {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2};
    std::vector<std::int16_t> late = {3, 3, 3, 3, 3, 3, 3, 3, 1, 1, 1, 1, 1, 1, 1, 1};
    late.insert(late.end(), {2, 2, 2, 2, 2, 2, 2, 2});
    const Case cases[] = {
        {"regular", regular},
        {"a later sheet's rows first", late},
        {"short sheets", {1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3}},
        {"a gap in the numbers", {1, 1, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
                                  5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}},
        {"an earlier sheet's row after a later one", {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 2, 2, 2, 2, 2, 2}},
        {"no rows", {}},
    };
    int serial = 0;
    for (const Case &c : cases) {
        const std::filesystem::path folder = dir / std::to_string(++serial);
        std::filesystem::create_directories(folder);
        {
            RecordFile file(folder / kLoopsFile, LoopRecord::kLength);
            for (size_t i = 0; i < c.rows.size(); ++i) {
                LoopRecord r;
                r.SheetNo = c.rows[i];
                r.Row = static_cast<std::int16_t>(i + 1);
                // every third row a body, one of them NUL-led as a row never written
                r.Label = i % 3 == 0 ? "Σ" + std::to_string(i) : i % 3 == 1 ? std::string(4, '\0') : "";
                file.write(static_cast<std::int32_t>(i + 1), r.ToRecord());
            }
        }
        const std::vector<LoopRecord> all = ReadStoredLoops(folder);
        std::vector<SheetRecord> sheets;
        for (std::int16_t n = 1; n <= 6; ++n) {
            std::string split, perSheet;
            for (const LoopRecord &r : SheetLoopsOf(all, n))
                split += r.ToRecord().bytes();
            for (const LoopRecord &r : ReadSheetLoops(folder, n))
                perSheet += r.ToRecord().bytes();
            EXPECT_EQ(split, perSheet) << c.name << ", sheet " << n;
            SheetRecord s;
            s.SheetNo = n;
            sheets.push_back(s);
        }
        const StudySheets read = StudySheets::Read(folder);
        const StudySheets of = StudySheets::Of(sheets, all);
        for (std::int16_t n = 1; n <= 6; ++n)
            EXPECT_EQ(of.BodiesOf(n), read.BodiesOf(n)) << c.name << ", sheet " << n;
    }
}

} // namespace
