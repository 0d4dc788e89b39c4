/*
 * Tests how a loop sheet turns into its stored records and back: PrepareStore walks the rows,
 * filling inlet and outlet temperatures and, on a refresh, sizing bodies; ToRecords, the records'
 * byte form and FromRecords make a round trip that must reproduce the same bytes. Other tests pin
 * down how figures are rounded as their boxes show them, how a stored category is clamped, how the
 * stored load is formed, and how rows are deleted and swapped. Most tests start from TwoBodies and
 * change only what they need.
 */
#include <gtest/gtest.h>

#include "tests/sheets/bodyrows.h"

#include <cmath>
#include <limits>

#include "sheets/loopsheet.h"

using namespace tervan;
using tervan::test::Body;

namespace {

// Sheet number 3 with an inlet of 85 and two rows of load 1000 each; every other row is left
// empty.
LoopSheet TwoBodies() {
    LoopSheet s;
    s.header = LoopHeader{3, "ΘΕΜΑ", "ΔΙΑΜΕΡΙΣΜΑ Α1", "1", 20, 85, "Φ16x1", 25, 0, 1};
    s.rows[0] = Body("Α1", 1000, 20, "II/905");
    s.rows[1] = Body("Α2", 1000, 20, "II/905");
    return s;
}

} // namespace

// Row index 2 is empty, so the walk stops there and row index 3's Body never reaches its record or
// gets temperatures.
TEST(LoopSheet, StorePreparationWalksRowsUpToTheFirstWithoutAName) {
    LoopSheet s = TwoBodies();
    s.rows[1].type.clear();
    s.rows[3] = Body("4", 500, 20, "II/905"); // after the empty row 3
    s.figures.flow = 100;
    s.calculated = true;
    const SheetRecords out = PrepareStore(s, true, {});
    ASSERT_TRUE(s.rows[0].body);
    EXPECT_EQ(s.rows[0].body->designation, "II/905/12");
    EXPECT_EQ(out.loops[0].Body, "II/905/12");
    EXPECT_FALSE(s.rows[1].body); // no type: not sized
    // The second row has no type but still gets temperatures: its inlet is the first row's outlet,
    // 85 − 1000/100 = 75.
    EXPECT_FLOAT_EQ(s.rows[1].temps->tempIn, 75);
    EXPECT_FLOAT_EQ(s.rows[1].temps->factor, 1.2f);
    EXPECT_EQ(out.loops[2].Label, "");
    EXPECT_EQ(out.loops[3].Label, ""); // walked past the gap: an empty row
    EXPECT_FALSE(s.rows[3].temps);
    for (int r = 0; r < kBodyRows; ++r) {
        EXPECT_EQ(out.loops[static_cast<size_t>(r)].Row, r + 1);
        EXPECT_EQ(out.loops[static_cast<size_t>(r)].SheetNo, 3);
    }

    // without a refresh nothing is sized; without a flow the outlet stays
    LoopSheet plain = TwoBodies();
    // The refresh flag is false and no flow is set, so no body is sized and both temperatures stay
    // 0 in the records.
    const SheetRecords p = PrepareStore(plain, false, {});
    EXPECT_EQ(p.loops[0].Body, "");
    EXPECT_FLOAT_EQ(p.loops[0].TempOut, 0);
    EXPECT_FLOAT_EQ(p.loops[1].TempIn, 0);
    EXPECT_FALSE(plain.rows[0].temps); // nothing refreshed on the sheet
    EXPECT_FLOAT_EQ(p.sheet.Calculated, 0);
}

