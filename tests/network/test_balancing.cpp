// The loops' presettings and the pump head with the index loop's valve.
#include <gtest/gtest.h>

#include "network/balancing.h"
#include "network/exchange.h"
#include "network/networkcalc.h"
#include "networkbuilder.h"

using namespace tervan;

namespace {

ValveSeries TestValve() {
    return ValveSeries{"δοκιμής", "", 15, {{1, 0.1}, {2, 0.2}, {3, 0.4}, {4, 0.8}, {5, 1.6}}};
}

// Two levels on one riser:
//   1 ANT/1   supply to the first branch             100
//   2   1/2   level 1: pipe 20 + its loops' 300      320   sheets 1, 2
//   3   2/ANT return to the pump                     100
//   4   1/3   supply up to level 2                   200
//   5   3/4   level 2: pipe 20 + its loops' 400      420   sheets 3, 4
//   6   4/2   return down to node 2                  200
std::vector<BalancingSection> TwoLevels() {
    return {
        {"ANT/1  ", 100, false, 0, 0, {}},      {"  1/2  ", 320, true, 300, 1, {1, 2}},
        {"  2/ANT", 100, false, 0, 0, {}},      {"  1/3  ", 200, false, 0, 0, {}},
        {"  3/4  ", 420, true, 400, 2, {3, 4}}, {"  4/2  ", 200, false, 0, 0, {}},
    };
}

} // namespace

TEST(ValveFormula, KvAndTheBarInMillimetres) {
    EXPECT_DOUBLE_EQ(MmToBar(kMmWaterPerBar), 1.0);
    EXPECT_DOUBLE_EQ(MmToKPa(kMmWaterPerBar), 100.0);
    // 1 m³/h through 1 bar is Kv 1; a quarter of the drop needs twice the Kv
    EXPECT_DOUBLE_EQ(*NeededKv(1000, kMmWaterPerBar), 1.0);
    EXPECT_DOUBLE_EQ(*NeededKv(1000, kMmWaterPerBar / 4), 2.0);
    EXPECT_FALSE(NeededKv(1000, 0));
    EXPECT_FALSE(NeededKv(1000, -5));
    for (const double kv : {0.05, 0.73, 2.5})
        for (const double g : {40.0, 333.3, 1800.0}) {
            EXPECT_NEAR(FlowThrough(kv, DropThrough(kv, g)), g, 1e-9 * g) << kv << " " << g;
            EXPECT_NEAR(*NeededKv(g, DropThrough(kv, g)), kv, 1e-12) << kv << " " << g;
        }
    EXPECT_EQ(FlowThrough(1, 0), 0);
}

