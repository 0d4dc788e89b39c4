#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "catalogue/categories.h"
#include "sheets/heatpumpbodies.h"
#include "sheets/loopcalc.h"
#include "sheets/lowtempinput.h"
#include "tests/support/tempfolder.h"

namespace tervan {
namespace {

namespace fs = std::filesystem;

// A panel type of the small catalogue: 100 mm a step, 4 to `most` steps.
SomaTypeRecord Panel(const char *type, float height, float depth, float perStep, std::int16_t most = 20,
                     const char *discontinuities = "") {
    SomaTypeRecord r;
    r.CategoryNumber = 2;
    r.SomaType = type;
    r.Step = 100;
    r.FirstSoma = "100";
    r.MinSteps = 4;
    r.MaxSteps = most;
    r.UnitOutput = perStep;
    r.Height = height;
    r.Width = depth;
    r.Discon = discontinuities;
    return r;
}

// The small catalogue: 22/600 (installed), one size taller, one panel type
// more, and the type both at once (no neighbour of 22/600).
std::vector<SomaTypeRecord> SmallCatalogue() {
    return {Panel("22/600", 600, 100, 200), Panel("22/900", 900, 100, 280), Panel("33/600", 600, 155, 290),
            Panel("33/900", 900, 155, 400)};
}

struct BodySpec {
    double load;
    double output60;
    const char *type;
    float length; // m
};

// One loop of category 2 designed at 85 °C with a drop of 20 K, its pipe
// Φ16x1, 40 m long with 3 m of other resistances; exponent 1 so that every
// output has a closed form.
HeatPumpInput OneLoop(const std::vector<BodySpec> &bodies, std::vector<SomaTypeRecord> catalogue,
                      double alpha = 1.0) {
    HeatPumpInput in;
    CheckLoop loop;
    loop.sheetNo = 1;
    loop.loopNo = "1";
    loop.bypassShare = alpha;
    loop.designSupply = 85;
    LoopPage page;
    page.sheet.SheetNo = 1;
    page.sheet.Pipe = "Φ16x1";
    page.sheet.TempDrop = 20;
    page.sheet.InletTemp = 85;
    page.sheet.LoopLength = 40;
    page.sheet.OtherRes = 3;
    page.sheet.Category = 2;
    page.sheet.Calculated = -1;
    float load = 0;
    for (const BodySpec &s : bodies) {
        CheckBody b;
        b.label = "Σ";
        b.load = s.load;
        b.output60 = s.output60;
        b.exponent = 1.0;
        b.roomTemp = 20;
        loop.bodies.push_back(b);
        LoopRecord r;
        r.SheetNo = 1;
        r.Label = "Σ";
        r.Load = static_cast<float>(s.load);
        r.Type = s.type;
        r.BodyOutput = static_cast<float>(s.output60);
        r.BodyLength = s.length;
        page.records.push_back(r);
        load = static_cast<float>(static_cast<double>(load) + s.load);
    }
    page.sheet.Load = load;
    page.sheet.Flow = ShownFlow(LoopFlow(load, 20));
    const auto pipe = FindPipeArea("Φ16x1", kGreekSeparators);
    page.sheet.Velocity = LoopVelocity(page.sheet.Flow, pipe->area);
    page.sheet.SpecificResistance = SpecificResistance(page.sheet.Flow, pipe->diameter);
    loop.flow = page.sheet.Flow;
    in.loops.push_back(loop);
    in.pages.push_back(page);
    ProposalCategory c;
    c.number = 2;
    c.records = std::move(catalogue);
    in.categories.push_back(std::move(c));
    return in;
}

HeatPumpTarget Target(double supply, double drop, double velocityLimit = 1.0) {
    HeatPumpTarget t;
    t.supply = supply;
    t.loopDrop = drop;
    t.velocityLimit = velocityLimit;
    return t;
}

// A body of exponent 1 with water at `tempIn` and `bodyFlow` through it,
// room 20 °C: Φ = Φ60·(t_in − Φ/(2q) − 20)/60 solved for Φ.
double ByHand(double output60, double tempIn, double bodyFlow) {
    return output60 * (tempIn - 20.0) / (60.0 + output60 / (2.0 * bodyFlow));
}

// Two bodies (1000 and 800 kcal/h on 22/600 of 8 and 6 steps) moved to
// 55 °C with a drop of 10 K: the flow doubles, both fall short; the first
// gets the taller body of its length, the second (with the colder water the
// first's replacement leaves) nothing of its length covers and it gets the
// shortest taller body that does.
TEST(HeatPumpBodies, LoopWorkedByHand) {
    const HeatPumpInput in =
        OneLoop({{1000, 1600, "22/600", 0.8f}, {800, 1200, "22/600", 0.6f}}, SmallCatalogue());
    const HeatPumpBodies r = ConvertForHeatPump(in, Target(55, 10, 0.3));
    ASSERT_EQ(r.loops.size(), 1u);
    const HeatPumpLoop &l = r.loops[0];
    ASSERT_TRUE(l.checked());
    EXPECT_EQ(l.oldFlow, 90.0);
    EXPECT_EQ(l.newFlow, 180.0);
    EXPECT_EQ(l.flowFactor, 2.0);
    ASSERT_EQ(l.bodies.size(), 2u);

    // the installed bodies, as the check works them
    const double a = ByHand(1600, 55, 180); // 868,97
    const double aAfter = 55 - a / 180;
    const double b = ByHand(1200, aAfter, 180); // 571,6
    EXPECT_NEAR(l.bodies[0].installed.output, a, 1e-6);
    EXPECT_NEAR(l.bodies[1].installed.output, b, 1e-6);
    EXPECT_NEAR(a, 868.97, 0.01);
    EXPECT_TRUE(l.bodies[0].installed.marked);
    EXPECT_TRUE(l.bodies[1].installed.marked);
    EXPECT_NEAR(l.returnTemp, aAfter - b / 180, 1e-9);

    // the first: 22/900 and 33/600 of 800 mm both cover, 22/900 is smaller
    ASSERT_TRUE(l.bodies[0].changes());
    const BodyProposal &p0 = *l.bodies[0].proposal;
    EXPECT_EQ(p0.kind, ProposalKind::SameLength);
    EXPECT_EQ(p0.designation, "22/900/800");
    EXPECT_EQ(p0.output60, 2240);
    EXPECT_FLOAT_EQ(p0.length, 0.8f);
    const double a2 = ByHand(2240, 55, 180); // 1183,9
    EXPECT_NEAR(p0.output, a2, 1e-6);
    EXPECT_NEAR(l.bodies[0].output, a2, 1e-6);

    // the second, reached by the water the replacement leaves
    const double t2 = 55 - a2 / 180; // 48,42
    EXPECT_NEAR(l.bodies[1].tempIn, t2, 1e-9);
    ASSERT_TRUE(l.bodies[1].changes());
    const BodyProposal &p1 = *l.bodies[1].proposal;
    EXPECT_LT(ByHand(6 * 280, t2, 180), 800); // 22/900 of 600 mm: 738
    EXPECT_LT(ByHand(6 * 290, t2, 180), 800); // 33/600 of 600 mm: 763
    EXPECT_EQ(p1.kind, ProposalKind::Taller);
    EXPECT_EQ(p1.designation, "22/900/700");
    EXPECT_EQ(p1.units, 7);
    EXPECT_NEAR(p1.output, ByHand(1960, t2, 180), 1e-6); // 851,2
    EXPECT_NEAR(l.convertedReturnTemp, t2 - p1.output / 180, 1e-9);

    EXPECT_EQ(l.count.changes, 2);
    EXPECT_EQ(l.count.stays, 0);
    EXPECT_NEAR(l.count.newOutput, a2 + p1.output, 1e-6);
    EXPECT_EQ(l.count.newOutput60, 2240 + 1960);
    EXPECT_EQ(r.building.changes, 2);

    // the pipe: Φ16x1 (14 mm bore) at 180 l/h, 40 + 3 m and 2 bodies
    ASSERT_TRUE(l.pipeKnown);
    EXPECT_NEAR(l.newVelocity, 0.3248, 1e-4);
    EXPECT_NEAR(l.newSpecific, 18.695, 1e-3);
    EXPECT_NEAR(l.newFriction, 18.695 * (40 + 3 + 2 * 2 + 13.5), 0.1); // 1131,1
    EXPECT_NEAR(l.oldVelocity, l.newVelocity / 2, 1e-6);
    EXPECT_NEAR(l.oldFriction, l.newFriction / 2, 1e-3);
    EXPECT_TRUE(l.overVelocity);
    EXPECT_EQ(r.loopsOverVelocity, 1);
    EXPECT_FALSE(ConvertForHeatPump(in, Target(55, 10, 0.5)).loops[0].overVelocity);
}

// With a bypass share the bodies take α of the new flow, the loop water
// falls by each output over the whole flow.
TEST(HeatPumpBodies, BypassShareAsTheCheckTakesIt) {
    const HeatPumpInput in =
        OneLoop({{500, 1600, "22/600", 0.8f}, {500, 1600, "22/600", 0.8f}}, SmallCatalogue(), 0.4);
    const HeatPumpLoop l = ConvertForHeatPump(in, Target(55, 10)).loops[0];
    ASSERT_TRUE(l.checked());
    EXPECT_EQ(l.newFlow, 100.0);
    const double a = ByHand(1600, 55, 40);
    EXPECT_NEAR(l.bodies[0].installed.output, a, 1e-6);
    EXPECT_NEAR(l.bodies[1].installed.output, ByHand(1600, 55 - a / 100, 40), 1e-6);
    EXPECT_NEAR(l.bodies[0].installed.tempOut, 55 - a / 40, 1e-9);
    EXPECT_FALSE(l.bodies[0].proposal);
    EXPECT_EQ(l.count.stays, 2);
}

// The order of the proposals for one 22/600 body of 800 mm (1600 kcal/h at
// 60 K) at 55 °C and a drop of 10 K.
TEST(HeatPumpBodies, ProposalOrder) {
    const auto without = [](std::vector<SomaTypeRecord> c, const std::string &type) {
        std::erase_if(c, [&](const SomaTypeRecord &r) { return r.SomaType == type; });
        return c;
    };
    const auto with = [](std::vector<SomaTypeRecord> c, const SomaTypeRecord &r) {
        for (SomaTypeRecord &old : c)
            if (old.SomaType == r.SomaType)
                old = r;
        return c;
    };
    const struct {
        const char *what;
        double load;
        std::vector<SomaTypeRecord> catalogue;
        ProposalKind kind;
        const char *designation;
        int shorter = 1; // steps to the next shorter body of its series
    } cases[] = {
        {"both of the length cover: the smaller, the taller", 1000, SmallCatalogue(),
         ProposalKind::SameLength, "22/900/800"},
        {"both of the length cover: the smaller, more panels", 980,
         with(SmallCatalogue(), Panel("33/600", 600, 155, 250)), ProposalKind::SameLength, "33/600/800"},
        {"nothing of the length: the shortest taller", 1500, SmallCatalogue(), ProposalKind::Taller,
         "22/900/1100"},
        {"a taller series that skips the size: the next", 1500,
         with(SmallCatalogue(), Panel("22/900", 900, 100, 280, 20, "11")), ProposalKind::Taller,
         "22/900/1200", 2},
        {"the taller series too short: more panels", 1500,
         with(SmallCatalogue(), Panel("22/900", 900, 100, 280, 9)), ProposalKind::MorePanels, "33/600/1100"},
        {"no taller, no deeper: the same type longer", 1450,
         without(without(SmallCatalogue(), "22/900"), "33/600"), ProposalKind::SameTypeLonger, "22/600/1500"},
        {"nothing of the neighbours covers", 3500, SmallCatalogue(), ProposalKind::NoneFits, ""},
        {"a catalogue without heights or depths",
         1050,
         {Panel("22/600", 0, 0, 200), Panel("22/900", 0, 0, 280)},
         ProposalKind::SameTypeLonger,
         "22/600/1100"},
    };
    for (const auto &c : cases) {
        const HeatPumpInput in = OneLoop({{c.load, 1600, "22/600", 0.8f}}, c.catalogue);
        const HeatPumpLoop l = ConvertForHeatPump(in, Target(55, 10)).loops[0];
        ASSERT_EQ(l.bodies.size(), 1u) << c.what;
        ASSERT_TRUE(l.bodies[0].proposal) << c.what;
        const BodyProposal &p = *l.bodies[0].proposal;
        EXPECT_EQ(p.kind, c.kind) << c.what;
        EXPECT_EQ(p.designation, c.designation) << c.what;
        if (!p.fits())
            continue;
        // it covers, one step shorter of its type does not
        EXPECT_GE(p.output, c.load) << c.what;
        const double q = l.newFlow;
        EXPECT_NEAR(p.output, ByHand(p.output60, 55, q), 1e-6) << c.what;
        if (c.kind != ProposalKind::SameLength) {
            EXPECT_LT(ByHand(p.output60 / p.units * (p.units - c.shorter), 55, q), c.load) << c.what;
        }
    }
}

// A body nothing covers keeps its place and its output, and says so; the
// body after it is walked with the water it leaves.
TEST(HeatPumpBodies, BodyNothingCovers) {
    const HeatPumpInput in =
        OneLoop({{3500, 1600, "22/600", 0.8f}, {200, 1600, "22/600", 0.8f}}, SmallCatalogue());
    const HeatPumpBodies r = ConvertForHeatPump(in, Target(55, 10));
    const HeatPumpLoop &l = r.loops[0];
    ASSERT_TRUE(l.bodies[0].proposal);
    EXPECT_FALSE(l.bodies[0].changes());
    EXPECT_EQ(ProposalKindText(l.bodies[0].proposal->kind), std::string(kNoneFitsText));
    EXPECT_EQ(l.bodies[0].output, l.bodies[0].installed.output);
    EXPECT_FALSE(l.bodies[1].proposal);
    EXPECT_EQ(l.bodies[1].output, l.bodies[1].installed.output);
    EXPECT_EQ(l.count.noneFits, 1);
    EXPECT_EQ(l.count.stays, 2);
    EXPECT_EQ(l.count.changes, 0);
    EXPECT_EQ(r.building.noneFits, 1);

    // a body whose type the category does not hold has nothing proposed
    HeatPumpInput unknown = in;
    unknown.pages[0].records[0].Type = "ΑΓΝΩΣΤΟΣ";
    EXPECT_FALSE(ConvertForHeatPump(unknown, Target(55, 10)).loops[0].bodies[0].changes());
}

// A body that covers its load with the installed bodies above it falls short
// once the one above is replaced, and gets a proposal of its own.
TEST(HeatPumpBodies, ReplacementAboveTakesTheWaterOfTheBodiesBelow) {
    // the second body covers 1090 kcal/h after the installed first one
    // (1124), not after its replacement (1068), which takes more heat out of
    // the water
    const HeatPumpInput in =
        OneLoop({{1000, 1600, "22/600", 0.8f}, {1090, 2400, "22/600", 1.2f}}, SmallCatalogue());
    const HeatPumpLoop l = ConvertForHeatPump(in, Target(55, 10)).loops[0];
    ASSERT_TRUE(l.bodies[0].changes());
    EXPECT_FALSE(l.bodies[1].installed.marked);
    EXPECT_LT(l.bodies[1].tempIn, l.bodies[1].installed.tempIn);
    ASSERT_TRUE(l.bodies[1].proposal);
    EXPECT_TRUE(l.bodies[1].changes());
    EXPECT_NEAR(l.bodies[1].installed.output, 1124.48, 0.01);
    EXPECT_GE(l.bodies[1].output, 1090);
    EXPECT_EQ(l.count.markedInstalled, 1);
    EXPECT_EQ(l.count.changes, 2);
}

TEST(HeatPumpBodies, LoopsWithoutFigures) {
    HeatPumpInput in = OneLoop({{1000, 1600, "22/600", 0.8f}}, SmallCatalogue());
    EXPECT_EQ(ConvertForHeatPump(in, Target(55, 0)).loops[0].skip, LoopSkip::NoFlow);
    EXPECT_EQ(ConvertForHeatPump(in, Target(55, std::nan(""))).loops[0].skip, LoopSkip::NoFlow);
    in.loops[0].calculated = false;
    const HeatPumpBodies r = ConvertForHeatPump(in, Target(55, 10));
    EXPECT_EQ(r.loops[0].skip, LoopSkip::NotCalculated);
    EXPECT_EQ(r.loopsChecked, 0);
    EXPECT_EQ(r.building.stays, 0);
}

// ---- real studies -------------------------------------------------------

class HeatPumpStudyTest : public test::TempFolderTest {
protected:
    // The calculated study `name` of tests/studies in the folder, with the
    // shipped categories.
    void Open(const std::string &name) {
        const fs::path from = fs::path(TERVAN_STUDIES_DIR) / name / "expected";
        fs::copy_file(from / "Μελέτη.sht", dir / kSheetsFile, fs::copy_options::overwrite_existing);
        fs::copy_file(from / "Μελέτη.lps", dir / kLoopsFile, fs::copy_options::overwrite_existing);
        const fs::path seed = TERVAN_SEED_DIR;
        fs::copy_file(seed / kBasicMaster, dir / kClassicCategoryFile, fs::copy_options::overwrite_existing);
        fs::copy_file(seed / "Πάνελ Χάλυβα.ths", dir / "Πάνελ Χάλυβα.ths",
                      fs::copy_options::overwrite_existing);
    }
};

// At the supply and the drop a study was designed with, the conversion
// gives today's figures: the same flow, velocity and friction, every body
// as the check works it at its design supply.
TEST_F(HeatPumpStudyTest, DesignedTargetGivesTodaysFigures) {
    for (const char *name : {"one-sheet", "three-sheets", "hundred-sheets"}) {
        Open(name);
        const HeatPumpInput in = ReadHeatPumpInput(dir);
        ASSERT_FALSE(in.loops.empty()) << name;
        ASSERT_EQ(in.pages.size(), in.loops.size()) << name;
        for (size_t i = 0; i < in.loops.size(); ++i) {
            const SheetRecord &s = in.pages[i].sheet;
            HeatPumpInput one = in;
            one.loops = {in.loops[i]};
            one.pages = {in.pages[i]};
            const HeatPumpLoop l = ConvertForHeatPump(one, Target(s.InletTemp, s.TempDrop)).loops[0];
            ASSERT_TRUE(l.checked()) << name << " " << s.SheetNo;
            EXPECT_EQ(l.newFlow, l.oldFlow) << name << " " << s.SheetNo;
            EXPECT_EQ(l.flowFactor, 1.0) << name << " " << s.SheetNo;
            EXPECT_EQ(l.newVelocity, l.oldVelocity) << name << " " << s.SheetNo;
            EXPECT_EQ(l.newSpecific, l.oldSpecific) << name << " " << s.SheetNo;
            EXPECT_EQ(l.newFriction, l.oldFriction) << name << " " << s.SheetNo;
            EXPECT_EQ(l.newFriction, in.pages[i].friction) << name << " " << s.SheetNo;
            const LoopCheck c = CheckLoopAt(in.loops[i], s.InletTemp, 1.0, 0);
            ASSERT_EQ(l.bodies.size(), c.bodies.size());
            for (size_t b = 0; b < c.bodies.size(); ++b) {
                EXPECT_EQ(l.bodies[b].installed.output, c.bodies[b].output) << name << " " << s.SheetNo;
                EXPECT_EQ(l.bodies[b].installed.marked, c.bodies[b].marked) << name << " " << s.SheetNo;
            }
        }
    }
}

// The loops are converted apart on the machine's cores: the whole study
// gives each loop what it gives converted alone, and the totals are those
// of the loops, in any share of the work.
TEST_F(HeatPumpStudyTest, EveryLoopConvertsAsItDoesAlone) {
    Open("hundred-sheets");
    HeatPumpInput in = ReadHeatPumpInput(dir);
    // enough loops for several parts of the work
    const size_t loops = in.loops.size();
    for (int copy = 0; copy < 3; ++copy)
        for (size_t i = 0; i < loops; ++i) {
            in.loops.push_back(in.loops[i]);
            in.pages.push_back(in.pages[i]);
        }
    ASSERT_GE(in.loops.size(), 256u);
    const HeatPumpTarget target = Target(50, 7);
    const HeatPumpBodies whole = ConvertForHeatPump(in, target);
    ASSERT_EQ(whole.loops.size(), in.loops.size());
    int checked = 0, over = 0, changes = 0;
    for (size_t i = 0; i < in.loops.size(); ++i) {
        HeatPumpInput one = in;
        one.loops = {in.loops[i]};
        one.pages = {in.pages[i]};
        const HeatPumpLoop alone = ConvertForHeatPump(one, target).loops[0];
        const HeatPumpLoop &l = whole.loops[i];
        const std::string at = "loop " + std::to_string(i);
        ASSERT_EQ(l.skip, alone.skip) << at;
        EXPECT_EQ(l.newFlow, alone.newFlow) << at;
        EXPECT_EQ(l.returnTemp, alone.returnTemp) << at;
        EXPECT_EQ(l.convertedReturnTemp, alone.convertedReturnTemp) << at;
        EXPECT_EQ(l.overVelocity, alone.overVelocity) << at;
        ASSERT_EQ(l.bodies.size(), alone.bodies.size()) << at;
        for (size_t b = 0; b < l.bodies.size(); ++b) {
            EXPECT_EQ(l.bodies[b].output, alone.bodies[b].output) << at << " body " << b;
            EXPECT_EQ(l.bodies[b].changes(), alone.bodies[b].changes()) << at << " body " << b;
        }
        EXPECT_EQ(l.count.changes, alone.count.changes) << at;
        EXPECT_EQ(l.count.newOutput, alone.count.newOutput) << at;
        checked += l.checked();
        over += l.checked() && l.overVelocity;
        changes += l.checked() ? l.count.changes : 0;
    }
    EXPECT_EQ(whole.loopsChecked, checked);
    EXPECT_EQ(whole.loopsOverVelocity, over);
    EXPECT_EQ(whole.building.changes, changes);
    EXPECT_GT(changes, 0); // the target moves bodies
}

// At a heat pump's targets the real studies run through, the bodies the
// conversion marks are those the check marks at the same supply and flow,
// and every proposal covers its load where it stands.
TEST_F(HeatPumpStudyTest, MarksMatchTheCheck) {
    for (const char *name : {"one-sheet", "three-sheets", "hundred-sheets"}) {
        Open(name);
        const HeatPumpInput in = ReadHeatPumpInput(dir);
        for (const HeatPumpTarget &t : {Target(55, 10), Target(45, 5), Target(50, 20)}) {
            const HeatPumpBodies r = ConvertForHeatPump(in, t);
            ASSERT_EQ(r.loops.size(), in.loops.size());
            int bodies = 0, marked = 0;
            for (size_t i = 0; i < in.loops.size(); ++i) {
                const HeatPumpLoop &l = r.loops[i];
                ASSERT_TRUE(l.checked()) << name;
                const LoopCheck c = CheckLoopAt(in.loops[i], t.supply, l.flowFactor, t.tolerancePercent);
                ASSERT_EQ(l.bodies.size(), c.bodies.size());
                for (size_t b = 0; b < c.bodies.size(); ++b) {
                    const HeatPumpBody &hb = l.bodies[b];
                    EXPECT_EQ(hb.installed.marked, c.bodies[b].marked)
                        << name << " " << l.sheetNo << "/" << b;
                    marked += c.bodies[b].marked;
                    // what stands there covers its load, unless nothing does
                    if (hb.changes() || !hb.proposal) {
                        EXPECT_TRUE(Covers(in.loops[i].bodies[b].load, hb.output, t.tolerancePercent))
                            << name << " " << l.sheetNo << "/" << b;
                    }
                }
                bodies += static_cast<int>(l.bodies.size());
                EXPECT_EQ(l.count.changes + l.count.stays, static_cast<int>(l.bodies.size()));
            }
            EXPECT_EQ(r.building.changes + r.building.stays, bodies) << name;
            EXPECT_EQ(r.building.markedInstalled, marked) << name;
        }
    }
    // the large study's bodies short at 45 °C get bodies of its categories
    const HeatPumpBodies r = ConvertForHeatPump(ReadHeatPumpInput(dir), Target(45, 10));
    EXPECT_GT(r.building.changes, 0);
}

// The straight read of the stored study decodes only the loop rows' fields
// the conversion takes: it converts to the very figures and proposals of
// the whole pages.
TEST_F(HeatPumpStudyTest, StraightReadConvertsAsTheWholePages) {
    for (const char *name : {"one-sheet", "three-sheets", "hundred-sheets"}) {
        Open(name);
        const HeatPumpInput straight = ReadHeatPumpInput(dir);
        const HeatPumpInput whole = HeatPumpInputOf(ReadLoopPages(dir), dir);
        ASSERT_EQ(straight.pages.size(), whole.pages.size()) << name;
        for (const HeatPumpTarget &t : {Target(55, 10), Target(45, 5)}) {
            const HeatPumpBodies a = ConvertForHeatPump(straight, t);
            const HeatPumpBodies b = ConvertForHeatPump(whole, t);
            ASSERT_EQ(a.loops.size(), b.loops.size()) << name;
            EXPECT_EQ(a.building.changes, b.building.changes) << name;
            EXPECT_EQ(a.building.newOutput, b.building.newOutput) << name;
            for (size_t i = 0; i < a.loops.size(); ++i) {
                const HeatPumpLoop &x = a.loops[i], &y = b.loops[i];
                const std::string at = std::string(name) + " " + std::to_string(x.sheetNo);
                EXPECT_EQ(x.sheetNo, y.sheetNo) << at;
                EXPECT_EQ(x.loopNo, y.loopNo) << at;
                EXPECT_EQ(x.skip, y.skip) << at;
                EXPECT_EQ(x.newFlow, y.newFlow) << at;
                EXPECT_EQ(x.pipe, y.pipe) << at;
                EXPECT_EQ(x.pipeKnown, y.pipeKnown) << at;
                EXPECT_EQ(x.oldFriction, y.oldFriction) << at;
                EXPECT_EQ(x.newFriction, y.newFriction) << at;
                EXPECT_EQ(x.newVelocity, y.newVelocity) << at;
                ASSERT_EQ(x.bodies.size(), y.bodies.size()) << at;
                for (size_t k = 0; k < x.bodies.size(); ++k) {
                    const HeatPumpBody &p = x.bodies[k], &q = y.bodies[k];
                    EXPECT_EQ(p.installed.output, q.installed.output) << at << "/" << k;
                    EXPECT_EQ(p.installed.marked, q.installed.marked) << at << "/" << k;
                    EXPECT_EQ(p.output, q.output) << at << "/" << k;
                    ASSERT_EQ(p.proposal.has_value(), q.proposal.has_value()) << at << "/" << k;
                    if (p.proposal) {
                        EXPECT_EQ(p.proposal->kind, q.proposal->kind) << at << "/" << k;
                        EXPECT_EQ(p.proposal->designation, q.proposal->designation) << at << "/" << k;
                    }
                }
            }
        }
    }
}

TEST_F(HeatPumpStudyTest, DamagedStudyIsRefused) {
    Open("one-sheet");
    std::vector<LoopPage> pages = ReadLoopPages(dir);
    pages[0].records[1].Load = std::nanf("");
    const HeatPumpInput in = HeatPumpInputOf(pages, dir);
    ASSERT_TRUE(in.damaged);
    EXPECT_EQ(in.damaged->row, pages[0].records[1].Row);
    EXPECT_TRUE(in.loops.empty());
    EXPECT_TRUE(ConvertForHeatPump(in, Target(55, 10)).loops.empty());
}

} // namespace
} // namespace tervan
