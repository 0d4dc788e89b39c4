// The calculated network checked at new loop flows on its installed pipes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "network/exchange.h"
#include "network/heatpumpnetwork.h"
#include "network/networkcalc.h"
#include "network/riserdiagram.h"
#include "network/sizing.h"
#include "networkbuilder.h"
#include "tests/support/tempfolder.h"

using namespace tervan;
using namespace tervan::test;

namespace {

// A building and its loops: every level's section carries two sheets,
// 2l - 1 and 2l, their flows summed as the levels sum them.
struct Building {
    std::vector<FloorRecord> sections;
    std::vector<NewLoopFlow> loops;
    BuildSettings settings;
};

double SheetFlow(int sheet) {
    return 180.0 + 37.3 * sheet;
}
double SheetDrop(int sheet) {
    return 600.0 + 45.5 * (sheet % 5);
}

void HangLoops(Building &b) {
    for (FloorRecord &f : b.sections) {
        if (f.LevelBody == 0)
            continue;
        const int first = 2 * f.LevelNo - 1;
        f.LoopList = std::to_string(first) + "," + std::to_string(first + 1);
        float flow = 0, drop = 0;
        for (int sheet = first; sheet <= first + 1; ++sheet) {
            flow += static_cast<float>(SheetFlow(sheet));
            drop = std::max(drop, static_cast<float>(SheetDrop(sheet)));
            b.loops.push_back({sheet, SheetFlow(sheet), SheetDrop(sheet), std::to_string(sheet),
                               "ΙΔΙΟΚΤΗΣΙΑ " + std::to_string(sheet)});
        }
        f.Flow = flow;
        f.MaxLoopDrop = drop;
    }
}

BuildSettings Settings(int levels, SectionFileSet set) {
    BuildSettings s;
    s.pipeMaterial = "STEEL";
    s.meanWaterTemp = 75;
    s.meanVelocity = 0.7f;
    s.pipeLibraryNumber = 3;
    s.pumpSide = "Go";
    s.levelCount = static_cast<std::int16_t>(levels);
    s.set = set;
    return s;
}

// End-fed, `n` levels of varied lengths, with elbows, valves and another
// drop on the way besides the tees.
Building EndFed(int n) {
    Building b;
    std::vector<LevelData> levels(static_cast<size_t>(n));
    for (int l = 0; l < n; ++l)
        levels[static_cast<size_t>(l)].length = 2.5f + 0.4f * static_cast<float>(l);
    b.sections = EndFeedBuilding(n);
    for (size_t i = 0; i < b.sections.size(); ++i) {
        FloorRecord &f = b.sections[i];
        f.Length = i < static_cast<size_t>(2 * n - 1) ? levels[i % static_cast<size_t>(n)].length : 0.01f;
        f.Elbows = static_cast<float>(i % 3);
        f.Valves = static_cast<std::int16_t>(i % 2);
    }
    b.sections.front().OtherDrop = 35;
    HangLoops(b);
    b.settings = Settings(n, SectionFileSet::EndFeed);
    return b;
}

// The boiler on the middle of three levels.
Building InterFed() {
    Building b;
    b.sections = InterFeedNetwork3({{3.1f, 0, 0}, {2.8f, 0, 0}, {3.4f, 0, 0}});
    for (FloorRecord &f : b.sections)
        f.Bends90 = 2;
    HangLoops(b);
    b.settings = Settings(3, SectionFileSet::IntermediateFeed);
    return b;
}

// The building calculated: its final sections as the calculation writes
// them back (flows carried body by body, as on the files).
NetworkRun Calculate(Building &b, const std::vector<TubeRecord> &library = SteelLibrary()) {
    NetworkRun run =
        RunNetwork(b.sections, library, b.settings, kGreekSeparators, false, FlowCarry::BodyByBody);
    EXPECT_EQ(run.end, CalcEnd::Calculated);
    for (size_t i = 0; i < b.sections.size() && i < run.records.size(); ++i)
        SetSectionResults(b.sections[i], run.records[i], b.settings.pipeLibraryNumber,
                          run.results.pipeMaterial);
    return run;
}

NewFlowsInput InputOf(const Building &b, const std::vector<NewLoopFlow> &loops) {
    return NewFlowsInput{b.sections,   SteelLibrary(), b.settings,  loops,
                         std::nullopt, std::nullopt,   std::nullopt};
}

NewLoopFlow &OfSheet(std::vector<NewLoopFlow> &loops, int sheet) {
    for (NewLoopFlow &l : loops)
        if (l.sheet == sheet)
            return l;
    throw std::out_of_range("no sheet " + std::to_string(sheet));
}

ValveSeries TestValve() {
    return ValveSeries{"δοκιμής", "", 15, {{1, 0.1}, {2, 0.2}, {3, 0.4}, {4, 0.8}, {5, 1.6}}};
}

std::vector<NewLoopFlow> Scaled(std::vector<NewLoopFlow> loops, double factor) {
    for (NewLoopFlow &l : loops)
        l.flowLh *= factor;
    return loops;
}

// λ by Colebrook-White, iterated on 1/√λ to the last digit.
double ColebrookLambda(double re, double relativeRoughness) {
    double x = 7;
    for (int i = 0; i < 200; ++i)
        x = -2.0 * std::log10(relativeRoughness / 3.71 + 2.51 * x / re);
    return 1.0 / (x * x);
}

} // namespace

