// The heat pump's sizing: the bivalent point against closed-form cases, the
// buffer and the flows, the expansion vessel against the boiler room's own
// sizing, and the messages for inputs no heat pump has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "boilerroom/equipment.h"
#include "boilerroom/heatpumpsizing.h"
#include "foundation/powerunits.h"

namespace tervan {
namespace {

// A building of 10 kW at -10 °C with the heating limit at 15 °C: its load
// line is 6 - 0,4·t kW.
HeatPumpSizingInputs Building(HeatPumpRating a, HeatPumpRating b) {
    HeatPumpSizingInputs in;
    in.designLoadKcalPerHour = KwToKcalPerHour(10);
    in.designOutdoorTemp = -10;
    in.heatingLimit = 15;
    in.supplyTemp = 50;
    in.ratings = {a, b};
    in.heatPumpDeltaT = 5;
    in.loopsDeltaT = 10;
    return in;
}

bool Contains(const std::vector<std::string> &lines, const std::string &part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string &l) { return l.find(part) != std::string::npos; });
}

TEST(HeatPumpSizing, BivalentPointAgainstClosedForm) {
    struct Case {
        const char *name;
        HeatPumpRating a, b;
        BivalentCase expected;
        bool parallel;
        double pointTemp; // NaN: no point inside the range
        double backupKw;
        double outsideTemp; // NaN: no meeting below the design temperature
    };
    const double none = std::nan("");
    const Case cases[] = {
        // 7,75 + 0,25·t meets 6 - 0,4·t at t = -1,75/0,65; at -10 °C it gives 5,25 of 10 kW
        {"meets inside", {-7, 6}, {7, 9.5}, BivalentCase::Bivalent, false, -1.75 / 0.65, 4.75, none},
        // the points in either order give the same line
        {"points swapped", {7, 9.5}, {-7, 6}, BivalentCase::Bivalent, false, -1.75 / 0.65, 4.75, none},
        // 14 + 2/7·t: 11,43 kW at -10 °C; the lines meet at -35/3 °C, below the range
        {"covers at design", {-7, 12}, {7, 16}, BivalentCase::CoversEverywhere, false, none, 0, -35.0 / 3},
        // exactly the design load at the design temperature
        {"meets at design", {-10, 10}, {10, 20}, BivalentCase::CoversEverywhere, false, none, 0, none},
        // 3,5 - 5/14·t: under the load at both ends of the range
        {"never covers",
         {-7, 6},
         {7, 1},
         BivalentCase::NeverCovers,
         false,
         none,
         10 - (3.5 + 50.0 / 14),
         none},
        // 5 - 0,4·t: one kW under the load everywhere
        {"parallel below", {-7, 7.8}, {7, 2.2}, BivalentCase::NeverCovers, true, none, 1, none},
        // 7 - 0,4·t: one kW over the load everywhere
        {"parallel above", {-7, 9.8}, {7, 4.2}, BivalentCase::CoversEverywhere, true, none, 0, none},
        // 7 - 5/7·t covers at -10 °C but falls under the load above 1/(5/7 - 0,4) °C
        {"capacity falling",
         {-7, 12},
         {7, 2},
         BivalentCase::CoversBelowOnly,
         false,
         1 / (5.0 / 7 - 0.4),
         0,
         none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HeatPumpSizing s = SizeHeatPump(Building(c.a, c.b));
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(s.bivalentCase, c.expected);
        EXPECT_EQ(s.parallel, c.parallel);
        EXPECT_EQ(s.coversDesignLoad, c.backupKw == 0);
        EXPECT_NEAR(s.backupKw, c.backupKw, 1e-9);
        EXPECT_NEAR(s.capacityAtDesignKw + s.backupKw, c.backupKw == 0 ? s.capacity.at(-10) : 10.0, 1e-9);
        EXPECT_EQ(s.bivalent.has_value(), !std::isnan(c.pointTemp));
        if (s.bivalent && !std::isnan(c.pointTemp)) {
            EXPECT_NEAR(s.bivalent->outdoorTemp, c.pointTemp, 1e-9);
            EXPECT_NEAR(s.bivalent->powerKw, 6 - 0.4 * c.pointTemp, 1e-9);
            EXPECT_NEAR(s.CapacityAt(c.pointTemp), s.bivalent->powerKw, 1e-9);
        }
        EXPECT_EQ(s.meetingOutside.has_value(), !std::isnan(c.outsideTemp));
        if (s.meetingOutside && !std::isnan(c.outsideTemp)) {
            EXPECT_NEAR(*s.meetingOutside, c.outsideTemp, 1e-9);
        }
    }
}

TEST(HeatPumpSizing, LinesFollowTheBuildingAndTheDatasheet) {
    const HeatPumpSizing s = SizeHeatPump(Building({-7, 6}, {7, 9.5}));
    ASSERT_TRUE(s.ok());
    // the load line: the design load at -10 °C, nothing at and above 15 °C
    EXPECT_NEAR(s.LoadAt(-10), 10, 1e-12);
    EXPECT_NEAR(s.LoadAt(2.5), 5, 1e-12);
    EXPECT_EQ(s.LoadAt(15), 0);
    EXPECT_EQ(s.LoadAt(20), 0);
    // the capacity line through both datasheet points, drawn on beyond them
    EXPECT_NEAR(s.CapacityAt(-7), 6, 1e-12);
    EXPECT_NEAR(s.CapacityAt(7), 9.5, 1e-12);
    EXPECT_NEAR(s.CapacityAt(-20), 2.75, 1e-12);
    // a heat pump gives no negative power
    EXPECT_EQ(s.CapacityAt(-40), 0);
}

TEST(HeatPumpSizing, BufferFlowsAndSeparator) {
    HeatPumpSizingInputs in = Building({-7, 8}, {7, 12.5});
    HeatPumpSizing s = SizeHeatPump(in);
    ASSERT_TRUE(s.ok());
    // 20 l per kW of the larger datasheet capacity
    EXPECT_DOUBLE_EQ(s.nominalCapacityKw, 12.5);
    EXPECT_DOUBLE_EQ(s.bufferLitres, 250);
    // 12,5 kW at 5 K: 12,5 kJ/s · 3600 s/h / (4,1868 kJ/(kg·K) · 5 K) / 1000 kg/m³
    EXPECT_NEAR(s.heatPumpFlow, 12.5 * 3600 / (4.1868 * 5) / 1000, 1e-12);
    EXPECT_NEAR(s.loopsFlow, 10 * 3600 / (4.1868 * 10) / 1000, 1e-12);
    EXPECT_TRUE(s.separatorNeeded);
    const std::vector<std::string> lines = HeatPumpSizingLines(s, PowerUnits::Kw, kGreekSeparators);
    EXPECT_TRUE(Contains(lines, "Δοχείο αδρανείας: 250 l (κανόνας εμπειρίας: 20 l ανά kW"));
    EXPECT_TRUE(Contains(lines, "VDI 4645 (έκδοση 2018-03)"));
    EXPECT_TRUE(Contains(lines, "υδραυλικός διαχωριστής"));
    EXPECT_TRUE(Contains(lines, "Παροχή αντλίας θερμότητας: 2,15 m³/h"));

    in.loopsDeltaT = 5;
    s = SizeHeatPump(in);
    EXPECT_FALSE(s.separatorNeeded);
    EXPECT_FALSE(Contains(HeatPumpSizingLines(s, PowerUnits::Kw, kGreekSeparators), "διαχωριστής"));
}

TEST(HeatPumpSizing, ExpansionVesselIsTheBoilerRoomsAtTheNewMeanTemperature) {
    // a study with 300 l in the loops and 50,5 l in the pipes, three levels,
    // the boiler in the basement
    StudyWater water;
    water.loops = 300;
    water.pipes = 50.5f;
    const double load = KwToKcalPerHour(10);
    HeatPumpSizingInputs in = Building({-7, 8}, {7, 12.5}); // buffer 250 l
    in.supplyTemp = 50;
    in.loopsDeltaT = 10; // mean 45 °C
    in.levelCount = 3;
    in.boilerLevel = -1;
    in.installationWater = BoilerRoomWater(water, load);
    ASSERT_TRUE(in.installationWater);
    const HeatPumpSizing s = SizeHeatPump(in);
    ASSERT_TRUE(s.ok() && s.vessel);
    EXPECT_DOUBLE_EQ(s.meanWaterTemp, 45);
    EXPECT_FLOAT_EQ(*s.vesselWater, *in.installationWater + 250);

    // The boiler room's own sizing of the same water (the buffer counted in
    // the loops) at 45 °C gives the same figures.
    BoilerRoomInputs boiler;
    boiler.LoadText = FormatPattern(load, 2, true, kGreekSeparators);
    boiler.MeanWaterTemp = 45;
    boiler.LevelCount = 3;
    boiler.BoilerLevel = -1;
    StudyWater withBuffer = water;
    withBuffer.loops += 250;
    const EquipmentResult e = SizeEquipment(boiler, withBuffer);
    ASSERT_TRUE(e.complete);
    EXPECT_FLOAT_EQ(s.vessel->expansion, *e.ExpansionVolume);
    EXPECT_EQ(ShowFigure(s.vessel->coefficient, 5, kGreekSeparators), e.values[7]);
    EXPECT_EQ(ShowFigure(s.vessel->totalVolume, 1, kGreekSeparators), e.values[10]);
    ASSERT_TRUE(s.vessel->vessel);
    EXPECT_EQ(FormatPattern(*s.vessel->vessel, 0, true, kGreekSeparators), e.values[11]);
    EXPECT_EQ(ShowFigure(*s.vessel->workingPressure, 2, kGreekSeparators), e.values[12]);
    // at 45 °C the water expands by the mean of the 40 and 50 °C rows
    EXPECT_FLOAT_EQ(s.vessel->coefficient, 0.01f);
    // by hand: 300 + 50,5 + 42,2 (the 20.000 kcal/h boiler's) + 250 l; the
    // static height 14 m, 1,4 bar to 2,1 bar
    EXPECT_NEAR(*s.vesselWater, 642.7, 1e-3);
    EXPECT_NEAR(s.vessel->totalVolume, 642.7 * 0.01 / (0.7 / 3.1), 1e-3);
    EXPECT_EQ(*s.vessel->vessel, 35);

    // The same water at the boiler's 80 °C needs a larger vessel.
    const ExpansionVesselSizing hot = SizeExpansionVessel(*s.vesselWater, 80, 3, -1);
    EXPECT_LT(s.vessel->totalVolume, hot.totalVolume);

    // Against the study's own vessel (its water alone at the old mean
    // temperature): at 80 °C the study's 80 l vessel takes the new 28,5 l;
    // at 45 °C its 18 l vessel would not.
    struct Previous {
        float temp;
        std::int32_t vessel;
        bool suffices;
        const char *line;
    } const previous[] = {
        {80, 80, true, "Το δοχείο διαστολής της μελέτης (80 l, για 80,0 °C) επαρκεί."},
        {45, 18, false, "Το δοχείο διαστολής της μελέτης (18 l, για 45,0 °C) δεν επαρκεί."}};
    for (const Previous &p : previous) {
        SCOPED_TRACE(p.temp);
        in.previousMeanWaterTemp = p.temp;
        const HeatPumpSizing c = SizeHeatPump(in);
        ASSERT_TRUE(c.previousVessel && c.previousVessel->vessel && c.previousVesselSuffices);
        boiler.MeanWaterTemp = p.temp;
        EXPECT_EQ(FormatPattern(*c.previousVessel->vessel, 0, true, kGreekSeparators),
                  SizeEquipment(boiler, water).values[11]);
        EXPECT_EQ(*c.previousVessel->vessel, p.vessel);
        EXPECT_EQ(*c.previousVesselSuffices, p.suffices);
        EXPECT_TRUE(Contains(HeatPumpSizingLines(c, PowerUnits::Kw, kGreekSeparators), p.line));
    }
    in.previousMeanWaterTemp.reset();

    // Without the pipes' water the vessel is not checked, and the text says so.
    in.installationWater.reset();
    const HeatPumpSizing none = SizeHeatPump(in);
    EXPECT_FALSE(none.vessel);
    EXPECT_TRUE(Contains(HeatPumpSizingLines(none, PowerUnits::Kw, kGreekSeparators), "δεν ελέγχεται"));
}

TEST(HeatPumpSizing, InputsNoHeatPumpHasAreNamed) {
    struct Case {
        const char *name;
        void (*spoil)(HeatPumpSizingInputs &);
        const char *message;
    };
    const Case cases[] = {
        {"same temperature", [](HeatPumpSizingInputs &in) { in.ratings[1].outdoorTemp = -7; },
         "Τα δύο σημεία της αντλίας θερμότητας έχουν την ίδια εξωτερική θερμοκρασία (-7 °C)"},
        {"zero capacity", [](HeatPumpSizingInputs &in) { in.ratings[0].capacityKw = 0; },
         "Η ισχύς της αντλίας θερμότητας στους -7 °C πρέπει να είναι θετική."},
        {"negative capacity", [](HeatPumpSizingInputs &in) { in.ratings[1].capacityKw = -2; },
         "Η ισχύς της αντλίας θερμότητας στους 7 °C πρέπει να είναι θετική."},
        {"design at the limit", [](HeatPumpSizingInputs &in) { in.designOutdoorTemp = 15; },
         "Η εξωτερική θερμοκρασία σχεδιασμού (15 °C) πρέπει να είναι χαμηλότερη από το όριο θέρμανσης (15 "
         "°C)."},
        {"design above the limit",
         [](HeatPumpSizingInputs &in) {
             in.designOutdoorTemp = 2.5;
             in.heatingLimit = -1.5;
         },
         "(2,5 °C) πρέπει να είναι χαμηλότερη από το όριο θέρμανσης (-1,5 °C)."},
        {"no load", [](HeatPumpSizingInputs &in) { in.designLoadKcalPerHour = 0; },
         "Το φορτίο του κτιρίου πρέπει να είναι θετικό"},
        {"no heat pump drop", [](HeatPumpSizingInputs &in) { in.heatPumpDeltaT = 0; },
         "Η διαφορά θερμοκρασίας της αντλίας θερμότητας πρέπει να είναι θετική."},
        {"drop above supply", [](HeatPumpSizingInputs &in) { in.loopsDeltaT = 50; },
         "Η θερμοκρασία προσαγωγής (50 °C) πρέπει να είναι μεγαλύτερη"},
        {"not a number", [](HeatPumpSizingInputs &in) { in.ratings[0].capacityKw = std::nan(""); },
         "πρέπει να είναι θετική"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HeatPumpSizingInputs in = Building({-7, 6}, {7, 9.5});
        c.spoil(in);
        const HeatPumpSizing s = SizeHeatPump(in);
        ASSERT_EQ(s.errors.size(), 1u);
        EXPECT_NE(s.errors[0].find(c.message), std::string::npos) << s.errors[0];
        EXPECT_FALSE(s.bivalent);
        EXPECT_EQ(HeatPumpSizingLines(s, PowerUnits::Kw, kGreekSeparators), s.errors);
    }

    // every fault at once is named, figures with the user's separators
    HeatPumpSizingInputs in = Building({-7.5, 0}, {-7.5, 9.5});
    in.designOutdoorTemp = 20;
    in.separators = kEnglishSeparators;
    const HeatPumpSizing s = SizeHeatPump(in);
    EXPECT_EQ(s.errors.size(), 3u);
    EXPECT_TRUE(Contains(s.errors, "(-7.5 °C)"));
    EXPECT_TRUE(Contains(s.errors, "(20 °C)"));
}

TEST(HeatPumpSizing, LinesInTheUsersUnit) {
    const HeatPumpSizing s = SizeHeatPump(Building({-7, 6}, {7, 9.5}));
    const std::vector<std::string> kw = HeatPumpSizingLines(s, PowerUnits::Kw, kGreekSeparators);
    EXPECT_TRUE(Contains(kw, "Φορτίο κτιρίου στους -10,0 °C: 10,00 kW"));
    EXPECT_TRUE(Contains(kw, "Σημείο δισθενούς λειτουργίας: -2,7 °C, 7,08 kW."));
    EXPECT_TRUE(Contains(kw, "στους -10,0 °C: 4,75 kW."));
    // -10 °C lies below the datasheet's -7 °C: the capacity there is drawn on
    EXPECT_TRUE(s.designExtrapolated);
    EXPECT_TRUE(Contains(kw, "Ισχύς αντλίας θερμότητας στους -10,0 °C: 5,25 kW (από προέκταση"));
    const HeatPumpSizing within = SizeHeatPump(Building({-15, 4}, {7, 9.5}));
    EXPECT_FALSE(within.designExtrapolated);
    EXPECT_FALSE(Contains(HeatPumpSizingLines(within, PowerUnits::Kw, kGreekSeparators), "προέκταση"));
    const std::vector<std::string> kcal = HeatPumpSizingLines(s, PowerUnits::KcalPerHour, kEnglishSeparators);
    EXPECT_TRUE(Contains(kcal, "Φορτίο κτιρίου στους -10.0 °C: 8,598 kcal/h"));
    EXPECT_TRUE(Contains(kcal, "Σημείο δισθενούς λειτουργίας: -2.7 °C, 6,085 kcal/h."));
}

} // namespace
} // namespace tervan
