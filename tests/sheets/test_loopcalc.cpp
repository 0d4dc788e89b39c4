#include <gtest/gtest.h>

#include <cmath>

#include "tests/sheets/bodyrows.h"

#include "sheets/loopcalc.h"

using namespace tervan;
using tervan::test::Body;

namespace {

LoopSheet WorkedExample() {
    LoopSheet in;
    in.header.tempDrop = 20;
    in.header.inletTemp = 85;
    in.header.pipe = "Φ16x1";
    in.header.category = 1;
    in.rows[0] = Body("Α1", 1000, 20, "II/905");
    in.rows[1] = Body("Α2", 1000, 20, "II/905");
    return in;
}

LoopResult Calculate(const LoopSheet &in, const std::vector<SomaTypeRecord> &catalogue = {}) {
    return CalculateLoop(in, in.lastRow(), catalogue, kGreekSeparators);
}

} // namespace

TEST(LoopPipe, ReadsOuterDiameterAndWall) {
    const auto p = FindPipeArea("Φ16x1", kGreekSeparators);
    ASSERT_TRUE(p);
    EXPECT_FLOAT_EQ(p->diameter, 0.014f);
    EXPECT_NEAR(p->area, 1.5393792e-4, 1e-11);
    EXPECT_FLOAT_EQ(FindPipeArea("Φ18x1", kGreekSeparators)->diameter, 0.016f);
    EXPECT_FLOAT_EQ(FindPipeArea("Φ16,5x1", kGreekSeparators)->diameter, 0.0145f);
    for (const char *bad : {"16x1", "Φ16x", "Φ16x10", "Φx1", "Φ16y1", "Φ2x1", "Φ1a6x1", ""})
        EXPECT_FALSE(FindPipeArea(bad, kGreekSeparators)) << bad;
}

TEST(LoopCalculation, WorkedExample) {
    const LoopResult r = Calculate(WorkedExample());
    ASSERT_EQ(r.fault, LoopFault::None);
    EXPECT_FLOAT_EQ(r.flow, 100);
    EXPECT_NEAR(r.velocity, 0.18045, 1e-5);
    EXPECT_NEAR(r.specificResistance, 10.386, 1e-3);
    EXPECT_FLOAT_EQ(r.totalLoad, 2000);
    ASSERT_EQ(r.rows.size(), 2u);
    const BodyResult &a = r.rows[0], &b = r.rows[1];
    EXPECT_FLOAT_EQ(*a.runningSum, 1000);
    EXPECT_FLOAT_EQ(*b.runningSum, 2000);
    EXPECT_FLOAT_EQ(a.temps.tempIn, 85);
    EXPECT_FLOAT_EQ(a.temps.tempOut, 75);
    EXPECT_FLOAT_EQ(a.temps.tempMean, 80);
    EXPECT_FLOAT_EQ(a.temps.factor, 1);
    EXPECT_FLOAT_EQ(a.temps.equivalentLoad, 1000);
    EXPECT_FLOAT_EQ(b.temps.tempIn, 75);
    EXPECT_FLOAT_EQ(b.temps.tempOut, 65);
    EXPECT_FLOAT_EQ(b.temps.factor, 1.2f);
    EXPECT_FLOAT_EQ(b.temps.equivalentLoad, 1200);
    EXPECT_EQ(a.body->designation, "II/905/12");
    EXPECT_EQ(b.body->designation, "II/905/14");
    EXPECT_FLOAT_EQ(b.body->output, 1260);

    // a wider pipe: same flow, slower and less resistance
    LoopSheet wide = WorkedExample();
    wide.header.pipe = "Φ18x1";
    const LoopResult w = Calculate(wide);
    EXPECT_LT(w.velocity, r.velocity);
    EXPECT_LT(w.specificResistance, r.specificResistance);
}

TEST(LoopCalculation, OneBodyTakesTheWholeDrop) {
    LoopSheet in = WorkedExample();
    in.rows[1] = BodyRow{};
    const LoopResult r = Calculate(in);
    ASSERT_EQ(r.fault, LoopFault::None);
    EXPECT_FLOAT_EQ(r.rows[0].temps.tempOut, 85 - 20);
}