// At the flows of the calculation the check is the calculation: every
// section's figures, the remaining pressures, the index circuit and the
// pump duty are the calculation's own, to the bit, as it wrote them into
// the final section file.
class NetworkAtNewFlowsFiles : public TempFolderTest {};

TEST_F(NetworkAtNewFlowsFiles, AtTheOldFlowsEveryFigureIsTheCalculations) {
    struct Case {
        Building b;
        std::int16_t boilerLevel;
    };
    for (Case k : {Case{EndFed(6), -1}, Case{InterFed(), 2}}) {
        Building &b = k.b;
        SCOPED_TRACE(b.sections.size());
        WriteRecordFile(dir / "0003.fvt", SteelLibrary());
        WriteRecordFile(dir / FinalSectionFile(b.settings.set), b.sections);
        NetworkCalcInput calc;
        calc.folder = dir;
        calc.settings = b.settings;
        calc.boilerLevel = k.boilerLevel;
        const NetworkCalcOutcome out = CalculateNetwork(calc);
        ASSERT_TRUE(out.calculated);
        ASSERT_EQ(out.set, b.settings.set);
        const NetworkRun &run = out.run;
        b.sections = ReadFinalSections(dir, out.set);
        const NewFlowsCheck c = CheckNetworkAtNewFlows(InputOf(b, b.loops));
        ASSERT_TRUE(c.ok);
        EXPECT_TRUE(c.messages.empty()) << c.messages.front();
        ASSERT_EQ(c.sections.size(), b.sections.size());
        const std::vector<int> path = IndexPathRecords(run.results.indexPath);
        const std::set<int> onIndex(path.begin(), path.end());
        for (size_t i = 0; i < c.sections.size(); ++i) {
            SCOPED_TRACE(i);
            const FloorRecord &f = b.sections[i];
            const NewFlowSection &s = c.sections[i];
            EXPECT_TRUE(s.checked);
            EXPECT_EQ(s.flowLh, f.Flow);
            EXPECT_EQ(s.flowLh, s.oldFlowLh);
            EXPECT_EQ(s.velocity, f.Velocity);
            EXPECT_EQ(s.reynolds, f.Reynolds);
            EXPECT_EQ(s.lambda, f.FrictionFactor);
            EXPECT_EQ(s.specificResistance, f.SpecificResistance);
            EXPECT_EQ(s.dropMm, f.PressureDrop);
            EXPECT_EQ(s.remainingMm, f.EndNodePressure);
            EXPECT_EQ(s.index, onIndex.contains(s.number));
            EXPECT_FALSE(s.overVelocity);
        }
        EXPECT_EQ(c.indexPath, run.results.indexPath);
        EXPECT_EQ(c.pumpHeadMm, run.results.pumpHead);
        EXPECT_EQ(c.pumpFlowM3h, run.results.pumpFlow);
        EXPECT_EQ(c.oldPumpHeadMm, run.results.pumpHead);
        EXPECT_EQ(c.overVelocityCount, 0);
    }
}