// Worked by hand (1 bar = 10.197,16 mm):
//   circuits: level 1 = 100 + 320 + 100 = 520; level 2 = 100 + 200 + 420 +
//   200 + 100 = 1020, the index circuit; head H = 1020.
//   Δp_av without valves: level 1 = 1020 − (520 − 300) = 800, level 2 = 400.
//   loops (G l/h, Δp_loop):  1 (150, 300)  2 (80, 150)  3 (500, 400)  4 (600, 380)
//   Δp_ex without valves:     500           650          0             20
//   loop 3 has the least: the index loop.  Its valve fully open (Kv 1,6) at
//   500 l/h takes (0,5 / 1,6)² = 0,09765625 bar = 995,8164 mm; head with it
//   2.015,8164 mm, and every Δp_av rises by 995,8164:
//   loop 1: Δp_av 1.795,8164, Δp_ex 1.495,8164 = 0,146690 bar, Kv = 0,15 /
//           √0,146690 = 0,3916 → presetting 3 (Kv 0,4): 0,4 · 0,38300 =
//           0,15320 m³/h = 153,2 l/h (presetting 2 gives 76,6: too little)
//   loop 2: Δp_ex 1.645,8164 = 0,161399 bar, Kv = 0,08 / 0,40175 = 0,1991 →
//           presetting 2 (Kv 0,2): 80,35 l/h
//   loop 3: Δp_ex 995,8164, fully open: exactly 500 l/h
//   loop 4: Δp_ex 1.015,8164, but fully open at 600 l/h the valve takes
//           (0,6 / 1,6)² bar = 1.433,9756 mm: 418,1592 mm (4,10 kPa) missing.
TEST(BalanceNetwork, TwoLevelsWorkedByHand) {
    BalancingInput in;
    in.pumpHeadMm = 1020;
    in.sections = TwoLevels();
    in.loops = {{1, "1", "ΚΑΤΩ Α", 150, 300},
                {2, "2", "ΚΑΤΩ Β", 80, 150},
                {3, "3", "ΠΑΝΩ Α", 500, 400},
                {4, "4", "ΠΑΝΩ Β", 600, 380}};
    in.valve = TestValve();
    const BalancingResult r = BalanceNetwork(in);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_DOUBLE_EQ(r.partHeadMm, 1020);
    EXPECT_NEAR(r.headMm, 2015.81640625, 1e-9);
    ASSERT_EQ(r.indexLoop, 2u);
    ASSERT_EQ(r.loops.size(), 4u);

    const struct {
        int level;
        double available, excess, kv;
        size_t presetting; // 0-based
        double flow;
        bool index, starved;
        double missing;
    } want[] = {
        {1, 1795.81640625, 1495.81640625, 0.391644227, 2, 153.2002664, false, false, 0},
        {1, 1795.81640625, 1645.81640625, 0.199131016, 1, 80.3491103, false, false, 0},
        {2, 1395.81640625, 995.81640625, 1.6, 4, 500.0, true, false, 0},
        {2, 1395.81640625, 1015.81640625, 1.901004986, 4, 504.9960454, false, true, 418.15921875},
    };
    for (size_t i = 0; i < 4; ++i) {
        const LoopBalance &b = r.loops[i];
        SCOPED_TRACE("loop " + b.loop.loopNo);
        EXPECT_EQ(b.level, want[i].level);
        EXPECT_NEAR(b.availableMm, want[i].available, 1e-9);
        EXPECT_NEAR(b.excessMm, want[i].excess, 1e-9);
        ASSERT_TRUE(b.kv);
        EXPECT_NEAR(*b.kv, want[i].kv, 1e-8);
        EXPECT_EQ(b.presetting, want[i].presetting);
        EXPECT_NEAR(b.flowLh, want[i].flow, 1e-6);
        EXPECT_EQ(b.index, want[i].index);
        EXPECT_EQ(b.starved, want[i].starved);
        EXPECT_NEAR(b.missingMm, want[i].missing, 1e-6);
        // never starved by the presetting chosen, and the one below starves
        if (!b.starved) {
            EXPECT_GE(b.flowLh, b.loop.flowLh * (1 - 1e-12));
        }
        if (!b.index && b.presetting > 0) {
            EXPECT_LT(FlowThrough(in.valve.presettings[b.presetting - 1].kv, b.excessMm), b.loop.flowLh);
        }
    }
    EXPECT_NEAR(r.loops[2].fullOpenDropMm, 995.81640625, 1e-9);
    EXPECT_EQ(StarvedLoopText(r.loops[3], kGreekSeparators),
              "Ο βρόχος 4 («ΠΑΝΩ Β») του επιπέδου 2 δεν παίρνει την παροχή του: με τη βαλβίδα πλήρως ανοικτή "
              "χρειάζεται 1.434,0 mm Υ.Σ. και έχει 1.015,8 mm Υ.Σ.· λείπουν 418,2 mm Υ.Σ. (4,10 kPa).");
}

// The loops' order and the sections' order do not change a figure; a loop
// on no level is named and left out.
TEST(BalanceNetwork, OrderDoesNotMatterAndAStrayLoopIsNamed) {
    BalancingInput in;
    in.pumpHeadMm = 1020;
    in.sections = TwoLevels();
    in.loops = {{4, "4", "ΠΑΝΩ Β", 600, 380}, {9, "9α", "ΑΠΟΘΗΚΗ", 100, 50}, {1, "1", "ΚΑΤΩ Α", 150, 300}};
    in.valve = TestValve();
    const BalancingResult r = BalanceNetwork(in);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_NE(r.messages[0].find("9α («ΑΠΟΘΗΚΗ»)"), std::string::npos) << r.messages[0];
    ASSERT_EQ(r.loops.size(), 2u);
    // loop 4 now has the least excess (20) and is the index loop, fully open
    EXPECT_EQ(r.indexLoop, 0u);
    const double added = DropThrough(1.6, 600);
    EXPECT_NEAR(r.headMm, 1020 + added, 1e-9);
    EXPECT_NEAR(r.loops[0].excessMm, 20 + added, 1e-9);
    EXPECT_FALSE(r.loops[0].starved);
    EXPECT_NEAR(r.loops[1].availableMm, 800 + added, 1e-9);
}

// One heated level: the network is the one merged section "ANT/ANT", which
// keeps only part of the drops; its loops are the index circuit's and have
// the loops' drop the calculation sized them with, whatever the head.
TEST(BalanceNetwork, OneLevelMergedSection) {
    FloorRecord merged;
    merged.SectionName = "ANT/ANT";
    merged.PressureDrop = 212.5f;
    merged.LevelBody = 1;
    merged.LevelNo = 1;
    merged.MaxLoopDrop = 350.9f;
    merged.LoopList = "2,5";
    const std::vector<BalancingSection> sections = BalancingSectionsOf({merged});
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].sheets, (std::vector<int>{2, 5}));

    BalancingInput in;
    in.pumpHeadMm = 1833.5;
    in.sections = sections;
    in.loops = {{2, "1", "Α", 300, 350.9f}, {5, "2", "Β", 120, 100}};
    in.valve = TestValve();
    const BalancingResult r = BalanceNetwork(in);
    ASSERT_EQ(r.loops.size(), 2u);
    EXPECT_EQ(r.indexLoop, 0u);
    const double added = DropThrough(1.6, 300);
    EXPECT_NEAR(r.loops[0].availableMm, static_cast<double>(350.9f) + added, 1e-9);
    EXPECT_NEAR(r.loops[0].flowLh, 300, 1e-9);
    EXPECT_NEAR(r.loops[1].excessMm, static_cast<double>(350.9f) - 100 + added, 1e-9);
    EXPECT_NEAR(r.headMm, 1833.5 + added, 1e-9);
}

