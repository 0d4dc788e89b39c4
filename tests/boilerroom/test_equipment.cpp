// The equipment sizing: the single steps against the worked figures, the
// whole sizing on a small study folder, in both separator conventions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>
#include <tuple>

#include "boilerroom/equipment.h"
#include "tests/boilerroom/boilerfixture.h"
#include "tests/support/tempfolder.h"

namespace tervan {
namespace {

BoilerRoomInputs Inputs(const std::string &load, std::int16_t levels, std::int16_t boiler, float temp = 80,
                        const Separators &seps = kGreekSeparators) {
    BoilerRoomInputs in;
    in.LoadText = load;
    in.LevelCount = levels;
    in.BoilerLevel = boiler;
    in.MeanWaterTemp = temp;
    in.PumpSide = "Go";
    in.separators = seps;
    return in;
}

StudyWater Water(float loops, float pipes = 0) {
    StudyWater w;
    w.loops = loops;
    w.pipes = pipes;
    return w;
}

TEST(Equipment, BoilerBurnerValveAndTankByLoad) {
    struct Case {
        const char *load;
        const char *boiler;
        const char *burner;
        const char *valveStart;
        const char *tank;
    } cases[] = {
        {"100.000,00", "120.000", "13,33", "1 inch  - ", "1,25 m x 2,50 m x 1,25 m"}, // an entry equal to Qr
        {"100.001,00", "135.000", "15,00", "1 inch  - ", "1,25 m x 2,50 m x 1,25 m"}, // the next entry
        {"0,00", "20.000", "2,22", "1/2 inch - ", "1,00 m x 2,00 m x 1,00 m"},        // the smallest boiler
        {"2.100.000,00", "2.520.000", "280,00", " - ", "3,00 m x 1,50 m x 3,00 m"},   // beyond the list
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.load);
        const EquipmentResult r = SizeEquipment(Inputs(c.load, 3, -1), Water(0));
        EXPECT_EQ(r.values[1], c.boiler);
        EXPECT_EQ(r.values[2], c.burner);
        EXPECT_EQ(r.values[13].rfind(c.valveStart, 0), 0u) << r.values[13];
        EXPECT_EQ(r.values[15], c.tank);
    }
    EXPECT_DOUBLE_EQ(SelectBoiler(2520000.0f), 2520000.0);
    EXPECT_EQ(ValveSizeText(2500000), "4 inch ");
    EXPECT_EQ(ValveSizeText(2500001), "");
    EXPECT_EQ(ValveSizeText(45000), "1/2 inch");
    EXPECT_EQ(ValveSizeText(45001), "3/4 inch ");
}

TEST(Equipment, ExpansionCoefficient) {
    EXPECT_FLOAT_EQ(InterpolateCubXpans(80), 0.0296f); // a row of the table
    EXPECT_NEAR(InterpolateCubXpans(72.5f), 0.0245f, 1e-7);
    EXPECT_FLOAT_EQ(InterpolateCubXpans(50), 0.0121f);
    EXPECT_EQ(ShowFigure(InterpolateCubXpans(72.5f), 5, kGreekSeparators), "0,02450");
    // outside the table the temperature is taken at its ends
    EXPECT_FLOAT_EQ(InterpolateCubXpans(5), 0.0004f);
    EXPECT_FLOAT_EQ(InterpolateCubXpans(130), 0.0603f);
    EXPECT_FLOAT_EQ(InterpolateCubXpans(10), 0.0004f);
}

TEST(Equipment, StaticAndChimneyHeights) {
    struct Case {
        std::int16_t levels, boiler;
        float h, chimney;
    } cases[] = {
        {1, 1, 3.5f, 5.5f},    // one level with the boiler on it: the level-1 rule first
        {4, 4, 1.5f, 2.0f},    // on the top level
        {4, 5, 1.5f, 2.0f},    // above it: (4 - 5) x 3.2 + 2 is negative
        {4, -1, 17.5f, 20.5f}, // below level 1
        {4, 2, 7.0f, 8.4f},    // intermediate: (4 - 2) x 3.5, not x 3
        {3, -1, 14.0f, 17.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.levels << "/" << c.boiler);
        EXPECT_FLOAT_EQ(GetStaticHeight(c.levels, c.boiler), c.h);
        EXPECT_FLOAT_EQ(ChimneyHeight(c.levels, c.boiler), c.chimney);
    }
    // one level with the boiler on it: p0 = 0.35 shows 0,4 (the decimal half, not the binary value)
    const EquipmentResult r = SizeEquipment(Inputs("1.000,00", 1, 1), Water(10));
    EXPECT_EQ(r.values[8], "0,4");
}

TEST(Equipment, VesselExample) {
    // 4 levels, boiler below level 1, 2000 l of water, 80 °C (boiler 20000: 42.2 l)
    const EquipmentResult r = SizeEquipment(Inputs("0,00", 4, -1), Water(1957.8f));
    ASSERT_TRUE(r.complete);
    EXPECT_EQ(r.values[5], "2.000,00");
    EXPECT_EQ(r.values[7], "0,02960");
    EXPECT_EQ(r.values[8], "1,8"); // 1.75
    EXPECT_EQ(r.values[9], "2,5"); // 2.45
    ASSERT_TRUE(r.ExpansionVolume && r.PressureFactor);
    EXPECT_NEAR(*r.ExpansionVolume, 59.2f, 1e-4);
    EXPECT_NEAR(*r.PressureFactor, 0.2029f, 5e-5);
    EXPECT_EQ(r.values[10], "291,8");
    EXPECT_EQ(r.values[11], "400"); // 320 first, then past 325 since p0 > 1.5
    EXPECT_EQ(r.values[12], "2,23");
    EXPECT_EQ(r.values[13], "1/2 inch - 3.25 bar");
}

TEST(Equipment, VesselAndChimneyLists) {
    EXPECT_EQ(ChooseVessel(50.0f, 0.7f), 80); // strictly greater
    EXPECT_EQ(ChooseVessel(291.8f, 1.75f), 400);
    EXPECT_EQ(ChooseVessel(291.8f, 1.5f), 320);
    EXPECT_EQ(ChooseVessel(999.0f, 0.7f), 1000);
    // beyond the list in steps of 1000 l
    EXPECT_EQ(ChooseVessel(1000.0f, 0.7f), 2000);
    EXPECT_EQ(ChooseVessel(2500.0f, 0.7f), 3000);
    EXPECT_EQ(ChooseVessel(999.0f, 2.0f), 2000); // 1000, then past 1005
    EXPECT_EQ(ChooseChimneyDiameter(296.4f), 300);
    EXPECT_EQ(ChooseChimneyDiameter(300.0f), 350);
    // beyond the list in steps of 50 mm
    EXPECT_EQ(ChooseChimneyDiameter(650.0f), 700);
    EXPECT_EQ(ChooseChimneyDiameter(712.0f), 750);
    // nothing a whole number can hold
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float v : {nan, inf, 3e30f, 2.2e9f}) {
        EXPECT_FALSE(ChooseVessel(v, 0.7f)) << v;
        EXPECT_FALSE(ChooseVessel(v, 2.0f)) << v;
        EXPECT_FALSE(ChooseChimneyDiameter(v)) << v;
    }