// Twice every loop's flow on the same pipes: the flow of every section
// doubles, and its friction follows Darcy-Weisbach with Colebrook-White,
// R ∝ λ(Re)·v²: a drop ratio of (v₂/v₁)²·λ(Re₂)/λ(Re₁), a little under 4 in
// the turbulent range, since λ falls as Re grows.  Straight pipes without
// fittings, so the ratio is the friction law's alone.
TEST(NetworkAtNewFlows, TwiceTheFlowFollowsTheFrictionLaw) {
    Building b = EndFed(5);
    for (FloorRecord &f : b.sections) {
        f.Elbows = f.Bends90 = 0;
        f.Valves = f.TeesBranch = f.TeesThrough = f.TeesJunction = f.TeesCounterflow = 0;
        f.OtherDrop = 0;
        f.Length = std::max(f.Length, 2.0f);
        f.MaxLoopDrop = 0;
    }
    for (NewLoopFlow &l : b.loops)
        l.dropMm = 0;
    Calculate(b);
    const NewFlowsCheck c = CheckNetworkAtNewFlows(InputOf(b, Scaled(b.loops, 2)));
    ASSERT_TRUE(c.ok);
    const double nu = WaterViscosity(75);
    const double roughness = SteelLibrary().front().Roughness;
    for (size_t i = 0; i < c.sections.size(); ++i) {
        SCOPED_TRACE(i);
        const NewFlowSection &s = c.sections[i];
        const FloorRecord &f = b.sections[i];
        EXPECT_EQ(s.flowLh, 2 * s.oldFlowLh);
        const double d = f.InnerDiameter;
        const double re1 = std::floor(d * f.Velocity / (nu * 1000)),
                     re2 = std::floor(d * s.velocity / (nu * 1000));
        ASSERT_GT(re1, 4000); // turbulent
        const double law = (s.velocity / f.Velocity) * (s.velocity / f.Velocity) *
                           ColebrookLambda(re2, roughness / d) / ColebrookLambda(re1, roughness / d);
        const double ratio = s.dropMm / s.oldDropMm;
        EXPECT_NEAR(ratio, law, 1e-3 * law);
        EXPECT_LT(ColebrookLambda(re2, roughness / d), ColebrookLambda(re1, roughness / d));
        EXPECT_NEAR(s.velocity, 2 * f.Velocity, 0.011);
    }
    EXPECT_FLOAT_EQ(static_cast<float>(c.pumpFlowM3h), static_cast<float>(2 * c.oldPumpFlowM3h));
    EXPECT_GT(c.pumpHeadMm, 3.5 * c.oldPumpHeadMm);
    EXPECT_LT(c.pumpHeadMm, 4.0 * c.oldPumpHeadMm);
}

// The water at the new mean temperature: the same flows on the same straight
// pipes at 45 °C instead of the calculation's 75 °C.  Water at 45 °C has a
// kinematic viscosity of 0,61·10⁻⁶ m²/s (between 0,66 at 40 and 0,56 at 50),
// at 75 °C 0,395·10⁻⁶: the Reynolds number falls by that ratio, λ rises
// (Colebrook-White) and each drop with it, the velocity unchanged.
TEST(NetworkAtNewFlows, TheWaterIsTakenAtTheNewMeanTemperature) {
    Building b = EndFed(4);
    for (FloorRecord &f : b.sections) {
        f.Elbows = f.Bends90 = 0;
        f.Valves = f.TeesBranch = f.TeesThrough = f.TeesJunction = f.TeesCounterflow = 0;
        f.OtherDrop = 0;
        f.Length = std::max(f.Length, 2.0f);
        f.MaxLoopDrop = 0;
    }
    for (NewLoopFlow &l : b.loops)
        l.dropMm = 0;
    Calculate(b);
    NewFlowsInput in = InputOf(b, b.loops);
    const NewFlowsCheck hot = CheckNetworkAtNewFlows(in);
    in.waterTemp = 45;
    const NewFlowsCheck cold = CheckNetworkAtNewFlows(in);
    ASSERT_TRUE(hot.ok && cold.ok);
    EXPECT_EQ(hot.waterTemp, 75);
    EXPECT_EQ(cold.waterTemp, 45);
    const double roughness = SteelLibrary().front().Roughness;
    for (size_t i = 0; i < cold.sections.size(); ++i) {
        SCOPED_TRACE(i);
        const NewFlowSection &h = hot.sections[i], &c = cold.sections[i];
        const double d = b.sections[i].InnerDiameter;
        EXPECT_EQ(h.dropMm, b.sections[i].PressureDrop); // the calculation's water
        EXPECT_EQ(c.velocity, h.velocity);
        EXPECT_NEAR(c.reynolds, std::floor(d * c.velocity / (0.61e-6 * 1000)), 1);
        EXPECT_NEAR(h.reynolds, std::floor(d * h.velocity / (0.395e-6 * 1000)), 1);
        const double law =
            ColebrookLambda(c.reynolds, roughness / d) / ColebrookLambda(h.reynolds, roughness / d);
        EXPECT_GT(law, 1.05);
        EXPECT_NEAR(c.dropMm / h.dropMm, law, 1e-3 * law);
    }
    EXPECT_GT(cold.pumpHeadMm, 1.05 * hot.pumpHeadMm);
}