TEST(LoopCalculation, RefusesWhatCannotBeComputed) {
    LoopSheet in = WorkedExample();
    in.header.tempDrop = 0;
    EXPECT_EQ(Calculate(in).fault, LoopFault::NoFlow);
    in = WorkedExample();
    in.header.pipe = "Φ2x1"; // no bore
    EXPECT_EQ(Calculate(in).fault, LoopFault::NoPipe);
    // a low inlet and warm rooms: the second body is not warmer than its room
    in = WorkedExample();
    in.header.inletTemp = 40;
    in.header.tempDrop = 30;
    in.rows[1].roomTemp = 30;
    const LoopResult r = Calculate(in);
    EXPECT_EQ(r.fault, LoopFault::MeanNotAboveRoom);
    EXPECT_EQ(r.faultRow, 2);
    // an unknown sectional type stops at its row
    in = WorkedExample();
    in.rows[1].type = "II/906";
    const LoopResult u = Calculate(in);
    EXPECT_EQ(u.fault, LoopFault::Sizing);
    EXPECT_EQ(u.sizingFault, SizingFault::UnknownType);
    EXPECT_EQ(u.faultRow, 2);
}

TEST(LoopCalculation, CatalogueRangeUsesTheShownLoad) {
    SomaTypeRecord s;
    s.SomaType = "P";
    s.Step = 1;
    s.FirstSoma = "100";
    s.MinSteps = 1;
    s.MaxSteps = 12;
    s.UnitOutput = 100;
    LoopSheet in = WorkedExample();
    in.header.category = 2;
    in.rows[0].type = in.rows[1].type = "P";
    const LoopResult ok = Calculate(in, {s});
    ASSERT_EQ(ok.fault, LoopFault::None);
    EXPECT_EQ(ok.rows[1].body->designation, "P/12");
    s.MaxSteps = 11; // 1200 needs 12 steps
    const LoopResult out = Calculate(in, {s});
    EXPECT_EQ(out.fault, LoopFault::Sizing);
    EXPECT_EQ(out.sizingFault, SizingFault::OutOfSeries);
    EXPECT_EQ(out.faultRow, 2);
}

// An equivalent load shown as 1150,50 at 50 a step is 23 steps: the range
// check reads the load to its cents (to 0 decimals it would be 1151, 24 steps).
TEST(LoopCalculation, CatalogueRangeReadsTheShownCents) {
    SomaTypeRecord s;
    s.SomaType = "P";
    s.Step = 1;
    s.FirstSoma = "50";
    s.MinSteps = 1;
    s.MaxSteps = 23;
    s.UnitOutput = 50;
    LoopSheet in = WorkedExample();
    in.header.category = 2;
    in.rows[1] = BodyRow{}; // one body of 1000: a flow of 50,0 exactly, a mean of 75
    in.rows[0].type = "P";
    auto equivalent = [&](float room) {
        in.rows[0].roomTemp = room;
        return Calculate(in, {s}).rows[0].temps.equivalentLoad;
    };
    // the room whose equivalent load is 1150.5 exactly
    const float first = static_cast<float>(75 - 60 * 1000 / 1150.5);
    float below = first, above = first, room = first;
    for (int ulp = 0; ulp < 64 && equivalent(room) != 1150.5f; ++ulp) {
        below = std::nextafter(below, 0.0f);
        above = std::nextafter(above, 30.0f);
        room = equivalent(below) == 1150.5f ? below : above;
    }
    in.rows[0].roomTemp = room;
    const LoopResult r = Calculate(in, {s});
    ASSERT_EQ(r.rows[0].temps.equivalentLoad, 1150.5f);
    ASSERT_EQ(r.fault, LoopFault::None) << static_cast<int>(r.sizingFault);
    EXPECT_EQ(r.rows[0].body->designation, "P/23");
}