TEST(LoopSheet, RecordsRoundTrip) {
    LoopSheet s = TwoBodies();
    s.calculated = true;
    s.figures.flow = 100;
    s.figures.load = 2000;
    PrepareStore(s, true, {});
    s.rows[0].runningSum = 1000;
    s.rows[1].runningSum = 2000;
    const SheetRecords rec = ToRecords(s);
    // A calculated sheet is stored with Calculated set to -1.
    EXPECT_FLOAT_EQ(rec.sheet.Calculated, -1);
    EXPECT_FLOAT_EQ(rec.sheet.Load, 2000);
    EXPECT_FLOAT_EQ(rec.sheet.Output, 1080 + 1260);
    EXPECT_NEAR(rec.sheet.Velocity, 0.18045, 1e-5);

    // through the bytes of the files and back
    std::vector<LoopRecord> loops;
    for (const LoopRecord &l : rec.loops)
        loops.push_back(LoopRecord::FromRecord(l.ToRecord()));
    // Each record goes through its byte form and is read back, as it would be from the files.
    const LoopSheet back = FromRecords(SheetRecord::FromRecord(rec.sheet.ToRecord()), loops);
    EXPECT_EQ(back.header.sheetNo, 3);
    EXPECT_EQ(back.header.ownership, "ΔΙΑΜΕΡΙΣΜΑ Α1");
    EXPECT_EQ(back.header.pipe, "Φ16x1");
    EXPECT_TRUE(back.calculated);
    EXPECT_EQ(back.lastRow(), 2);
    EXPECT_EQ(back.rows[1].name, "Α2");
    EXPECT_FLOAT_EQ(*back.rows[1].runningSum, 2000);
    EXPECT_EQ(back.rows[1].temps, s.rows[1].temps);
    // The second row, fed at 75 rather than 85, comes back sized as /14 against the first row's
    // /12.
    EXPECT_EQ(back.rows[1].body->designation, "II/905/14");
    EXPECT_FLOAT_EQ(*back.figures.flow, 100);
    EXPECT_TRUE(back.figures.storedFlow);
    // the same records again, byte for byte
    const SheetRecords again = ToRecords(back);
    // Writing the read-back sheet again must give the same bytes as the first write.
    EXPECT_EQ(again.sheet.ToRecord().bytes(), rec.sheet.ToRecord().bytes());
    for (size_t i = 0; i < rec.loops.size(); ++i)
        EXPECT_EQ(again.loops[i].ToRecord().bytes(), rec.loops[i].ToRecord().bytes()) << i;

    // an uncalculated sheet comes back without results and loop figures
    SheetRecord unc = rec.sheet;
    // With Calculated at 0, FromRecords drops temperatures, bodies and the flow, but keeps the
    // running sums and the load.
    unc.Calculated = 0;
    const LoopSheet u = FromRecords(unc, loops);
    EXPECT_FALSE(u.calculated);
    EXPECT_FALSE(u.rows[0].temps);
    EXPECT_FALSE(u.rows[0].body);
    EXPECT_TRUE(u.rows[0].runningSum); // the running sums are shown all the same
    EXPECT_FALSE(u.figures.flow);
    EXPECT_FLOAT_EQ(*u.figures.load, 2000);
}

// Each case is rounded half up in decimal. 2.675, 1.005 and 0.285 lie just below the half as
// doubles, yet still round up.
TEST(LoopSheet, FiguresAreTakenAsTheirBoxesShowThem) {
    struct Case {
        double value;
        int decimals;
        double shown;
    } cases[] = {
        {100.04, 1, 100.0}, {100.05, 1, 100.1}, {123.456, 2, 123.46}, {0.0, 1, 0.0}, {1234.5, 0, 1235},
        {2.675, 2, 2.68},   {1.005, 2, 1.01},   {0.285, 2, 0.29}, // below the half as binary values: half up
                                                                  // all the same
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(ShownValue(c.value, c.decimals), c.shown) << c.value;
        EXPECT_FLOAT_EQ(ShownFigure(c.value, c.decimals), static_cast<float>(c.shown)) << c.value;
    }
    // the store walks with the flow as its box shows it: 101.25 l/h shows as 101.3
    LoopSheet s = TwoBodies();
    // 101.25 is shown as 101.3, so the first outlet is 85 − 1000/101.3.
    s.figures.flow = ShownFigure(101.25, 1);
    const SheetRecords rec = PrepareStore(s, true, {});
    EXPECT_FLOAT_EQ(rec.sheet.Flow, 101.3f);
    EXPECT_FLOAT_EQ(rec.loops[0].TempOut, static_cast<float>(85 - 1000 / static_cast<double>(101.3f)));
}