    EXPECT_EQ(ChimneyCoefficient(59999, 10), 1300);
    EXPECT_EQ(ChimneyCoefficient(60000, 10), 1400);     // the lower bound belongs to its row
    EXPECT_EQ(ChimneyCoefficient(60000, 10.01f), 1300); // above 10 m the next column
    EXPECT_EQ(ChimneyCoefficient(120000, 17), 1350);
    EXPECT_EQ(ChimneyCoefficient(550000, 40), 1800);
    EXPECT_EQ(ChimneyCoefficient(549999, 40), 1450);

    EXPECT_EQ(FuelTankText(100000), "1,00 m x 2,00 m x 1,00 m");
    EXPECT_EQ(FuelTankText(100001), "1,25 m x 2,50 m x 1,25 m");
    EXPECT_EQ(FuelTankText(1000001), "3,00 m x 1,50 m x 3,00 m");

    EXPECT_EQ(PlainNumber(static_cast<float>(0.7f + 1.5)), "2.2");
    EXPECT_EQ(PlainNumber(static_cast<float>(1.75f + 1.5)), "3.25");
}

TEST(Equipment, ChimneyExampleAndLargeChimney) {
    // Qr 120000, 3 levels, boiler below: H 17, C 1350, A 0.06899, a 27, D 296.4
    EquipmentResult r = SizeEquipment(Inputs("100.000,00", 3, -1), Water(100));
    EXPECT_EQ(r.values[14], "27 x 27 cm / Φ300 mm");
    // Qr 1 200 000, 6 levels, boiler below: H 27.5, C 1800, A 0.40681, D 719.7,
    // beyond the list of diameters in steps of 50 mm
    r = SizeEquipment(Inputs("1.000.000,00", 6, -1), Water(100));
    EXPECT_EQ(r.values[14], "64 x 64 cm / Φ750 mm");
}

class EquipmentFolder : public test::TempFolderTest {};

