#include <atomic>
#include <condition_variable>
#include <mutex>
#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <fstream>
#include <iterator>

#include "sheets/lowtempcheck.h"
#include "sheets/lowtempinput.h"
#include "sheets/lowtemptable.h"
#include "tests/support/storedstudy.h"
#include "tests/support/tempfolder.h"

namespace tervan {
namespace {

CheckBody Body(double load, double output60, double exponent, double room = 20) {
    CheckBody b;
    b.load = load;
    b.output60 = output60;
    b.exponent = exponent;
    b.roomTemp = room;
    return b;
}

CheckLoop Loop(std::int16_t sheet, double flow, double alpha, std::vector<CheckBody> bodies) {
    CheckLoop l;
    l.sheetNo = sheet;
    l.flow = flow;
    l.bypassShare = alpha;
    l.bodies = std::move(bodies);
    return l;
}

// Outputs worked by hand from Φ = Φ60·((t_in − Φ/(2q) − t_room)/60)ⁿ.
TEST(LowTempCheck, BodyOutputsWorkedByHand) {
    struct Case {
        const char *what;
        CheckBody body;
        double tempIn, bodyFlow, expected;
    } const cases[] = {
        // n = 1: Φ = 600 − Φ/10
        {"linear", Body(0, 600, 1.0), 80, 50, 6000.0 / 11.0},
        // n = 2: Φ = (60 − Φ/250)²: Φ = 2500, outlet 60, mean 70
        {"square", Body(0, 3600, 2.0), 80, 125, 2500},
        {"room as warm as the water", Body(0, 600, 1.3, 22), 22, 50, 0},
        {"water colder than the room", Body(0, 600, 1.3, 22), 18, 50, 0},
        {"no flow", Body(0, 600, 1.3), 80, 0, 0},
        {"no body installed", Body(0, 0, 1.3), 80, 50, 0},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(BodyOutputAt(c.body, c.tempIn, c.bodyFlow), c.expected, 1e-9 * (1 + c.expected))
            << c.what;
}

TEST(LowTempCheck, BodyOutputSatisfiesItsCharacteristic) {
    const struct {
        double output60, exponent, room, tempIn, bodyFlow;
    } cases[] = {{1500, 1.3, 20, 70, 150},
                 {800, 1.3, 24, 55, 30},
                 {2500, 1.35, 18, 45, 400},
                 {900, 1.0, 20, 90, 5},
                 {1200, 2.0, 20, 21, 80}};
    for (const auto &c : cases) {
        const CheckBody b = Body(0, c.output60, c.exponent, c.room);
        const double phi = BodyOutputAt(b, c.tempIn, c.bodyFlow);
        const double mean = c.tempIn - phi / (2 * c.bodyFlow);
        EXPECT_GT(phi, 0);
        EXPECT_GT(mean, c.room);
        EXPECT_NEAR(phi, c.output60 * std::pow((mean - c.room) / 60.0, c.exponent), 1e-9 * phi);
    }
}

// The output is the root halving from [0, the smaller bound] ends on, to
// the last digit, whatever way the root is reached: the figures, the marks
// and the lowest supply temperatures stay those the check has always given.
double HalvedOutput(const CheckBody &body, double tempIn, double bodyFlow) {
    const double excess = tempIn - body.roomTemp;
    const auto f = [&](double phi) {
        const double mean = excess - phi / (2.0 * bodyFlow);
        return (mean > 0 ? body.output60 * std::pow(mean / 60.0, body.exponent) : 0.0) - phi;
    };
    double lo = 0.0;
    double hi = std::min(body.output60 * std::pow(excess / 60.0, body.exponent), 2.0 * bodyFlow * excess);
    if (!(f(hi) < 0))
        return hi;
    for (int i = 0; i < 400; ++i) {
        const double mid = lo + (hi - lo) / 2.0;
        if (mid <= lo || mid >= hi)
            break;
        (f(mid) > 0 ? lo : hi) = mid;
    }
    return lo + (hi - lo) / 2.0;
}

TEST(LowTempCheck, BodyOutputIsTheHalvingsRootToTheLastDigit) {
    const double exponents[] = {0.8, 1.0, 1.2, 1.3, 1.33, 1.5, 2.0};
    // warm water, water a hair above the room, a trickle, a flood, a body
    // far larger than its flow can feed
    const struct {
        double output60, room, tempIn, bodyFlow;
    } cases[] = {{1500, 20, 70, 150},      {800, 24, 55, 30},        {2500, 18, 45, 400},  {900, 20, 90, 0.5},
                 {1200, 20, 20.01, 80},    {600, 22, 110, 1e5},      {250000, 15, 90, 20}, {1, 20, 35, 1000},
                 {3000, 19.5, 62.5, 64.8}, {4321, 21, 80.5, 123.45}, {75, 10, 30, 0.02},   {1e6, 0, 110, 3}};
    int compared = 0;
    for (double n : exponents)
        for (const auto &c : cases) {
            const CheckBody b = Body(0, c.output60, n, c.room);
            EXPECT_EQ(BodyOutputAt(b, c.tempIn, c.bodyFlow), HalvedOutput(b, c.tempIn, c.bodyFlow))
                << "Φ60 " << c.output60 << ", n " << n << ", room " << c.room << ", in " << c.tempIn
                << ", flow " << c.bodyFlow;
            ++compared;
        }
    EXPECT_EQ(compared, 84);
}

// The same over a close grid of the inlets, flows and bodies a study
// checks, where the steps end next to the root from either side: a single
// number off anywhere shows.
TEST(LowTempCheck, BodyOutputIsTheHalvingsRootOverAGrid) {
    int differ = 0, compared = 0;
    for (double n : {1.0, 1.25, 1.3, 1.33, 1.4})
        for (double output60 : {180.0, 733.3, 1500.0, 4100.0})
            for (double flow : {15.0, 62.5, 150.0, 900.0})
                for (double tempIn = 25; tempIn <= 110; tempIn += 2.5) {
                    const CheckBody b = Body(0, output60, n, 20);
                    ++compared;
                    if (BodyOutputAt(b, tempIn, flow) != HalvedOutput(b, tempIn, flow))
                        ++differ;
                }
    EXPECT_EQ(differ, 0) << "of " << compared;
    EXPECT_EQ(compared, 2800);
}

// The solve starts from a guess made without a power, close for a body
// small against its flow: where the guess falls far (a body large against
// a trickle, the water a hair above the room, a flood, exponents below 1
// and up to 2) or outside [0, the smaller bound] (the output is then the
// bound itself, or found from it), the output is still the halving's.
TEST(LowTempCheck, BodyOutputIsTheHalvingsRootWhereverItsFirstGuessFalls) {
    int differ = 0, compared = 0;
    for (double n : {0.8, 1.0, 1.3, 1.5, 2.0})
        for (double output60 : {1.0, 400.0, 4100.0, 250000.0})
            for (double flow : {0.02, 0.5, 15.0, 150.0, 1e5})
                for (double tempIn = 20.005; tempIn <= 110; tempIn += 1.7) {
                    const CheckBody b = Body(0, output60, n, 20);
                    ++compared;
                    const double got = BodyOutputAt(b, tempIn, flow), halved = HalvedOutput(b, tempIn, flow);
                    if (got != halved) {
                        ++differ;
                        ADD_FAILURE() << "Φ60 " << output60 << ", n " << n << ", in " << tempIn << ", flow "
                                      << flow << ": " << got << " against " << halved;
                    }
                }
    EXPECT_EQ(differ, 0) << "of " << compared;
    EXPECT_EQ(compared, 5300);
}

// Two bodies of 600 kcal/h at 60 K, n = 1, in a loop of 50 kg/h fed at
// 80 °C: 6000/11, then at 760/11 °C 54000/121, back at 7280/121 °C.
TEST(LowTempCheck, LoopWorkedByHand) {
    const CheckLoop loop = Loop(1, 50, 1.0, {Body(500, 600, 1.0), Body(500, 600, 1.0)});
    const LoopCheck c = CheckLoopAt(loop, 80, 1.0, 0);
    ASSERT_TRUE(c.checked());
    ASSERT_EQ(c.bodies.size(), 2u);
    EXPECT_NEAR(c.bodies[0].output, 6000.0 / 11.0, 1e-9);
    EXPECT_NEAR(c.bodies[1].tempIn, 760.0 / 11.0, 1e-9);
    EXPECT_NEAR(c.bodies[1].output, 54000.0 / 121.0, 1e-9);
    EXPECT_NEAR(c.returnTemp, 7280.0 / 121.0, 1e-9);
    EXPECT_FALSE(c.bodies[0].marked);
    EXPECT_TRUE(c.bodies[1].marked);
    EXPECT_NEAR(c.bodies[1].shortfall, 500 - 54000.0 / 121.0, 1e-9);
    EXPECT_NEAR(c.bodies[1].shortfallPercent, (500 - 54000.0 / 121.0) / 5.0, 1e-9);
    EXPECT_EQ(c.bodies[0].shortfall, 0);
}

// The loop's energy balances, and with a bypass the body's own water
// leaves colder than the loop's water after it.
TEST(LowTempCheck, LoopEnergyBalances) {
    const struct {
        double flow, alpha, supply, factor;
    } cases[] = {{150, 1.0, 70, 1.0},
                 {150, 0.6, 70, 1.0},
                 {90, 0.35, 55, 1.0},
                 {90, 0.35, 55, 1.4},
                 {400, 0.1, 45, 0.7}};
    for (const auto &c : cases) {
        const CheckLoop loop = Loop(1, c.flow, c.alpha,
                                    {Body(1200, 1500, 1.3, 22), Body(800, 1000, 1.33, 20),
                                     Body(600, 700, 1.2, 18), Body(1000, 1400, 1.3, 20)});
        const LoopCheck r = CheckLoopAt(loop, c.supply, c.factor, 0);
        double sum = 0;
        for (size_t i = 0; i < r.bodies.size(); ++i) {
            sum += r.bodies[i].output;
            const double g = c.flow * c.factor;
            EXPECT_NEAR(r.bodies[i].tempOut, r.bodies[i].tempIn - r.bodies[i].output / (c.alpha * g), 1e-9);
            if (i + 1 < r.bodies.size()) {
                EXPECT_NEAR(r.bodies[i + 1].tempIn, r.bodies[i].tempIn - r.bodies[i].output / g, 1e-9);
            }
        }
        EXPECT_NEAR(sum, c.flow * c.factor * (c.supply - r.returnTemp), 1e-9 * sum)
            << "flow " << c.flow << " α " << c.alpha << " supply " << c.supply;
    }
}

// The lowest supply temperature covers every load and 0,5 °C less leaves
// one body short, which is named as the limit.
TEST(LowTempCheck, LowestSupplyTemperature) {
    // One body by hand (n = 1): Φ(T) = 600·(T − 20)/66 ≥ 490 from T = 73,9 on.
    const CheckLoop byHand = Loop(1, 50, 1.0, {Body(490, 600, 1.0)});
    const LoopCheck one = CheckLoopAt(byHand, 80, 1.0, 0);
    ASSERT_TRUE(one.lowestSupply);
    EXPECT_EQ(*one.lowestSupply, 74.0);
    EXPECT_EQ(one.limitingBodies, std::vector<int>{0});

    const struct {
        const char *what;
        CheckLoop loop;
        double factor, tolerance;
    } cases[] = {
        {"series loop",
         Loop(1, 170, 1.0, {Body(1200, 1500, 1.3), Body(800, 1000, 1.3), Body(1000, 1250, 1.3)}), 1.0, 0},
        {"bypass", Loop(2, 170, 0.4, {Body(1200, 1500, 1.3), Body(800, 1000, 1.3), Body(1000, 1250, 1.3)}),
         1.0, 0},
        {"slower pump", Loop(3, 170, 1.0, {Body(1200, 1500, 1.3), Body(800, 1000, 1.3)}), 0.5, 0},
        {"tolerance", Loop(4, 170, 1.0, {Body(1200, 1500, 1.3), Body(800, 900, 1.35, 24)}), 1.0, 5},
        {"first body limits", Loop(5, 300, 1.0, {Body(2000, 2050, 1.3), Body(500, 2000, 1.3)}), 1.0, 0},
    };
    for (const auto &c : cases) {
        const LoopCheck r = CheckLoopAt(c.loop, 90, c.factor, c.tolerance);
        ASSERT_TRUE(r.lowestSupply) << c.what;
        const double t = *r.lowestSupply;
        EXPECT_EQ(std::fmod(t, 0.5), 0.0) << c.what;
        for (const BodyCheck &b : WalkLoopAt(c.loop, t, c.factor, c.tolerance))
            EXPECT_FALSE(b.marked) << c.what << " at " << t;
        std::vector<int> shortBelow;
        const auto below = WalkLoopAt(c.loop, t - 0.5, c.factor, c.tolerance);
        for (size_t i = 0; i < below.size(); ++i)
            if (below[i].marked)
                shortBelow.push_back(static_cast<int>(i));
        EXPECT_FALSE(shortBelow.empty()) << c.what << " at " << t - 0.5;
        EXPECT_EQ(r.limitingBodies, shortBelow) << c.what;
    }
    const LoopCheck first = CheckLoopAt(cases[4].loop, 90, 1.0, 0);
    EXPECT_EQ(first.limitingBodies, std::vector<int>{0});
}

// The worked example of the user manual.
TEST(LowTempCheck, ManualExample) {
    const CheckLoop loop = Loop(1, 200, 1.0, {Body(1800, 2100, 1.3), Body(1500, 1900, 1.3)});
    const LoopCheck c = CheckLoopAt(loop, 70, 1.0, 0);
    EXPECT_EQ(FormatFixed(c.bodies[0].output, 0, kGreekSeparators), "1497");
    EXPECT_EQ(FormatFixed(c.bodies[0].shortfallPercent, 1, kGreekSeparators), "16,8");
    EXPECT_EQ(FormatFixed(c.bodies[1].tempIn, 1, kGreekSeparators), "62,5");
    EXPECT_EQ(FormatFixed(c.bodies[1].output, 0, kGreekSeparators), "1112");
    EXPECT_EQ(FormatFixed(c.bodies[1].shortfallPercent, 1, kGreekSeparators), "25,9");
    EXPECT_EQ(FormatFixed(c.returnTemp, 1, kGreekSeparators), "57,0");
    ASSERT_TRUE(c.lowestSupply);
    EXPECT_EQ(*c.lowestSupply, 84.5);
    EXPECT_EQ(c.limitingBodies, std::vector<int>{1});
    EXPECT_EQ(FormatFixed(WalkLoopAt(loop, 84.0, 1.0, 0)[1].output, 1, kGreekSeparators), "1499,3");
}

TEST(LowTempCheck, ToleranceMarksOnlyLargerShortfalls) {
    // 54000/121 of a load of 460 is 2,98 % short
    const CheckLoop loop = Loop(1, 50, 1.0, {Body(500, 600, 1.0), Body(460, 600, 1.0)});
    // a second body with no installed size gives nothing: all of its load short
    const CheckLoop nothing = Loop(2, 50, 1.0, {Body(500, 600, 1.0), Body(460, 0, 1.0)});
    const struct {
        const CheckLoop &loop;
        double tolerance;
        bool marked;
    } cases[] = {{loop, 0, true},   {loop, 2.9, true},     {loop, 3.0, false},
                 {loop, 10, false}, {nothing, 99.9, true}, {nothing, 100, false}};
    for (const auto &c : cases)
        EXPECT_EQ(CheckLoopAt(c.loop, 80, 1.0, c.tolerance).bodies[1].marked, c.marked)
            << c.loop.sheetNo << " " << c.tolerance;
}

TEST(LowTempCheck, LoopsWithoutAnAnswer) {
    CheckLoop notCalculated = Loop(1, 100, 1.0, {Body(500, 600, 1.3)});
    notCalculated.calculated = false;
    EXPECT_EQ(CheckLoopAt(notCalculated, 70, 1.0, 0).skip, LoopSkip::NotCalculated);
    EXPECT_EQ(CheckLoopAt(Loop(1, 0, 1.0, {Body(500, 600, 1.3)}), 70, 1.0, 0).skip, LoopSkip::NoFlow);
    EXPECT_EQ(CheckLoopAt(Loop(1, 100, 1.0, {Body(500, 600, 1.3)}), 70, 0.0, 0).skip, LoopSkip::NoFlow);

    // a body with no installed size covers nothing at any temperature
    const LoopCheck none =
        CheckLoopAt(Loop(1, 100, 1.0, {Body(500, 600, 1.3), Body(300, 0, 1.3)}), 70, 1.0, 0);
    EXPECT_TRUE(none.checked());
    EXPECT_FALSE(none.lowestSupply);
    EXPECT_EQ(none.limitingBodies, std::vector<int>{1});

    // no load: covered as soon as the water is as warm as the room
    const LoopCheck noLoad = CheckLoopAt(Loop(1, 100, 1.0, {Body(0, 600, 1.3, 21)}), 70, 1.0, 0);
    ASSERT_TRUE(noLoad.lowestSupply);
    EXPECT_EQ(*noLoad.lowestSupply, 21.0);
}

TEST(LowTempCheck, LevelsAndBuilding) {
    const CheckLoop warm = Loop(1, 170, 1.0, {Body(1200, 1300, 1.3), Body(800, 850, 1.3)});
    const CheckLoop mild = Loop(2, 170, 1.0, {Body(1200, 1800, 1.3)});
    const CheckLoop mild2 = Loop(3, 170, 1.0, {Body(1200, 1800, 1.3)});
    CheckLoop unchecked = Loop(4, 170, 1.0, {Body(1200, 1800, 1.3)});
    unchecked.calculated = false;
    const CheckLoop hopeless = Loop(5, 170, 1.0, {Body(1200, 1800, 1.3), Body(100, 0, 1.3)});

    const StudyCheck s = CheckStudy({warm, mild, mild2, unchecked},
                                    {{1, {2, 3}}, {2, {1, 4}}, {3, {4}}, {4, {9}}}, 70, 1.0, 0);
    const double warmLowest = *s.loops[0].lowestSupply;
    const double mildLowest = *s.loops[1].lowestSupply;
    ASSERT_GT(warmLowest, mildLowest);
    ASSERT_EQ(s.levels.size(), 4u);
    EXPECT_EQ(s.levels[0].lowestSupply, mildLowest);
    EXPECT_EQ(s.levels[0].limitingLoops, (std::vector<std::int16_t>{2, 3}));
    EXPECT_EQ(s.levels[1].lowestSupply, warmLowest);
    EXPECT_EQ(s.levels[1].limitingLoops, std::vector<std::int16_t>{1});
    EXPECT_EQ(s.levels[1].unchecked, std::vector<std::int16_t>{4});
    EXPECT_FALSE(s.levels[2].anyChecked);
    EXPECT_FALSE(s.levels[2].lowestSupply);
    EXPECT_FALSE(s.levels[3].anyChecked);
    EXPECT_EQ(s.building.lowestSupply, warmLowest);
    EXPECT_EQ(s.building.limitingLoops, std::vector<std::int16_t>{1});
    ASSERT_FALSE(s.building.limitingBodies.empty());
    for (const LimitingBody &b : s.building.limitingBodies)
        EXPECT_EQ(b.sheetNo, 1);

    // one loop never covered: the building has no temperature, and that loop limits it
    const StudyCheck h = CheckStudy({warm, hopeless}, {}, 70, 1.0, 0);
    EXPECT_FALSE(h.building.lowestSupply);
    EXPECT_EQ(h.building.limitingLoops, std::vector<std::int16_t>{5});
    ASSERT_EQ(h.building.limitingBodies.size(), 1u);
    EXPECT_EQ(h.building.limitingBodies[0].body, 1);
}

// A study large enough to be shared among the cores: every loop's figures
// are those of the loop checked alone, in the input's order, and a level that
// names a sheet twice counts it once.
TEST(LowTempCheck, LargeStudyGivesEachLoopItsOwnFigures) {
    std::vector<CheckLoop> loops;
    for (int i = 0; i < 1500; ++i) {
        const double v = i % 37;
        CheckLoop l = Loop(static_cast<std::int16_t>(i + 1), 120 + v * 3, i % 5 == 0 ? 0.6 : 1.0,
                           {Body(900 + v * 10, 1000 + (i % 11) * 90, 1.25 + (i % 3) * 0.05),
                            Body(700, 650 + v * 20, 1.3, 18 + i % 7)});
        l.calculated = i % 97 != 0;
        if (i % 89 == 0)
            l.flow = 0;
        loops.push_back(std::move(l));
    }
    const StudyCheck s = CheckStudy(loops, {{1, {7, 7, 8}}}, 65, 1.1, 2);
    ASSERT_EQ(s.loops.size(), loops.size());
    for (size_t i = 0; i < loops.size(); ++i) {
        const LoopCheck alone = CheckLoopAt(loops[i], 65, 1.1, 2);
        const LoopCheck &c = s.loops[i];
        ASSERT_EQ(c.skip, alone.skip) << i;
        EXPECT_EQ(c.flow, alone.flow) << i;
        EXPECT_EQ(c.returnTemp, alone.returnTemp) << i;
        EXPECT_EQ(c.lowestSupply, alone.lowestSupply) << i;
        EXPECT_EQ(c.limitingBodies, alone.limitingBodies) << i;
        ASSERT_EQ(c.bodies.size(), alone.bodies.size()) << i;
        for (size_t b = 0; b < c.bodies.size(); ++b) {
            EXPECT_EQ(c.bodies[b].output, alone.bodies[b].output) << i << " " << b;
            EXPECT_EQ(c.bodies[b].marked, alone.bodies[b].marked) << i << " " << b;
        }
    }
    ASSERT_EQ(s.levels.size(), 1u);
    const double highest = std::max(*s.loops[6].lowestSupply, *s.loops[7].lowestSupply);
    EXPECT_EQ(s.levels[0].lowestSupply, highest);
    std::vector<std::int16_t> limiting;
    for (std::int16_t sheet : {7, 8})
        if (*s.loops[static_cast<size_t>(sheet - 1)].lowestSupply == highest)
            limiting.push_back(sheet);
    EXPECT_EQ(s.levels[0].limitingLoops, limiting);
}

// A large study's first figures are those of its first loops, as the
// whole check gives them; the others' own rows tell their figures to come,
// their bodies' blank meanwhile (what they are checked with, and a loop not
// checked, shown already).  The
// search given the supply temperature brings them: settled, the check is
// the whole check, figure for figure and cell for cell.
TEST(LowTempCheck, FirstFiguresThenTheSearchBringsTheRest) {
    std::vector<CheckLoop> loops;
    for (int i = 0; i < 300; ++i) {
        const double v = i % 23;
        CheckLoop l = Loop(static_cast<std::int16_t>(i + 1), 110 + v * 4, i % 4 == 0 ? 0.7 : 1.0,
                           {Body(800 + v * 15, 900 + (i % 13) * 70, 1.3), Body(600, 700 + v * 9, 1.25, 22)});
        l.calculated = i % 41 != 7;
        loops.push_back(std::move(l));
    }
    const std::vector<LoopGroup> levels = {{1, {1, 2, 3, 250}}, {2, {100, 290}}};
    const Separators &seps = kGreekSeparators;
    const size_t first = 20;
    const StudyCheck whole = CheckStudy(loops, levels, 62, 0.9, 5);
    const StudyCheck shown = *CheckFirstFiguresTold(loops, levels, 62, 0.9, 5, first, {});
    EXPECT_FALSE(shown.searched);
    ASSERT_EQ(shown.loops.size(), loops.size());
    const auto cell = [&](const StudyCheck &c, size_t loop, std::int32_t body, int col) {
        return CheckCellText(loops, c, {static_cast<std::uint32_t>(loop), body}, col, seps);
    };
    for (size_t i = 0; i < loops.size(); ++i) {
        const LoopCheck &c = shown.loops[i];
        EXPECT_EQ(c.skip, whole.loops[i].skip) << i;
        EXPECT_EQ(c.pending, i >= first && c.checked()) << i;
        EXPECT_EQ(cell(shown, i, CheckRowSource::kLoopRow, CheckColFlow),
                  cell(whole, i, CheckRowSource::kLoopRow, CheckColFlow))
            << i;
        EXPECT_EQ(cell(shown, i, 1, CheckColLoad), cell(whole, i, 1, CheckColLoad)) << i;
        if (c.pending) {
            EXPECT_EQ(cell(shown, i, 1, CheckColOutput), "") << i;
            EXPECT_EQ(cell(shown, i, 1, CheckColTempIn), "") << i;
            EXPECT_EQ(cell(shown, i, CheckRowSource::kLoopRow, CheckColOutput), kSearchingText) << i;
            EXPECT_EQ(cell(shown, i, CheckRowSource::kLoopRow, CheckColReturn), kSearchingText) << i;
        } else {
            EXPECT_EQ(cell(shown, i, 0, CheckColOutput), cell(whole, i, 0, CheckColOutput)) << i;
            EXPECT_EQ(cell(shown, i, CheckRowSource::kLoopRow, CheckColBody),
                      cell(whole, i, CheckRowSource::kLoopRow, CheckColBody))
                << i;
        }
    }
    EXPECT_EQ(shown.loops[7].skip, LoopSkip::NotCalculated);  // among the first
    EXPECT_EQ(shown.loops[48].skip, LoopSkip::NotCalculated); // and after them

    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    LowestSearch search;
    search.start(
        loops, 0.9, 5,
        [&](size_t got, size_t total) {
            if (got < total)
                return;
            const std::lock_guard<std::mutex> lock(m);
            done = true;
            cv.notify_all();
        },
        {}, 62.0, first);
    {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return done; });
    }
    StudyCheck settled = shown;
    SettleSearches(loops, levels, search.finish(), settled);
    EXPECT_TRUE(settled.searched);
    for (size_t i = 0; i < loops.size(); ++i) {
        const LoopCheck &c = settled.loops[i], &w = whole.loops[i];
        EXPECT_FALSE(c.pending) << i;
        EXPECT_EQ(c.returnTemp, w.returnTemp) << i;
        EXPECT_EQ(c.lowestSupply, w.lowestSupply) << i;
        ASSERT_EQ(c.bodies.size(), w.bodies.size()) << i;
        for (size_t b = 0; b < c.bodies.size(); ++b)
            EXPECT_EQ(c.bodies[b].output, w.bodies[b].output) << i << " " << b;
    }
    const CheckTable a = BuildCheckTable("Μ", loops, settled, seps),
                     b = BuildCheckTable("Μ", loops, whole, seps);
    ASSERT_EQ(a.rows.size(), b.rows.size());
    for (size_t r = 0; r < a.rows.size(); ++r)
        EXPECT_EQ(a.rows[r].cells, b.rows[r].cells) << r;
    EXPECT_EQ(a.summary, b.summary);
}

// A check again at another supply temperature takes the earlier check's
// searches; another flow factor or tolerance searches anew.  Either way the
// figures are those of a check made afresh.
TEST(LowTempCheck, CheckAgainGivesTheFiguresOfAFreshCheck) {
    const std::vector<CheckLoop> loops = {
        Loop(1, 170, 1.0, {Body(1200, 1300, 1.3), Body(800, 850, 1.3)}),
        Loop(2, 170, 0.7, {Body(1200, 1800, 1.3)}),
        Loop(3, 170, 1.0, {Body(1200, 1800, 1.3), Body(100, 0, 1.3)}),
    };
    const std::vector<LoopGroup> levels = {{1, {1, 2}}, {2, {3}}};
    const StudyCheck earlier = CheckStudy(loops, levels, 70, 1.0, 0);
    const struct {
        double supply, flowFactor, tolerance;
    } cases[] = {{55, 1.0, 0}, {70, 1.4, 0}, {70, 1.0, 10}, {90, 0.6, 5}};
    for (const auto &c : cases) {
        const StudyCheck again = CheckStudy(loops, levels, c.supply, c.flowFactor, c.tolerance, &earlier);
        const StudyCheck fresh = CheckStudy(loops, levels, c.supply, c.flowFactor, c.tolerance);
        const std::string what =
            std::to_string(c.supply) + " " + std::to_string(c.flowFactor) + " " + std::to_string(c.tolerance);
        EXPECT_EQ(again.supply, c.supply) << what;
        ASSERT_EQ(again.loops.size(), fresh.loops.size()) << what;
        for (size_t i = 0; i < fresh.loops.size(); ++i) {
            EXPECT_EQ(again.loops[i].lowestSupply, fresh.loops[i].lowestSupply) << what << " loop " << i;
            EXPECT_EQ(again.loops[i].limitingBodies, fresh.loops[i].limitingBodies) << what << " loop " << i;
            EXPECT_EQ(again.loops[i].returnTemp, fresh.loops[i].returnTemp) << what << " loop " << i;
            ASSERT_EQ(again.loops[i].bodies.size(), fresh.loops[i].bodies.size());
            for (size_t b = 0; b < fresh.loops[i].bodies.size(); ++b)
                EXPECT_EQ(again.loops[i].bodies[b].output, fresh.loops[i].bodies[b].output) << what;
        }
        ASSERT_EQ(again.levels.size(), fresh.levels.size());
        for (size_t l = 0; l < fresh.levels.size(); ++l) {
            EXPECT_EQ(again.levels[l].lowestSupply, fresh.levels[l].lowestSupply) << what;
            EXPECT_EQ(again.levels[l].limitingLoops, fresh.levels[l].limitingLoops) << what;
        }
        EXPECT_EQ(again.building.lowestSupply, fresh.building.lowestSupply) << what;
        EXPECT_EQ(again.building.limitingLoops, fresh.building.limitingLoops) << what;
    }
}

// The table names the loops and bodies that hold the building up, marks the
// short bodies, and its workbook carries the figures as numbers.
TEST(LowTempCheck, TableAndWorkbook) {
    CheckLoop a = Loop(1, 50, 1.0, {Body(500, 600, 1.0), Body(500, 600, 1.0)});
    a.loopNo = "Κ1";
    a.bodies[0].label = "ΣΑΛ";
    a.bodies[1].label = "ΚΟΥΖ";
    CheckLoop b = Loop(2, 100, 1.0, {Body(300, 900, 1.3)});
    b.calculated = false;
    const std::vector<CheckLoop> loops{a, b};
    const StudyCheck check = CheckStudy(loops, {{1, {1, 2}}}, 80, 1.0, 0);
    const CheckTable t = BuildCheckTable("ΚΑΤΟΙΚΙΑ", loops, check, kGreekSeparators);
    ASSERT_EQ(t.rows.size(), 5u);
    EXPECT_EQ(t.rows[0].kind, CheckTableRow::Kind::Loop);
    EXPECT_EQ(t.rows[0].cells[CheckColReturn], "60,2"); // 7280/121
    EXPECT_EQ(t.rows[1].cells[CheckColOutput], "545");  // 6000/11
    EXPECT_FALSE(t.rows[1].marked);
    EXPECT_TRUE(t.rows[2].marked);
    EXPECT_EQ(t.rows[2].cells[CheckColMark], kShortMark);
    EXPECT_EQ(t.rows[2].cells[CheckColShortfall], "54"); // 500 − 446,28
    EXPECT_EQ(t.rows[2].cells[CheckColShortPercent], "10,7");
    EXPECT_NE(t.rows[3].cells[CheckColBody].find("δεν ελέγχθηκε"), std::string::npos);
    const std::string lowest = FormatFixed(*check.building.lowestSupply, 1, kGreekSeparators);
    EXPECT_EQ(t.rows[0].cells[CheckColLowest], lowest);
    ASSERT_EQ(t.summary.size(), 3u);
    for (const std::string &line : {t.summary[0], t.summary[1]}) {
        EXPECT_NE(line.find(lowest + " °C"), std::string::npos) << line;
        EXPECT_NE(line.find("φύλλο 1 (κύκλωμα Κ1), σώματα ΚΟΥΖ"), std::string::npos) << line;
        EXPECT_NE(line.find("δεν ελέγχθηκαν τα φύλλα 2"), std::string::npos) << line;
    }

    const Workbook book = CheckWorkbook(t, loops, check);
    auto at = [&](int row, int col) -> const WorkbookCell * {
        const WorkbookCell *found = nullptr;
        for (const WorkbookCell &c : book.cells)
            if (c.row == row && c.col == col)
                found = &c;
        return found;
    };
    // the title lines, a blank row, the headings, then the rows
    const int first = static_cast<int>(t.heading.size()) + 3;
    const WorkbookCell *output = at(first + 2, CheckColOutput + 1);
    ASSERT_TRUE(output);
    EXPECT_EQ(output->kind, WorkbookCell::Kind::Number);
    EXPECT_NEAR(output->number, 54000.0 / 121.0, 1e-9);
    ASSERT_TRUE(at(first + 2, CheckColMark + 1));
    EXPECT_EQ(at(first + 2, CheckColMark + 1)->text, kShortMark);
    EXPECT_FALSE(at(first + 1, CheckColMark + 1));
}

// On screen a group that several loops hold up lists each on its own line
// (a study of thousands of like loops names them all, and the window lays
// out only the lines in view); one loop keeps the printed line.
TEST(LowTempCheck, SummaryOnScreenListsEachLimitingLoopOnItsLine) {
    auto loopOf = [](std::int16_t sheet, const char *no) {
        CheckLoop l = Loop(sheet, 170, 1.0, {Body(1200, 1300, 1.3), Body(800, 850, 1.3)});
        l.loopNo = no;
        l.bodies[0].label = "Σ1";
        l.bodies[1].label = "Σ2";
        return l;
    };
    CheckLoop off = loopOf(9, "Κ9");
    off.calculated = false;
    const std::vector<CheckLoop> loops{loopOf(1, "Κ1"), loopOf(2, ""), loopOf(3, "Κ3"), off};
    // level 1: one loop; level 2: two like loops and one not checked
    const StudyCheck check = CheckStudy(loops, {{1, {1}}, {2, {2, 3, 9}}}, 70, 1.0, 0);
    const std::vector<std::string> printed = CheckSummaryLines(loops, check, kGreekSeparators);
    const std::vector<std::string> screen = CheckSummaryScreenLines(loops, check, kGreekSeparators);
    ASSERT_EQ(printed.size(), 4u);
    ASSERT_TRUE(check.building.lowestSupply);
    const std::string lowest = FormatFixed(*check.building.lowestSupply, 1, kGreekSeparators);
    // the like loops' bodies that hold them up, as every line names them
    std::string limits;
    for (int b : check.loops[0].limitingBodies)
        limits += (limits.empty() ? "" : ", ") + loops[0].bodies[static_cast<size_t>(b)].label;
    ASSERT_FALSE(limits.empty());
    const std::string head = "χαμηλότερη θερμοκρασία προσαγωγής " + lowest + " °C";
    EXPECT_EQ(printed[1], "ΣΤΑΘΜΗ 2: " + head + " - την ορίζουν: φύλλο 2, σώματα " + limits +
                              "· φύλλο 3 (κύκλωμα Κ3), σώματα " + limits + " - δεν ελέγχθηκαν τα φύλλα 9");
    const std::vector<std::string> expected{printed[0], // one loop: as printed
                                            "ΣΤΑΘΜΗ 2: " + head + " - την ορίζουν:",
                                            "    φύλλο 2, σώματα " + limits,
                                            "    φύλλο 3 (κύκλωμα Κ3), σώματα " + limits,
                                            "    δεν ελέγχθηκαν τα φύλλα 9",
                                            "ΚΤΙΡΙΟ: " + head + " - την ορίζουν:",
                                            "    φύλλο 1 (κύκλωμα Κ1), σώματα " + limits,
                                            "    φύλλο 2, σώματα " + limits,
                                            "    φύλλο 3 (κύκλωμα Κ3), σώματα " + limits,
                                            "    δεν ελέγχθηκαν τα φύλλα 9",
                                            printed[3]};
    EXPECT_EQ(screen, expected);
    EXPECT_EQ(printed[0], "ΣΤΑΘΜΗ 1: " + head + " - την ορίζουν: φύλλο 1 (κύκλωμα Κ1), σώματα " + limits);
}

// Each loop's row tells what the loop was checked with: its flow at the
// check (the design flow times the factor), α and the supply temperature its
// sheet was sized for; the bodies' rows leave them empty.
TEST(LowTempCheck, LoopRowCarriesWhatTheLoopWasCheckedWith) {
    CheckLoop loop = Loop(3, 150, 0.4, {Body(500, 900, 1.3)});
    loop.designSupply = 82.5;
    CheckLoop unchecked = Loop(4, 90, 1.0, {Body(300, 900, 1.3)});
    unchecked.designSupply = 70;
    unchecked.calculated = false;
    const std::vector<CheckLoop> loops{loop, unchecked};
    const StudyCheck check = CheckStudy(loops, {}, 70, 1.2, 0);
    EXPECT_DOUBLE_EQ(check.loops[0].flow, 180);
    EXPECT_DOUBLE_EQ(check.loops[0].bypassShare, 0.4);
    EXPECT_DOUBLE_EQ(check.loops[0].designSupply, 82.5);

    const CheckTable t = BuildCheckTable("", loops, check, kGreekSeparators);
    ASSERT_EQ(t.rows.size(), 4u);
    const struct {
        size_t row;
        const char *flow, *share, *supply;
    } cases[] = {{0, "180,0", "0,40", "82,5"}, {1, "", "", ""}, {2, "108,0", "1,00", "70,0"}};
    for (const auto &c : cases) {
        EXPECT_EQ(t.rows[c.row].cells[CheckColFlow], c.flow) << c.row;
        EXPECT_EQ(t.rows[c.row].cells[CheckColShare], c.share) << c.row;
        EXPECT_EQ(t.rows[c.row].cells[CheckColDesignSupply], c.supply) << c.row;
    }

    // in the workbook as numbers
    const Workbook book = CheckWorkbook(t, loops, check);
    const int first = static_cast<int>(t.heading.size()) + 3;
    auto number = [&](int col) {
        for (const WorkbookCell &c : book.cells)
            if (c.row == first && c.col == col + 1 && c.kind == WorkbookCell::Kind::Number)
                return c.number;
        return -1.0;
    };
    EXPECT_DOUBLE_EQ(number(CheckColFlow), 180);
    EXPECT_DOUBLE_EQ(number(CheckColShare), 0.4);
    EXPECT_DOUBLE_EQ(number(CheckColDesignSupply), 82.5);
}

class LowTempInputTest : public test::TempFolderTest {};

// The stored sheets give the loops: the installed outputs, the designed
// flow, the bodies up to the first row without a label.
TEST_F(LowTempInputTest, LoopsOfTheStoredStudy) {
    test::StoredSheetSpec a = test::ExampleLoopSheet(1, 3);
    a.bodies[0].output = 1500;
    a.bodies[1].output = 950;
    a.bodies[2].output = 1210.5f;
    test::StoredSheetSpec b = test::ExampleLoopSheet(2, 2);
    b.sheet.Calculated = 0;
    b.sheet.Flow = 0;
    test::WriteStudy(dir, {a, b});

    const std::vector<CheckLoop> loops = ReadCheckLoops(dir);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0].sheetNo, 1);
    EXPECT_EQ(loops[0].loopNo, "1");
    EXPECT_FLOAT_EQ(loops[0].flow, 120.5f);
    EXPECT_EQ(loops[0].designSupply, 85);
    EXPECT_TRUE(loops[0].calculated);
    EXPECT_EQ(loops[0].bypassShare, LoopBypassShareFor(dir, 1));
    ASSERT_EQ(loops[0].bodies.size(), 3u);
    EXPECT_EQ(loops[0].bodies[0].label, "Σ11");
    EXPECT_EQ(loops[0].bodies[0].load, 1200);
    EXPECT_EQ(loops[0].bodies[2].output60, 1210.5);
    EXPECT_EQ(loops[0].bodies[1].body, "II/905/2");
    EXPECT_EQ(loops[0].bodies[0].exponent, CategoryExponentFor(dir, 1));
    EXPECT_FALSE(loops[1].calculated);
    EXPECT_EQ(loops[1].bodies.size(), 2u);
    EXPECT_TRUE(ReadCheckLoops(dir / "none").empty());
}

