#include <gtest/gtest.h>

#include "foundation/powerunits.h"

using namespace tervan;

namespace {

TEST(PowerUnits, OneFactorBothWays) {
    EXPECT_NEAR(kKcalPerHourPerKw, 859.845, 0.0005);
    EXPECT_NEAR(KcalPerHourToWatts(1.0), 1.163, 1e-9); // the figure of the tables
    EXPECT_NEAR(KwToKcalPerHour(KcalPerHourToKw(12345.0)), 12345.0, 1e-9);
    EXPECT_NEAR(WattsToKcalPerHour(1000.0), kKcalPerHourPerKw, 1e-9);
}

TEST(PowerUnits, LoadsAsEachSettingShowsThem) {
    struct Case {
        double kcal;
        PowerUnits units;
        bool withUnit;
        const char *shown;
    };
    const Case cases[] = {
        {12345, PowerUnits::KcalPerHour, true, "12.345 kcal/h"},
        {12345, PowerUnits::Kw, true, "14,36 kW"},
        {12345, PowerUnits::Both, true, "12.345 kcal/h (14,36 kW)"},
        {12345, PowerUnits::Both, false, "12.345 (14,36)"},
        {0, PowerUnits::Kw, false, "0,00"},
        {859.845, PowerUnits::Kw, false, "1,00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShowLoad(c.kcal, c.units, kGreekSeparators, c.withUnit), c.shown) << c.kcal;
    EXPECT_EQ(ShowLoad(1234.5, PowerUnits::Kw, Separators{'.', ','}, true), "1.44 kW");
}

TEST(PowerUnits, StoredWordsReadBackAndStrangersReadAsNothing) {
    for (PowerUnits u : {PowerUnits::KcalPerHour, PowerUnits::Kw, PowerUnits::Both})
        EXPECT_EQ(PowerUnitsFromWord(PowerUnitsWord(u)), u);
    EXPECT_FALSE(PowerUnitsFromWord("KW"));
    EXPECT_FALSE(PowerUnitsFromWord(""));
    EXPECT_EQ(LoadUnitName(PowerUnits::Both), "kcal/h (kW)");
}

} // namespace