TEST_F(EquipmentFolder, SmallStudyInBothSeparators) {
    test::WriteSheetsWater(dir, {30.5f, 19.5f});   // loops: 50 l
    test::WriteStatist(dir, {{20, 50}, {20, 50}}); // pipes: 31.4159 l, half in the last record
    // Q 45000, Qr 54000, B 60000 (126.6 l), W 208.0159, e 0.0228, Ve 4.742763,
    // h 7, p0 0.7, pf 1.4, f 0.2916667, V 16.2609, Vn 18, pr 1.30818,
    // k 172.8, H 9, C 1300, A 0.0443077, a 22, D 237.5
    const std::vector<std::string> &greek = test::kTwoLevelEquipmentTexts;
    const std::vector<std::string> english = {"45,000",
                                              "60,000",
                                              "6.67",
                                              "2.8",
                                              "3.3",
                                              "208.02",
                                              "70.0",
                                              "0.02280",
                                              "0.7",
                                              "1.4",
                                              "16.3",
                                              "18",
                                              "1.31",
                                              "3/4 inch  - 2.2 bar",
                                              "22 x 22 cm / Φ250 mm",
                                              "1,00 m x 2,00 m x 1,00 m"};
    for (const auto &[seps, load, expected] : {std::tuple{kGreekSeparators, "45.000,00", greek},
                                               std::tuple{kEnglishSeparators, "45,000.00", english}}) {
        BoilerRoomInputs in = Inputs(load, 2, 1, 70, seps);
        in.CirculatorFlow = 2.5f;
        in.CirculatorHead = 3000;
        const EquipmentResult r = SizeEquipment(in, dir);
        for (int row = 0; row < kEquipmentRows; ++row)
            EXPECT_EQ(r.values[size_t(row)], expected[size_t(row)]) << "row " << row + 1;
        EXPECT_EQ(r.captions[0], ".................ΣΥΝΟΛΙΚΗ ΑΠΑΙΤΟΥΜΕΝΗ ΑΠΟΔΟΣΗ, [Kcal/h] ");
        EXPECT_EQ(r.captions[13], std::string(65, '.') + "ΒΑΛΒΙΔΑ ΑΣΦΑΛΕΙΑΣ ");
    }

    // without the pipe totals: rows 1-5 only, no expansion volume or factor
    std::filesystem::remove(dir / kStatistFile);
    BoilerRoomInputs in = Inputs("45.000,00", 2, 1, 70);
    in.CirculatorFlow = 2.5f;
    in.CirculatorHead = 3000;
    const EquipmentResult r = SizeEquipment(in, dir);
    EXPECT_FALSE(r.complete);
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(r.values[size_t(row)], greek[size_t(row)]) << "row " << row + 1;
    for (int row = 5; row < kEquipmentRows; ++row)
        EXPECT_EQ(r.values[size_t(row)], "") << "row " << row + 1;
    EXPECT_FALSE(r.ExpansionVolume);
    EXPECT_FALSE(r.PressureFactor);
    EXPECT_FALSE(std::filesystem::exists(dir / kStatistFile)); // read-only: never created
}

TEST_F(EquipmentFolder, WaterFilesEmptyPartialOrMissing) {
    StudyWater w = ReadStudyWater(dir); // nothing there
    EXPECT_EQ(w.sheetCount, 0);
    EXPECT_FLOAT_EQ(w.loops, 0);
    EXPECT_FALSE(w.pipes);
    EXPECT_FALSE(std::filesystem::exists(dir / kSheetsFile));

    test::WriteSheetsWater(dir, {12.5f});
    test::WriteStatist(dir, {});
    { // a partial record after the whole one is ignored
        std::ofstream more(dir / kSheetsFile, std::ios::app | std::ios::binary);
        more << std::string(100, '\x40');
    }
    w = ReadStudyWater(dir);
    EXPECT_EQ(w.sheetCount, 1);
    EXPECT_FLOAT_EQ(w.loops, 12.5f);
    ASSERT_TRUE(w.pipes); // a file without records: pipe water 0
    EXPECT_FLOAT_EQ(*w.pipes, 0);
}