namespace {

struct CheckCase {
    std::vector<BodyRowTexts> rows;
    CheckMode mode;
    int row; // -1: passes
    int column;
    const char *startOfText;
};

class RowChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(RowChecks, FirstFailureNamesItsCell) {
    const CheckCase &c = GetParam();
    const auto f = CheckWrittenValues(c.rows, c.mode, kGreekSeparators);
    if (c.row < 0) {
        EXPECT_FALSE(f);
        return;
    }
    ASSERT_TRUE(f);
    EXPECT_EQ(f->row, c.row);
    EXPECT_EQ(f->column, c.column);
    EXPECT_EQ(f->text.rfind(c.startOfText, 0), 0u) << f->text;
}

const BodyRowTexts kGood{"1", "1000,00", "20,00", "II/905"};

INSTANTIATE_TEST_SUITE_P(
    Rows, RowChecks,
    ::testing::Values(
        CheckCase{{kGood, {"", "1000,00", "20,00", "II/905"}},
                  CheckMode::Calculations,
                  2,
                  1,
                  "... ΔΕΝ υπάρχει ονομασία Σώματος στη Σειρά Νο : < 2 > ..."},
        CheckCase{{{" ", "1000,00", "20,00", "II/905"}}, CheckMode::Calculations, -1, 0, ""},
        CheckCase{{kGood, {"2", "", "20,00", "II/905"}},
                  CheckMode::Calculations,
                  2,
                  2,
                  "... Η Ισχύς τού Σώματος στη Σειρά Νο : < 2 >, είναι ΜΗΔΕΝΙΚΗ !..."},
        CheckCase{{{"1", "500", "9,9", "x"}},
                  CheckMode::Calculations,
                  1,
                  3,
                  "... Η Επιθυμητή Θερμοκρασία τού Χώρου στη Σειρά Νο : < 1 >, είναι ΕΚΤΟΣ ΠΕΔΙΟΥ "
                  "(10°C-30°C) !..."},
        CheckCase{{{"1", "500", "30,1", "x"}}, CheckMode::Calculations, 1, 3, "... Η Επιθυμητή"},
        CheckCase{{{"1", "500", "10", "x"}, {"2", "500", "30", "x"}}, CheckMode::Calculations, -1, 0, ""},
        CheckCase{{{"1", "500", "20", ""}},
                  CheckMode::Calculations,
                  1,
                  10,
                  "... ΔΕΝ έχετε επιλέξει Τύπο Σώματος στη Σειρά Νο : < 1 > ..."},
        CheckCase{{{"1", "500", "20", ""}}, CheckMode::AddValues, -1, 0, ""},
        CheckCase{{{"1", "4000", "20", "x"}, {"2", "4000", "20", "x"}}, CheckMode::Calculations, -1, 0, ""},
        CheckCase{{{"1", "4000", "20", "x"}, {"2", "4000,4", "20", "x"}}, CheckMode::Calculations, -1, 0, ""},
        CheckCase{{{"1", "4000", "20", "x"}, {"2", "4001", "20", "x"}},
                  CheckMode::Calculations,
                  0,
                  0,
                  "... Για μια ισορροπημένη Μελέτη"},
        CheckCase{{{"1", "4000", "20", "x"}, {"2", "4001", "20", "x"}}, CheckMode::AddValues, -1, 0, ""}));

} // namespace

TEST(RowChecks, OverloadTextLines) {
    const auto f = CheckWrittenValues({{"1", "9000", "20", "x"}}, CheckMode::Calculations, kGreekSeparators);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title, "... ΥΠΕΡΒΟΛΙΚΑ ΦΟΡΤΙΑ ΣΤΟΝ ΒΡΟΧΟ ...");
    EXPECT_EQ(f->text, "... Για μια ισορροπημένη Μελέτη το Συνολικό Φορτίο των Σωμάτων τού Βρόχου ...\r"
                       "                      ... ΔΕΝ πρέπει να υπερβαίνει τα 8.000 [Kcal/h] !...\r"
                       "... ΑΦΑΙΡΕΣΤΕ ΣΩΜΑΤΑ ΑΠΟ ΤΟΝ ΒΡΟΧΟ ή ΑΛΛΑΞΤΕ ΤΗΝ ΔΟΜΗ ΤΟΥ ΒΡΟΧΟΥ ...");
}