// The index circuit is traced again at the new drops: a lowest level whose
// loops now need far more than the top's takes it over, the head is the sum
// of its three sections (supply, its own with the loops, the last return),
// and the balancing at the new flows opens that level's loop fully.
TEST(NetworkAtNewFlows, TheIndexLoopAndHeadFollowTheNewDrops) {
    const int n = 5;
    Building b = EndFed(n);
    const NetworkRun run = Calculate(b);
    const size_t body1 = b.sections.size() - static_cast<size_t>(n - 1);
    const size_t lastReturn = body1 - 1;
    ASSERT_EQ(b.sections[body1].LevelNo, 1);
    ASSERT_EQ(b.sections[lastReturn].SectionName.substr(4), "ANT");
    ASSERT_EQ(IndexPathRecords(run.results.indexPath).size(),
              static_cast<size_t>(2 * n - 1)); // the top level's

    std::vector<NewLoopFlow> loops = Scaled(b.loops, 1.5);
    OfSheet(loops, 2).dropMm = 9000; // level 1
    NewFlowsInput in = InputOf(b, loops);
    in.valve = TestValve();
    // an old drop left in the file on a section that carries no loops
    ASSERT_EQ(in.sections[0].LevelBody, 0);
    in.sections[0].MaxLoopDrop = 777;
    const NewFlowsCheck c = CheckNetworkAtNewFlows(in);
    ASSERT_TRUE(c.ok);
    for (const NewFlowSection &s : c.sections) {
        if (!s.carriesLoops) {
            EXPECT_EQ(s.loopsDropMm, 0) << s.number;
        }
    }
    const std::vector<int> path = IndexPathRecords(c.indexPath);
    EXPECT_EQ(path, (std::vector<int>{1, static_cast<int>(body1 + 1), static_cast<int>(lastReturn + 1)}));
    for (const NewFlowSection &s : c.sections)
        EXPECT_EQ(s.index, s.number == 1 || s.number == static_cast<int>(body1 + 1) ||
                               s.number == static_cast<int>(lastReturn + 1))
            << s.number;
    EXPECT_EQ(c.sections[body1].loopsDropMm, 9000);
    const double sum = c.sections[0].dropMm + c.sections[body1].dropMm + c.sections[lastReturn].dropMm;
    EXPECT_NEAR(c.pumpHeadMm, sum, 1e-3);
    EXPECT_NEAR(c.sections[lastReturn].remainingMm, 0,
                0.02); // the index circuit ends at the pump with nothing left
    double flow = 0;
    for (const NewLoopFlow &l : loops)
        flow += l.flowLh;
    EXPECT_NEAR(c.pumpFlowM3h, flow / 1000, 1e-4);

    ASSERT_TRUE(c.balancing);
    const BalancingResult &bal = *c.balancing;
    EXPECT_EQ(bal.partHeadMm, c.pumpHeadMm);
    ASSERT_TRUE(bal.indexLoop);
    EXPECT_EQ(bal.loops[*bal.indexLoop].loop.sheet, 2);
    EXPECT_EQ(bal.loops[*bal.indexLoop].loop.flowLh, OfSheet(loops, 2).flowLh);
    // the index loop has its level's loops' drop (its own) and its valve fully open
    EXPECT_NEAR(bal.loops[*bal.indexLoop].availableMm, 9000 + DropThrough(1.6, OfSheet(loops, 2).flowLh),
                1e-6);
}

// Only the sections over the velocity limit are marked: one level's loops
// at three times their flow push its own section over it, the others'
// sections stay as they were and unmarked.
TEST(NetworkAtNewFlows, ASectionOverTheVelocityLimitIsMarked) {
    const int n = 4;
    Building b = EndFed(n);
    Calculate(b);
    std::vector<NewLoopFlow> loops = b.loops;
    OfSheet(loops, 3).flowLh *= 3; // level 2
    OfSheet(loops, 4).flowLh *= 3;
    const NewFlowsCheck c = CheckNetworkAtNewFlows(InputOf(b, loops));
    ASSERT_TRUE(c.ok);
    int marked = 0;
    for (const NewFlowSection &s : c.sections) {
        SCOPED_TRACE(s.number);
        EXPECT_EQ(s.overVelocity, s.velocity > c.velocityLimit);
        marked += s.overVelocity ? 1 : 0;
        if (s.carriesLoops) {
            EXPECT_EQ(s.overVelocity, s.level == 2);
            if (s.level != 2) {
                EXPECT_EQ(s.velocity, s.oldVelocity);
            }
        }
    }
    EXPECT_EQ(c.overVelocityCount, marked);
    EXPECT_DOUBLE_EQ(c.velocityLimit, 0.7f);
}