// 0, negative, NaN, infinite and out-of-range values all give category 1. Other values are
// rounded, so 4.6 gives 5, and 32767 is kept.
TEST(LoopSheet, StoredCategoryRefusesWhatIsNoCategoryNumber) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float stored;
        std::int16_t category;
    } cases[] = {{0, 1}, {1, 1}, {5, 5}, {4.6f, 5}, {-3, 1}, {nan, 1}, {inf, 1}, {1e10f, 1}, {32767, 32767}};
    for (const Case &c : cases)
        EXPECT_EQ(StoredCategory(c.stored), c.category) << c.stored;
}

// The stored load keeps the decimals of the loads.
TEST(LoopSheet, StoredLoadIsTheSumOfTheLoadsToTheirDecimals) {
    LoopSheet s = TwoBodies();
    s.rows[0].load = 1000.25f;
    s.rows[1].load = 500.5f;
    s.figures.flow = 100;
    // Without a refresh the loads 1000.25 and 500.5 are still summed, and row 1 reads back a
    // running sum of 1500.75.
    const SheetRecords stored = PrepareStore(s, false, {});
    const LoopSheet shown = FromRecords(stored.sheet, {stored.loops.begin(), stored.loops.end()});
    ASSERT_TRUE(shown.rows[1].runningSum);
    EXPECT_FLOAT_EQ(*shown.rows[1].runningSum, 1500.75f);
    s.rows[0].runningSum = 1000.25f;
    s.rows[1].runningSum = 1500.75f;
    // Once the running sums are set, the sheet's Load is the last row's sum, decimals kept.
    EXPECT_FLOAT_EQ(PrepareStore(s, false, {}).sheet.Load, 1500.75f);
}

// Deleting row 3 of a full sheet: rows 3 to 7 are the old 4 to 8 and row 8
// is empty.
TEST(LoopSheet, DeletingARowOfAFullSheetMovesEveryRowBelow) {
    LoopSheet s;
    for (int r = 0; r < kBodyRows; ++r)
        s.rows[static_cast<size_t>(r)] =
            Body(std::to_string(r + 1).c_str(), 100.0f * float(r + 1), 20, "II/905");
    // Row numbers here count from 1, so this removes the row named "3".
    s.deleteRow(3);
    const char *names[] = {"1", "2", "4", "5", "6", "7", "8"};
    for (int r = 0; r < 7; ++r) {
        EXPECT_EQ(s.rows[static_cast<size_t>(r)].name, names[r]) << "row " << r + 1;
        EXPECT_EQ(s.rows[static_cast<size_t>(r)].load, std::stof(names[r]) * 100) << "row " << r + 1;
    }
    EXPECT_TRUE(s.rows[7].blank());
    EXPECT_EQ(s.lastRow(), 7);
}

TEST(LoopSheet, RowEditing) {
    LoopSheet s = TwoBodies();
    s.rows[2] = Body("Α3", 500, 18, "");
    // Swaps the first and third rows, giving Α3, Α2, Α1. The deleteRow(2) below then removes Α2.
    s.swapRows(1, 3);
    EXPECT_EQ(s.rows[0].name, "Α3");
    EXPECT_EQ(s.rows[2].name, "Α1");
    s.deleteRow(2);
    EXPECT_EQ(s.rows[1].name, "Α1");
    EXPECT_TRUE(s.rows[7].blank());
    EXPECT_EQ(s.lastRow(), 2);
    // The sheet now holds Α3 at 500 and Α1 at 1000.
    EXPECT_FLOAT_EQ(SheetLoad(s), 1500);
    // Clearing the bodies leaves no filled row, so lastRow is 0.
    s.clearBodies();
    EXPECT_EQ(s.lastRow(), 0);
}
