// The solve of the whole network against cases worked by hand and against
// the calculation's own figures at its design flows.
#include <gtest/gtest.h>

#include <cmath>

#include "network/exchange.h"
#include "network/networkcalc.h"
#include "network/networksolve.h"
#include "network/sizing.h"
#include "networkbuilder.h"

using namespace tervan;

namespace {

// A section without a calculated pipe: all its loss goes with Q².
BalancingSection Quadratic(const char *name, double flowLh, double dropMm, bool loops = false,
                           double loopsDrop = 0, std::vector<int> sheets = {}) {
    BalancingSection s;
    s.name = name;
    s.drop = dropMm;
    s.carriesLoops = loops;
    s.loopsDrop = loopsDrop;
    s.sheets = std::move(sheets);
    s.flowLh = flowLh;
    return s;
}

// A calculated end-feed building of `levels`, one loop a level (sheet =
// level), the loops' flow and drop as each level's.
struct Calculated {
    std::vector<FloorRecord> sections;
    NetworkRun run;
};
Calculated CalculatedBuilding(const std::vector<test::LevelData> &levels, float temperature = 80) {
    Calculated c;
    const int n = static_cast<int>(levels.size());
    c.sections = test::EndFeedNetwork(levels);
    for (int i = n - 1; i >= 1; --i)
        c.sections[static_cast<size_t>(n + (n - 1 - i))].LevelNo = static_cast<std::int16_t>(i + 1);
    for (FloorRecord &f : c.sections)
        if (f.LevelBody != 0)
            f.LoopList = std::to_string(f.LevelNo);
    BuildSettings settings;
    settings.pipeMaterial = "STEEL";
    settings.meanWaterTemp = temperature;
    settings.meanVelocity = 0.7f;
    settings.pipeLibraryNumber = 3;
    settings.levelCount = n;
    c.run = RunNetwork(c.sections, test::SteelLibrary(), settings, kGreekSeparators, false);
    EXPECT_EQ(c.run.end, CalcEnd::Calculated);
    for (size_t i = 0; i < c.sections.size(); ++i)
        SetSectionResults(c.sections[i], c.run.records[i], 3, "STEEL");
    return c;
}

} // namespace

// One section and one loop: H = (k_s + k_l + k_v) Q², worked by hand.
//   section 100 mm at 500 l/h, loop 400 mm at 500 l/h, valve Kv 1,0:
//   k = (100 + 400) / 500² + 10.197,16 / 1000² = 0,002 + 0,01019716
//   at H = 3.000 mm: Q = √(3.000 / 0,01219716) = 495,942... l/h
TEST(SolveNetwork, OneLoopWorkedByHand) {
    const std::vector<BalancingSection> sections = {Quadratic("ANT/ANT", 500, 500, true, 400, {7})};
    const NetworkSolution s = SolveNetwork(sections, {{7, 500, 400, 1.0}}, SolvePump{3000, {}});
    ASSERT_TRUE(s.solved) << s.why;
    const double want = std::sqrt(3000 / (0.002 + 0.01019716));
    EXPECT_NEAR(s.loopFlowLh[0], want, 1e-6);
    EXPECT_NEAR(s.pumpFlowLh, want, 1e-6);
    EXPECT_NEAR(s.loopHeadMm[0], (400.0 / 250000 + 0.01019716) * want * want, 1e-6);
}

// Two loops in parallel behind a shared supply and return:
//   ANT/1 and 2/ANT 50 mm each at 300 l/h, level section 1/2 with loops
//   A (100 l/h, 200 mm, Kv 0,2) and B (200 l/h, 300 mm, no valve).
//   With Δ the drop across the loops: Q_A = √(Δ / k_A), Q_B = √(Δ / k_B),
//   H = 2 · 50 (Q / 300)² + Δ with Q = Q_A + Q_B; solved by bisection on Δ.
TEST(SolveNetwork, ParallelLoopsAgainstABisection) {
    const std::vector<BalancingSection> sections = {
        Quadratic("ANT/1  ", 300, 50),
        Quadratic("  1/2  ", 300, 300, true, 300, {1, 2}),
        Quadratic("  2/ANT", 300, 50),
    };
    const double kA = 200.0 / (100 * 100) + 10197.16 / (1000.0 * 1000 * 0.2 * 0.2);
    const double kB = 300.0 / (200 * 200);
    const double head = 1500;
    double lo = 0, hi = head;
    for (int i = 0; i < 200; ++i) {
        const double d = (lo + hi) / 2;
        const double q = std::sqrt(d / kA) + std::sqrt(d / kB);
        (100 * (q / 300) * (q / 300) + d > head ? hi : lo) = d;
    }
    const NetworkSolution s =
        SolveNetwork(sections, {{1, 100, 200, 0.2}, {2, 200, 300, std::nullopt}}, SolvePump{head, {}});
    ASSERT_TRUE(s.solved) << s.why;
    // (the level section's pipe, of no loss beyond its loops, keeps a
    // millionth of its drop so that its node is not left floating)
    EXPECT_NEAR(s.loopFlowLh[0], std::sqrt(lo / kA), 1e-6 * std::sqrt(lo / kA));
    EXPECT_NEAR(s.loopFlowLh[1], std::sqrt(lo / kB), 1e-6 * std::sqrt(lo / kB));
    EXPECT_NEAR(s.sectionFlowLh[0], s.loopFlowLh[0] + s.loopFlowLh[1], 1e-6);
}