// What cannot be checked is named and the rest goes on; a network without
// results is not checked at all.
TEST(NetworkAtNewFlows, WhatCannotBeCheckedIsNamed) {
    Building b = EndFed(3);
    Calculate(b);
    {
        std::vector<NewLoopFlow> loops = b.loops;
        loops.erase(loops.begin() + (&OfSheet(loops, 3) - loops.data())); // level 2's
        loops.push_back({99, 500, 700, "99", ""});                        // on no level
        NewFlowsInput in = InputOf(b, loops);
        in.sections[1].NominalDiameter = "9\""; // a size the library no longer has
        const NewFlowsCheck c = CheckNetworkAtNewFlows(in);
        ASSERT_TRUE(c.ok);
        ASSERT_EQ(c.messages.size(), 3u);
        EXPECT_NE(c.messages[0].find("φύλλου 3 "), std::string::npos) << c.messages[0];
        EXPECT_NE(c.messages[1].find("φύλλου 99 "), std::string::npos) << c.messages[1];
        EXPECT_NE(c.messages[2].find("τμήμα 2 "), std::string::npos) << c.messages[2];
        EXPECT_NE(c.messages[2].find("9\""), std::string::npos) << c.messages[2];
        EXPECT_FALSE(c.sections[1].checked);
        EXPECT_EQ(c.sections[1].dropMm, 0);
        for (const NewFlowSection &s : c.sections)
            if (s.carriesLoops && s.level == 2) {
                EXPECT_FLOAT_EQ(static_cast<float>(s.flowLh), static_cast<float>(SheetFlow(4)));
            }
    }
    {
        NewFlowsInput in = InputOf(b, b.loops);
        in.sections[2].ResultMark = 0;
        const NewFlowsCheck c = CheckNetworkAtNewFlows(in);
        EXPECT_FALSE(c.ok);
        EXPECT_TRUE(c.sections.empty());
        ASSERT_EQ(c.messages.size(), 1u);
        EXPECT_NE(c.messages[0].find("ΥΠΟΛΟΓΙΣΜΟΙ"), std::string::npos);
    }
}

// A one-level network is one section after its calculation, its loop list
// cut to its field: it carries every loop given, and is the index circuit.
TEST(NetworkAtNewFlows, AOneLevelNetworkCarriesEveryLoop) {
    std::vector<FloorRecord> four = OneLevelNetwork(4, 12, 300, 800);
    const BuildSettings settings = Settings(1, SectionFileSet::EndFeed);
    const NetworkRun run = RunNetwork(four, SteelLibrary(), settings, kGreekSeparators, false);
    ASSERT_EQ(run.end, CalcEnd::Calculated);
    // the list of a study of many sheets ends where its field does
    const SingleLevelTotals totals{"1,2", 0, 0, 600, 800, 1};
    const FloorRecord merged =
        MergedLevelSection(four, run.records.front(), 3, run.results.pipeMaterial, totals, "Κατοικία");
    std::vector<NewLoopFlow> loops;
    for (int sheet = 1; sheet <= 3; ++sheet)
        loops.push_back({sheet, SheetFlow(sheet), SheetDrop(sheet), std::to_string(sheet), ""});
    const NewFlowsCheck c = CheckNetworkAtNewFlows(
        NewFlowsInput{{merged}, SteelLibrary(), settings, loops, TestValve(), std::nullopt, std::nullopt});
    ASSERT_TRUE(c.ok);
    EXPECT_TRUE(c.messages.empty()) << c.messages.front();
    ASSERT_EQ(c.sections.size(), 1u);
    const NewFlowSection &s = c.sections.front();
    float flow = 0;
    for (const NewLoopFlow &l : loops)
        flow += static_cast<float>(l.flowLh);
    EXPECT_FLOAT_EQ(static_cast<float>(s.flowLh), flow); // as the body table lists it
    EXPECT_EQ(s.loopsDropMm, static_cast<float>(std::max({SheetDrop(1), SheetDrop(2), SheetDrop(3)})));
    EXPECT_TRUE(s.index);
    EXPECT_NEAR(c.pumpHeadMm, s.dropMm, 1e-3);
    EXPECT_NEAR(c.pumpFlowM3h, flow / 1000.0, 1e-6);
    // and every loop is balanced on it
    ASSERT_TRUE(c.balancing);
    EXPECT_TRUE(c.balancing->messages.empty());
    EXPECT_EQ(c.balancing->loops.size(), 3u);
}