// A work file that cannot be read, or holds a value no study has, is named;
// the sizing then stops after row 5, as without the pipe totals.
TEST_F(EquipmentFolder, UnreadableOrDamagedWaterFilesAreNamed) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char *what;
        std::vector<float> loops;
        std::vector<test::PipeTotal> pipes;
        const char *broken; // made unreadable: a link to itself
        const char *named;
    };
    const Case cases[] = {
        {"statist unreadable", {10}, {{20, 50}}, kStatistFile, kStatistFile},
        {"sheets unreadable", {10}, {{20, 50}}, kSheetsFile, kSheetsFile},
        {"nan diameter", {10}, {{20, 50}, {nan, 10}}, nullptr, kStatistFile},
        {"absurd length", {10}, {{20, 3e30f}}, nullptr, kStatistFile},
        {"negative length", {10}, {{20, -5}}, nullptr, kStatistFile},
        {"diameter of 3 m", {10}, {{3000, 1}}, nullptr, kStatistFile},
        {"infinite water of a loop",
         {10, std::numeric_limits<float>::infinity()},
         {{20, 50}},
         nullptr,
         kSheetsFile},
        {"nan water of a loop", {nan}, {{20, 50}}, nullptr, kSheetsFile},
        {"negative water of a loop, a plausible sum", {-5, 10}, {{20, 50}}, nullptr, kSheetsFile},
        // each record within its bounds, the sum beyond any building
        {"a sum beyond any study",
         {10},
         std::vector<test::PipeTotal>(200, {2000, 100000}),
         nullptr,
         kStatistFile},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir / kSheetsFile);
        std::filesystem::remove(dir / kStatistFile);
        test::WriteSheetsWater(dir, c.loops);
        test::WriteStatist(dir, c.pipes);
        if (c.broken) {
            std::filesystem::remove(dir / c.broken);
            std::filesystem::create_symlink(c.broken, dir / c.broken);
        }
        const StudyWater w = ReadStudyWater(dir);
        ASSERT_TRUE(w.unreadable);
        EXPECT_EQ(*w.unreadable, c.named);
        EXPECT_FALSE(w.pipes);
        const EquipmentResult r = SizeEquipment(Inputs("45.000,00", 2, 1, 70), w);
        EXPECT_FALSE(r.complete);
        EXPECT_EQ(r.values[0], "45.000");
        for (int row = 5; row < kEquipmentRows; ++row)
            EXPECT_EQ(r.values[size_t(row)], "") << "row " << row + 1;
    }
}

// Permissions bind only an ordinary user (run as one by the unprivileged set).
TEST_F(EquipmentFolder, AFileWithoutReadPermissionIsNamed) {
    test::WriteSheetsWater(dir, {10});
    test::WriteStatist(dir, {{20, 50}});
    std::filesystem::permissions(dir / kStatistFile, std::filesystem::perms::none);
    if (::geteuid() == 0)
        GTEST_SKIP() << "the permission does not bind the superuser";
    const StudyWater w = ReadStudyWater(dir);
    ASSERT_TRUE(w.unreadable);
    EXPECT_EQ(*w.unreadable, kStatistFile);
    EXPECT_FLOAT_EQ(w.loops, 10);
}

// A load no building has (a damaged work file summed into it) sizes
// nothing: the load, boiler and burner rows and all the rows sized on them
// stay empty; the circulator's rows still show.  The largest load taken and
// none are sized.
TEST(Equipment, DamagedLoadSizesNothing) {
    const struct Case {
        const char *load;
        bool damaged;
    } cases[] = {
        {"1.000.000.000.000.000.000.000.000.000.000.000.000.000,00", true}, // beyond a float
        {"1.000.000.000,01", true},
        {"-0,01", true},
        {"1.000.000.000,00", false},
        {"0,00", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.load);
        BoilerRoomInputs in = Inputs(c.load, 2, 1, 70);
        in.CirculatorFlow = 2.5f;
        in.CirculatorHead = 3000;
        const EquipmentResult r = SizeEquipment(in, Water(100));
        EXPECT_EQ(r.loadDamaged, c.damaged);
        EXPECT_EQ(r.complete, !c.damaged);
        EXPECT_EQ(r.values[3], "2,8");
        EXPECT_EQ(r.values[4], "3,3");
        for (int row : {0, 1, 2, 5, 10, 13, 14, 15})
            EXPECT_EQ(r.values[size_t(row)].empty(), c.damaged) << "row " << row + 1;
        EXPECT_EQ(r.ExpansionVolume.has_value(), !c.damaged);
    }
}

// Nothing the sizing takes from outside becomes a whole number it cannot be.
TEST(Equipment, AbsurdInputsGiveNoWholeNumber) {
    const EquipmentResult r = SizeEquipment(Inputs("1E+30", 2, 1, 70), Water(1e30f, 1e30f));
    EXPECT_EQ(r.values[11], ""); // no vessel
    EXPECT_EQ(r.values[14], ""); // no chimney
    for (const std::string &v : r.values)
        EXPECT_EQ(v.find("2.147.483"), std::string::npos) << v;
}

} // namespace
} // namespace tervan