// A stored load that is no load is refused, naming its sheet and row, and
// nothing is checked; the largest load a cell takes is checked.
TEST_F(LowTempInputTest, DamagedLoadIsRefused) {
    const struct {
        float load;
        bool damaged;
    } cases[] = {{std::numeric_limits<float>::infinity(), true},
                 {std::numeric_limits<float>::quiet_NaN(), true},
                 {-1.0f, true},
                 {1e30f, true},
                 {static_cast<float>(kMaxBodyLoad), false},
                 {0.0f, false}};
    for (const auto &c : cases) {
        test::StoredSheetSpec a = test::ExampleLoopSheet(1, 3);
        test::StoredSheetSpec b = test::ExampleLoopSheet(2, 3);
        b.bodies[1].load = c.load;
        test::WriteStudy(dir, {a, b});
        // through the pages, and straight from the files as the window reads
        for (const CheckInput &in : {CheckInputOf(ReadLoopPages(dir), dir), ReadCheckInput(dir)}) {
            ASSERT_EQ(in.damaged.has_value(), c.damaged) << c.load;
            if (c.damaged) {
                EXPECT_EQ(in.damaged->sheet, 2) << c.load;
                EXPECT_EQ(in.damaged->row, 2) << c.load;
                EXPECT_TRUE(in.loops.empty()) << c.load;
            } else {
                EXPECT_EQ(in.loops.size(), 2u) << c.load;
            }
        }
    }
}