namespace {

// A balancing valve of fine presettings, Kv rising 11,5 % a step from 0,04.
ValveSeries FineSeries() {
    ValveSeries v{"λεπτή", "", 15, {}};
    double kv = 0.04;
    for (int s = 1; s <= 40; ++s, kv *= 1.115)
        v.presettings.push_back({static_cast<double>(s), std::round(kv * 1000) / 1000});
    return v;
}

} // namespace

// The loops balanced at the heat pump's flows are proven by the solve of
// the whole network on the sections as they run at the new flows and the
// new water: every loop within ±10 % of its new flow, on the head they need
// and on a pump's curve chosen over that head (its valves then take the
// pump's surplus).  Had the solve taken the sections at the calculation's
// flows with the new drops, it would see each pipe twice as resistant as it
// is, and the index loop, fully open, would get some four fifths of its
// flow.
TEST(NetworkAtNewFlows, TheLoopsAreBalancedAtTheNewFlowsByTheSolve) {
    Building b = EndFed(5);
    Calculate(b);
    const std::vector<NewLoopFlow> loops = Scaled(b.loops, 1.4);
    NewFlowsInput in = InputOf(b, loops);
    in.valve = FineSeries();
    in.waterTemp = 45;
    const NewFlowsCheck c = CheckNetworkAtNewFlows(in);
    ASSERT_TRUE(c.ok);
    ASSERT_TRUE(c.balancing);
    const BalancingResult &onHead = *c.balancing;
    ASSERT_TRUE(onHead.solved) << onHead.solveNote;
    EXPECT_FALSE(onHead.solvedOnCurve);
    ASSERT_TRUE(onHead.indexLoop);
    const LoopBalance &index = onHead.loops[*onHead.indexLoop];
    EXPECT_NEAR(index.solvedFlowLh, index.loop.flowLh, 0.03 * index.loop.flowLh);
    for (const LoopBalance &l : onHead.loops) {
        EXPECT_EQ(l.reach, LoopReach::Within) << OutsideLoopText(l, *in.valve, kGreekSeparators);
        EXPECT_GT(l.loop.flowLh, 0);
    }

    // a pump whose curve passes 30 % over the head at the new flow
    const double q = c.pumpFlowM3h, h = onHead.headMm / 1000.0 * 1.3;
    const PumpSpeed speed{
        "3", {{0.2 * q, 1.25 * h, {}}, {0.6 * q, 1.15 * h, {}}, {q, h, {}}, {1.6 * q, 0.6 * h, {}}}};
    auto curve = PumpCurve::Of("δοκιμής", speed);
    ASSERT_TRUE(std::holds_alternative<PumpCurve>(curve));
    in.pump = std::get<PumpCurve>(curve);
    const NewFlowsCheck p = CheckNetworkAtNewFlows(in);
    ASSERT_TRUE(p.balancing && p.balancing->solved) << (p.balancing ? p.balancing->solveNote : "");
    const BalancingResult &onCurve = *p.balancing;
    EXPECT_TRUE(onCurve.solvedOnCurve);
    EXPECT_FALSE(onCurve.pumpBeyondCurve);
    EXPECT_NEAR(onCurve.solvedPumpHeadMm, in.pump->headAt(onCurve.solvedPumpFlowLh / 1000) * 1000, 1e-6);
    for (const LoopBalance &l : onCurve.loops)
        EXPECT_EQ(l.reach, LoopReach::Within) << OutsideLoopText(l, *in.valve, kGreekSeparators);
    // more head than the loops need: the valves are closed further
    size_t closer = 0;
    for (size_t i = 0; i < onCurve.loops.size(); ++i)
        closer += onCurve.loops[i].presetting < onHead.loops[i].presetting ? 1 : 0;
    EXPECT_GT(closer, onCurve.loops.size() / 2);
}