// The sections as the final section file holds them after a calculation:
// only the level sections carry loops, with their list of sheets.
TEST(BalanceNetwork, SectionsOfTheFinalSectionFile) {
    std::vector<FloorRecord> file(3);
    file[0].SectionName = "ANT/1  ";
    file[0].PressureDrop = 81.25f;
    file[0].MaxLoopDrop = 999; // no level section: not taken
    file[0].LoopList = "7";
    file[1].SectionName = "  1/2  ";
    file[1].PressureDrop = 412.5f;
    file[1].LevelBody = 1;
    file[1].LevelNo = 3;
    file[1].MaxLoopDrop = 377.75f;
    file[1].LoopList = "1,12,4";
    file[2].SectionName = "  2/ANT";
    file[2].PressureDrop = 60;
    const std::vector<BalancingSection> s = BalancingSectionsOf(file);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_FALSE(s[0].carriesLoops);
    EXPECT_EQ(s[0].loopsDrop, 0);
    EXPECT_TRUE(s[0].sheets.empty());
    EXPECT_EQ(s[0].drop, 81.25);
    EXPECT_TRUE(s[1].carriesLoops);
    EXPECT_EQ(s[1].level, 3);
    EXPECT_EQ(s[1].loopsDrop, 377.75);
    EXPECT_EQ(s[1].sheets, (std::vector<int>{1, 12, 4}));
    EXPECT_EQ(s[2].name, "  2/ANT");
}

// Through a real calculation of five equal levels fed from below: the
// top level's circuit is the index circuit and its loop gets exactly the
// loops' drop the sizing took (plus its valve fully open); the lower a level,
// the more pressure it has, and the more its valve is closed.  Level 1's
// figure is the head less its three sections: supply, its own pipe and the
// last return section.
TEST(BalanceNetwork, ARealCalculationOfFiveLevels) {
    const int n = 5;
    std::vector<FloorRecord> sections = tervan::test::EndFeedBuilding(n);
    BuildSettings settings;
    settings.pipeMaterial = "STEEL";
    settings.meanWaterTemp = 75;
    settings.meanVelocity = 0.7f;
    settings.pipeLibraryNumber = 3;
    settings.levelCount = n;
    const NetworkRun run =
        RunNetwork(sections, tervan::test::SteelLibrary(), settings, kGreekSeparators, false);
    ASSERT_EQ(run.end, CalcEnd::Calculated);
    for (size_t i = 0; i < sections.size(); ++i)
        SetSectionResults(sections[i], run.records[i], 3, "STEEL");

    BalancingInput in;
    in.pumpHeadMm = run.results.pumpHead;
    in.sections = BalancingSectionsOf(sections);
    for (int l = 1; l <= n; ++l)
        in.loops.push_back({l, std::to_string(l), "ΔΙΑΜ. " + std::to_string(l), 150, 1000});
    in.valve = TestValve();
    const BalancingResult r = BalanceNetwork(in);
    ASSERT_TRUE(r.messages.empty());
    ASSERT_EQ(r.loops.size(), static_cast<size_t>(n));
    ASSERT_EQ(r.indexLoop, static_cast<size_t>(n - 1));
    const double added = DropThrough(1.6, 150);
    EXPECT_NEAR(r.loops[n - 1].availableMm, 1000 + added, 1e-9);
    EXPECT_NEAR(r.headMm, run.results.pumpHead + added, 1e-9);

    const auto drop = [&](size_t row) { return static_cast<double>(run.records[row].SectionDrop); };
    const size_t body1 = sections.size() - static_cast<size_t>(n - 1); // the first body below the top
    const size_t lastReturn = body1 - 1;
    ASSERT_EQ(sections[lastReturn].SectionName.substr(4), "ANT");
    EXPECT_NEAR(r.loops[0].availableMm,
                run.results.pumpHead - (drop(0) + drop(body1) - 1000 + drop(lastReturn)) + added, 1e-3);
    for (int l = 1; l < n; ++l) {
        EXPECT_GT(r.loops[l - 1].availableMm, r.loops[l].availableMm) << l;
        EXPECT_LE(r.loops[l - 1].presetting, r.loops[l].presetting) << l;
        EXPECT_FALSE(r.loops[l - 1].starved) << l;
    }
    EXPECT_LT(r.loops[0].presetting, r.loops[n - 1].presetting);
}