void ExpectSameLoops(const std::vector<CheckLoop> &got, const std::vector<CheckLoop> &want,
                     const char *what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        const CheckLoop &a = got[i], &b = want[i];
        EXPECT_EQ(a.sheetNo, b.sheetNo) << what << " " << i;
        EXPECT_EQ(a.loopNo, b.loopNo) << what << " " << i;
        EXPECT_EQ(a.flow, b.flow) << what << " " << i;
        EXPECT_EQ(a.bypassShare, b.bypassShare) << what << " " << i;
        EXPECT_EQ(a.designSupply, b.designSupply) << what << " " << i;
        EXPECT_EQ(a.calculated, b.calculated) << what << " " << i;
        ASSERT_EQ(a.bodies.size(), b.bodies.size()) << what << " " << i;
        for (size_t k = 0; k < a.bodies.size(); ++k) {
            const CheckBody &x = a.bodies[k], &y = b.bodies[k];
            EXPECT_TRUE(x.label == y.label && x.load == y.load && x.output60 == y.output60 &&
                        x.exponent == y.exponent && x.roomTemp == y.roomTemp && x.body == y.body)
                << what << " " << i << "/" << k << ": " << x.label << " " << y.label;
        }
    }
}

// The window reads the check's input straight from the files, keeping
// only what the check takes of each row: the loops are those of the
// pages, however the rows lie in "LOOPS.TMP" (as stored, the sheets'
// blocks in another order, a row of sheet 1 strayed after sheet 3's) and
// whether the labels and bodies are padded with blanks or zero bytes (a
// label of zero bytes alone is no label).  A read stopped gives nothing.
TEST_F(LowTempInputTest, InputReadStraightIsThatOfThePages) {
    const struct {
        const char *what;
        std::vector<int> order;  // record i of the file is record order[i] as stored
        bool zeroBlanks = false; // the label's and body's blanks stored as zero bytes
    } cases[] = {
        {"as stored", {}},
        {"sheets in another order",
         {16, 17, 18, 19, 20, 21, 22, 23, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"a row astray",
         {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 7}},
        {"blanks as zero bytes", {}, true},
    };
    for (const auto &c : cases) {
        test::StoredSheetSpec a = test::ExampleLoopSheet(1, 3);
        a.bodies[1].output = 950;
        a.bodies[1].body = "ΙΙ/905/ΑΒΓΔΕΖΗΘΙΚΛ"; // longer than a short string
        test::StoredSheetSpec b = test::ExampleLoopSheet(2, 8);
        b.sheet.Calculated = 0;
        test::StoredSheetSpec d = test::ExampleLoopSheet(3, 2);
        d.bodies[0].label = ""; // no bodies: the first row has no label
        test::WriteStudy(dir, {a, b, d});
        if (!c.order.empty()) {
            std::string bytes;
            {
                std::ifstream in(dir / kLoopsFile, std::ios::binary);
                bytes.assign(std::istreambuf_iterator<char>(in), {});
            }
            ASSERT_EQ(bytes.size(), c.order.size() * LoopRecord::kLength);
            std::string moved;
            for (int from : c.order)
                moved += bytes.substr(static_cast<size_t>(from) * LoopRecord::kLength, LoopRecord::kLength);
            std::ofstream(dir / kLoopsFile, std::ios::binary | std::ios::trunc) << moved;
        }
        if (c.zeroBlanks) {
            std::string bytes;
            {
                std::ifstream in(dir / kLoopsFile, std::ios::binary);
                bytes.assign(std::istreambuf_iterator<char>(in), {});
            }
            // the label (5 bytes at 203) and the body (15 at 251) of each row
            for (size_t at = 0; at + LoopRecord::kLength <= bytes.size(); at += LoopRecord::kLength)
                for (const auto &[from, width] : {std::pair<size_t, size_t>{203, 5}, {251, 15}})
                    for (size_t i = at + from; i < at + from + width; ++i)
                        if (bytes[i] == ' ')
                            bytes[i] = '\0';
            std::ofstream(dir / kLoopsFile, std::ios::binary | std::ios::trunc) << bytes;
        }
        const CheckInput pages = CheckInputOf(ReadLoopPages(dir), dir);
        const CheckInput straight = ReadCheckInput(dir);
        ASSERT_FALSE(pages.damaged || straight.damaged) << c.what;
        ASSERT_EQ(pages.loops.size(), 3u) << c.what;
        ExpectSameLoops(straight.loops, pages.loops, c.what);
        if (c.order.empty()) { // zero bytes read as blanks: the bodies stay as stored
            EXPECT_EQ(straight.loops[0].bodies.size(), 3u) << c.what;
            EXPECT_TRUE(straight.loops[2].bodies.empty()) << c.what;
        }
    }
    const std::atomic<bool> stopped{true};
    const CheckInput none = ReadCheckInput(dir, &stopped);
    EXPECT_TRUE(none.loops.empty() && !none.damaged);
}

} // namespace
} // namespace tervan
