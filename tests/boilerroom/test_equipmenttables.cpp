// The boiler room's fixed tables, row by row, against the printed figures.
// The figures are written out here on purpose (not taken from the tables
// the sizing uses): a mistyped entry anywhere in a table fails, also one
// that none of the example buildings reaches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boilerroom/equipment.h"

namespace tervan {
namespace {

// the standard boiler outputs, kcal/h
const std::vector<float> kBoilers = {20000,   25000,   30000,   35000,   40000,   45000,   50000,   60000,
                                     70000,   90000,   100000,  120000,  135000,  150000,  180000,  200000,
                                     250000,  300000,  350000,  400000,  450000,  500000,  550000,  600000,
                                     650000,  700000,  750000,  800000,  850000,  900000,  1000000, 1250000,
                                     1350000, 1500000, 1650000, 1800000, 2000000, 2300000, 2500000};
// the standard expansion vessels, l
const std::vector<float> kVessels = {1,   8,   12,  18,  25,  35,  50,  80,  110,
                                     140, 200, 250, 320, 400, 420, 525, 640, 1000};
// the standard circular chimneys, mm
const std::vector<float> kChimneys = {100, 125, 150, 180, 200, 230, 250, 300,
                                      350, 400, 450, 500, 550, 600, 650};

// Every entry is chosen for a requirement equal to it and for one just
// above the entry before it; beyond the last, the requirement itself.
TEST(EquipmentTables, StandardBoilers) {
    float previous = 0;
    for (float b : kBoilers) {
        SCOPED_TRACE(b);
        EXPECT_EQ(SelectBoiler(b), b);
        EXPECT_EQ(SelectBoiler(previous + 1), b);
        EXPECT_EQ(SelectBoiler(b - 0.5f), b);
        previous = b;
    }
    EXPECT_EQ(SelectBoiler(2500001), 2500001);
    EXPECT_EQ(SelectBoiler(2520000), 2520000);
}

// A vessel is the first entry strictly above the volume; with an initial
// pressure above 1,5 bar the first strictly above that entry + 5 l.
TEST(EquipmentTables, StandardVessels) {
    float previous = 0;
    for (size_t i = 0; i < kVessels.size(); ++i) {
        const float v = kVessels[i];
        SCOPED_TRACE(v);
        EXPECT_EQ(ChooseVessel(previous, 0.5f), v);
        EXPECT_EQ(ChooseVessel(v - 0.5f, 1.5f), v); // 1,5 bar itself does not move on
        if (i + 1 < kVessels.size()) {
            float movedOn = 0;
            for (float w : kVessels)
                if (w > v + 5) {
                    movedOn = w;
                    break;
                }
            EXPECT_EQ(ChooseVessel(v - 0.5f, 1.75f), movedOn);
        }
        previous = v;
    }
}

// A chimney is the first entry strictly above the diameter.
TEST(EquipmentTables, StandardChimneys) {
    float previous = 0;
    for (float c : kChimneys) {
        SCOPED_TRACE(c);
        EXPECT_EQ(ChooseChimneyDiameter(previous), c);
        EXPECT_EQ(ChooseChimneyDiameter(c - 0.5f), c);
        previous = c;
    }
}

// The water's expansion: each row's own coefficient at its temperature,
// and the straight line half way to the next row.
TEST(EquipmentTables, WaterExpansion) {
    struct Row {
        float temperature, coefficient;
    };
    const std::vector<Row> rows = {{10, 0.0004f},  {20, 0.0018f}, {30, 0.0044f}, {40, 0.0079f},
                                   {50, 0.0121f},  {60, 0.0171f}, {70, 0.0228f}, {80, 0.0296f},
                                   {85, 0.0321f},  {90, 0.0359f}, {95, 0.0394f}, {100, 0.0435f},
                                   {110, 0.0515f}, {120, 0.0603f}};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].temperature);
        EXPECT_FLOAT_EQ(InterpolateCubXpans(rows[i].temperature), rows[i].coefficient);
        if (i + 1 < rows.size()) {
            const float mid = (rows[i].temperature + rows[i + 1].temperature) / 2;
            EXPECT_NEAR(InterpolateCubXpans(mid), (rows[i].coefficient + rows[i + 1].coefficient) / 2, 1e-7);
        }
    }
}