// On a pump's curve: the operating point where the curve meets the
// network's H = k Q², found by bisection on the curve itself.
TEST(SolveNetwork, OnAPumpCurve) {
    PumpSpeed speed{"2", {{0.0, 5.0, {}}, {1.0, 4.6, {}}, {2.0, 3.8, {}}, {3.0, 2.5, {}}, {4.0, 0.8, {}}}};
    auto curve = PumpCurve::Of("δοκιμής", speed);
    ASSERT_TRUE(std::holds_alternative<PumpCurve>(curve)) << std::get<std::string>(curve);
    const std::vector<BalancingSection> sections = {Quadratic("ANT/ANT", 1000, 1000, true, 800, {1})};
    SolvePump pump;
    pump.curve = std::get<PumpCurve>(curve);
    const NetworkSolution s = SolveNetwork(sections, {{1, 1000, 800, std::nullopt}}, pump);
    ASSERT_TRUE(s.solved) << s.why;
    // the network: 1.000 mm at 1 m³/h
    double lo = 0, hi = 4;
    for (int i = 0; i < 200; ++i) {
        const double q = (lo + hi) / 2;
        (pump.curve->headAt(q) > q * q ? lo : hi) = q;
    }
    EXPECT_NEAR(s.pumpFlowLh, lo * 1000, 1e-3);
    EXPECT_NEAR(s.pumpHeadMm, lo * lo * 1000, 1e-3);
    EXPECT_FALSE(s.pumpBeyondCurve);
}

// The calculated network at its design flows is a fixed point: with every
// loop's valve at exactly the Kv its excess needs, at the head every loop
// needs, every loop gets its design flow and every section its own.  Each
// section's loss in the solve is the calculation's drop at its flow.
TEST(SolveNetwork, TheCalculatedNetworkAtItsDesignFlows) {
    const std::vector<test::LevelData> levels = {{3, 420, 900},    {3, 380, 1200}, {3.2f, 560, 700},
                                                 {2.8f, 510, 800}, {3, 450, 1350}, {3, 550, 950}};
    const Calculated c = CalculatedBuilding(levels);
    BalancingInput in;
    in.pumpHeadMm = c.run.results.pumpHead;
    in.sections = BalancingSectionsOf(c.sections);
    for (size_t l = 0; l < levels.size(); ++l)
        in.loops.push_back(
            {static_cast<int>(l + 1), std::to_string(l + 1), "Δ", levels[l].flow, levels[l].drop});
    in.valve = ValveSeries{"δοκιμής", "", 15, {{1, 0.2}, {2, 4.0}}};
    const BalancingResult b = BalanceNetwork(in);
    ASSERT_EQ(b.loops.size(), levels.size());
    std::vector<SolveLoop> loops;
    for (const LoopBalance &l : b.loops) {
        ASSERT_TRUE(l.kv);
        loops.push_back({l.loop.sheet, l.loop.flowLh, l.loop.dropMm, *l.kv});
    }
    const NetworkSolution s = SolveNetwork(in.sections, loops, SolvePump{b.headMm, {}});
    ASSERT_TRUE(s.solved) << s.why;
    for (size_t l = 0; l < loops.size(); ++l)
        EXPECT_NEAR(s.loopFlowLh[l], loops[l].flowLh, 2e-4 * loops[l].flowLh) << "loop " << l + 1;
    for (size_t i = 0; i < in.sections.size(); ++i)
        EXPECT_NEAR(s.sectionFlowLh[i], in.sections[i].flowLh, 2e-4 * in.sections[i].flowLh)
            << in.sections[i].name;
}

// Colder water is more viscous: the same network at 40 °C passes less
// than at the calculation's 80 °C, and at the calculation's own viscosity
// given outright the same as without it.
TEST(SolveNetwork, TheWaterTemperatureCounts) {
    const std::vector<test::LevelData> levels = {{3, 900, 600}, {3, 800, 700}, {3, 850, 650}};
    const Calculated c = CalculatedBuilding(levels);
    const std::vector<BalancingSection> sections = BalancingSectionsOf(c.sections);
    std::vector<SolveLoop> loops;
    for (size_t l = 0; l < levels.size(); ++l)
        loops.push_back({static_cast<int>(l + 1), levels[l].flow, levels[l].drop, std::nullopt});
    const SolvePump pump{c.run.results.pumpHead, {}};
    const NetworkSolution hot = SolveNetwork(sections, loops, pump);
    const NetworkSolution same = SolveNetwork(sections, loops, pump, WaterViscosity(80));
    const NetworkSolution cold = SolveNetwork(sections, loops, pump, WaterViscosity(40));
    ASSERT_TRUE(hot.solved && same.solved && cold.solved);
    EXPECT_NEAR(same.pumpFlowLh, hot.pumpFlowLh, 2e-3 * hot.pumpFlowLh);
    EXPECT_LT(cold.pumpFlowLh, hot.pumpFlowLh);
}

// What cannot be solved is said, not guessed.
TEST(SolveNetwork, WhatCannotBeSolvedIsSaid) {
    // a section without the calculation's figures
    NetworkSolution s =
        SolveNetwork({Quadratic("ANT/ANT", 0, 100, true, 50, {1})}, {{1, 100, 50, 1.0}}, SolvePump{1000, {}});
    EXPECT_FALSE(s.solved);
    EXPECT_NE(s.why.find("ANT/ANT"), std::string::npos) << s.why;
    // a node that reaches no pump: a section hanging from nowhere
    s = SolveNetwork({Quadratic("ANT/ANT", 100, 100, true, 50, {1}), Quadratic("  7/8  ", 100, 10)},
                     {{1, 100, 50, 1.0}}, SolvePump{1000, {}});
    EXPECT_FALSE(s.solved);
    EXPECT_FALSE(s.why.empty());
}
