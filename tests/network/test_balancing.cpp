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
//   200 + 100 = 1020, the index circuit of the calculation; its head 1020.
//   paths without the loops' drop: level 1 = 520 − 300 = 220, level 2 = 620.
//   loops (G l/h, Δp_loop):  1 (150, 300)  2 (80, 150)  3 (500, 400)  4 (600, 380)
//   valve fully open (Kv 1,6) at G: (G / 1600)² bar:
//            89,6235          25,4929       995,8164      1.433,9756 mm
//   each loop's need, path + Δp_loop + valve open:
//            609,6235         395,4929      2.015,8164    2.433,9756
//   Loop 4 needs the most, though loop 3 has less excess at the calculation's
//   head (0 against 20): its valve at 600 l/h takes more.  Head 2.433,9756;
//   every Δp_av rises by 1.413,9756:
//   loop 1: Δp_av 2.213,9756, Δp_ex 1.913,9756 = 0,187699 bar, Kv = 0,3462;
//           through loop and valve at Δp_av, presetting 3 (Kv 0,4) gives
//           169,5 l/h (+13 %), presetting 2 (0,2) 94,3 (−37 %): 3
//   loop 2: Δp_ex 2.063,9756, Kv 0,1778; presetting 2 gives 89,2 l/h (+11 %),
//           presetting 1 (0,1) 45,8 (−43 %): 2
//   loop 3: Δp_ex 1.413,9756, Kv 1,3427; presetting 5 gives 570,0 l/h (−12 %),
//           presetting 4 (0,8) 355,4 (−29 %): 5
//   loop 4: Δp_ex 1.433,9756, exactly its valve fully open: 600 l/h.
//   No loop is starved.  (The sections carry no calculated pipe: the
//   network is not solved, and says so.)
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
    EXPECT_NEAR(r.headMm, 2433.975625, 1e-9);
    ASSERT_EQ(r.indexLoop, 3u);
    ASSERT_EQ(r.loops.size(), 4u);
    EXPECT_FALSE(r.solved);
    EXPECT_NE(r.solveNote.find("δεν επιλύεται"), std::string::npos) << r.solveNote;

    const struct {
        int level;
        double available, excess, kv;
        size_t presetting; // 0-based
        double openDrop;
        bool index;
    } want[] = {
        {1, 2213.975625, 1913.975625, 0.3462283887, 2, 89.6234765625, false},
        {1, 2213.975625, 2063.975625, 0.1778186553, 1, 25.4929, false},
        {2, 1813.975625, 1413.975625, 1.3427298995, 4, 995.81640625, false},
        {2, 1813.975625, 1433.975625, 1.6, 4, 1433.975625, true},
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
        EXPECT_NEAR(b.fullOpenDropMm, want[i].openDrop, 1e-9);
        EXPECT_EQ(b.index, want[i].index);
        // at the head every loop needs, none is short of pressure
        EXPECT_FALSE(b.starved);
        EXPECT_GE(b.excessMm, b.fullOpenDropMm - 1e-9);
    }
    EXPECT_NEAR(FlowThrough(1.6, r.loops[3].excessMm), 600, 1e-9);
}

// Two loops whose needs differ by less than the shown tenth of a millimetre:
// the first is the index loop, and neither is told short by the difference.
TEST(BalanceNetwork, ATieAtTheShownDigit) {
    BalancingInput in;
    in.pumpHeadMm = 1020;
    in.sections = TwoLevels();
    // loop 3's need: 620 + Δp + 995,81640625; loop 4's: 620 + 380 + 1.433,975625
    const double loop4Need = 620 + 380 + DropThrough(1.6, 600);
    const double drop3 = loop4Need - 620 - DropThrough(1.6, 500) + 0.04;
    in.loops = {{3, "3", "ΠΑΝΩ Α", 500, drop3}, {4, "4", "ΠΑΝΩ Β", 600, 380}};
    in.valve = TestValve();
    const BalancingResult r = BalanceNetwork(in);
    ASSERT_EQ(r.loops.size(), 2u);
    EXPECT_EQ(r.indexLoop, 0u);
    EXPECT_NEAR(r.headMm, loop4Need + 0.04, 1e-9);
    for (const LoopBalance &b : r.loops) {
        EXPECT_FALSE(b.starved) << b.loop.loopNo;
        EXPECT_EQ(b.missingMm, 0) << b.loop.loopNo;
    }
    // the same a hair the other way: loop 4 sets the head, and loop 3, its
    // need 0,04 mm short of loop 4's, is not told «λείπουν 0,0 mm»
    in.loops[0].dropMm = drop3 - 0.08;
    const BalancingResult s = BalanceNetwork(in);
    EXPECT_EQ(s.indexLoop, 0u); // equal at the shown digit: the first
    EXPECT_NEAR(s.headMm, loop4Need, 1e-9);
    for (const LoopBalance &b : s.loops)
        EXPECT_FALSE(b.starved) << b.loop.loopNo;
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
    // loop 4 needs the most (620 + 380 + its valve open) and is the index
    // loop, fully open
    EXPECT_EQ(r.indexLoop, 0u);
    const double added = DropThrough(1.6, 600) - 20;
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
    // five levels of one loop of 150 l/h, 1.000 mm each
    std::vector<FloorRecord> sections =
        tervan::test::EndFeedNetwork(std::vector<tervan::test::LevelData>(n, {3, 150, 1000}));
    for (int i = n - 1; i >= 1; --i)
        sections[static_cast<size_t>(n + (n - 1 - i))].LevelNo = static_cast<std::int16_t>(i + 1);
    for (FloorRecord &f : sections)
        if (f.LevelBody != 0)
            f.LoopList = std::to_string(f.LevelNo);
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
    // Solved as a whole, with a series that doubles its Kv a step: the
    // lowest level, with the most pressure, falls between two presettings
    // (−17 % at one, over +10 % at the next) and is told so; the others are
    // within ±10 % of their flow.
    ASSERT_TRUE(r.solved) << r.solveNote;
    EXPECT_EQ(r.loops[0].reach, LoopReach::Between);
    EXPECT_NE(OutsideLoopText(r.loops[0], in.valve, kGreekSeparators).find("καμία προρύθμιση της σειράς"),
              std::string::npos)
        << OutsideLoopText(r.loops[0], in.valve, kGreekSeparators);
    for (int l = 1; l < n; ++l)
        EXPECT_EQ(r.loops[l].reach, LoopReach::Within) << l;
    EXPECT_LT(r.loops[0].presetting, r.loops[n - 1].presetting);
}