// The safety valve by the boiler output: each bound belongs to its own band.
TEST(EquipmentTables, SafetyValve) {
    struct Band {
        double upTo;
        const char *size;
    };
    const std::vector<Band> bands = {{45000, "1/2 inch"},      {90000, "3/4 inch "},    {175000, "1 inch "},
                                     {300000, "1 1/4 inch "},  {500000, "1 1/2 inch "}, {750000, "2 inch "},
                                     {1000000, "2 1/2 inch "}, {1500000, "3 inch "},    {2500000, "4 inch "}};
    double previous = 0;
    for (const Band &b : bands) {
        SCOPED_TRACE(b.upTo);
        EXPECT_EQ(ValveSizeText(b.upTo), b.size);
        EXPECT_EQ(ValveSizeText(previous + 1), b.size);
        previous = b.upTo;
    }
    EXPECT_EQ(ValveSizeText(2500001), "");
}

// The chimney coefficient: rows by the required output (a lower bound
// belongs to its row), columns by the height (a bound belongs to the
// column it closes).
TEST(EquipmentTables, ChimneyCoefficients) {
    const std::vector<float> rowFrom = {0, 60000, 100000, 190000, 250000, 400000, 550000};
    const std::vector<float> columnUpTo = {10, 12, 15, 20, 25, 30};
    const int table[7][7] = {
        {1300, 1200, 1100, 1100, 1100, 1100, 1100}, // below 60000
        {1400, 1300, 1250, 1200, 1100, 1100, 1100}, // 60000 to below 100000
        {1500, 1450, 1400, 1350, 1300, 1250, 1250}, // 100000 to below 190000
        {1550, 1500, 1450, 1400, 1400, 1350, 1300}, // 190000 to below 250000
        {1600, 1600, 1550, 1500, 1450, 1400, 1350}, // 250000 to below 400000
        {1750, 1700, 1650, 1600, 1550, 1500, 1450}, // 400000 to below 550000
        {1800, 1800, 1800, 1800, 1800, 1800, 1800}, // 550000 and above
    };
    for (size_t r = 0; r < rowFrom.size(); ++r) {
        const float lowest = rowFrom[r];
        const float highest = r + 1 < rowFrom.size() ? rowFrom[r + 1] - 1 : 5000000;
        for (size_t c = 0; c < 7; ++c) {
            const float top = c < columnUpTo.size() ? columnUpTo[c] : 60;
            const float bottom = c == 0 ? 2 : columnUpTo[c - 1] + 0.1f;
            SCOPED_TRACE(testing::Message() << "row " << r + 1 << ", column " << c + 1);
            for (float qr : {lowest, highest})
                for (float h : {bottom, top})
                    EXPECT_EQ(ChimneyCoefficient(qr, h), table[r][c]) << qr << " kcal/h, " << h << " m";
        }
    }
}

// The fuel tank by the required output: each bound belongs to its own band.
TEST(EquipmentTables, FuelTank) {
    struct Band {
        float upTo;
        const char *tank;
    };
    const std::vector<Band> bands = {{100000, "1,00 m x 2,00 m x 1,00 m"},
                                     {250000, "1,25 m x 2,50 m x 1,25 m"},
                                     {600000, "1,50 m x 3,00 m x 1,50 m"},
                                     {1000000, "2,50 m x 2,50 m x 1,25 m"}};
    float previous = 0;
    for (const Band &b : bands) {
        SCOPED_TRACE(b.upTo);
        EXPECT_EQ(FuelTankText(b.upTo), b.tank);
        EXPECT_EQ(FuelTankText(previous + 1), b.tank);
        previous = b.upTo;
    }
    EXPECT_EQ(FuelTankText(1000001), "3,00 m x 1,50 m x 3,00 m");
    EXPECT_EQ(FuelTankText(3000000), "3,00 m x 1,50 m x 3,00 m");
}

} // namespace
} // namespace tervan
