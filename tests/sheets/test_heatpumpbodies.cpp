#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "catalogue/categories.h"
#include "catalogue/sectiontypes.h"
#include "foundation/text.h"
#include "sheets/bodysizing.h"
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
                      double alpha = 1.0, std::int16_t category = 2) {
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
    page.sheet.Category = category;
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
    c.number = category;
    c.sectional = category == 1;
    c.records = std::move(catalogue);
    in.categories.push_back(std::move(c));
    return in;
}

HeatPumpTarget Target(double supply, double drop, double velocityLimit = 1.0,
                      KeptDimension keep = KeptDimension::None, double tolerancePercent = 0) {
    HeatPumpTarget t;
    t.supply = supply;
    t.loopDrop = drop;
    t.velocityLimit = velocityLimit;
    t.keep = keep;
    t.tolerancePercent = tolerancePercent;
    return t;
}

// A body of exponent 1 with water at `tempIn` and `bodyFlow` through it,
// room 20 °C: Φ = Φ60·(t_in − Φ/(2q) − 20)/60 solved for Φ.
double ByHand(double output60, double tempIn, double bodyFlow) {
    return output60 * (tempIn - 20.0) / (60.0 + output60 / (2.0 * bodyFlow));
}

// Two bodies (1000 and 800 kcal/h on 22/600 of 8 and 6 steps) moved to
// 55 °C with a drop of 10 K: the flow doubles, both fall short.  Each gets
// the body of the smallest output that covers its load where it stands:
// the first, reached by 55 °C water, 22/900 of 700 mm; the second, reached
// by the water that body leaves, its own type one step longer.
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

    // the first needs Φ60 ≥ 60·1000 / (35 − 1000/360) = 1862,1: 22/600 of
    // 10 steps 2000, 22/900 of 7 1960, 33/600 of 7 2030, 33/900 of 5 2000
    ASSERT_TRUE(l.bodies[0].changes());
    const BodyProposal &p0 = *l.bodies[0].proposal;
    EXPECT_EQ(p0.kind, ProposalKind::Taller);
    EXPECT_EQ(p0.designation, "22/900/700");
    EXPECT_EQ(p0.output60, 1960);
    EXPECT_FLOAT_EQ(p0.length, 0.7f);
    const double a2 = ByHand(1960, 55, 180); // 1048,2
    EXPECT_NEAR(p0.output, a2, 1e-6);
    EXPECT_NEAR(l.bodies[0].output, a2, 1e-6);

    // the second, reached by the water the replacement leaves (49,18 °C),
    // needs Φ60 ≥ 60·800 / (29,18 − 800/360) = 1780,8: 22/600 of 9 steps
    const double t2 = 55 - a2 / 180;
    EXPECT_NEAR(l.bodies[1].tempIn, t2, 1e-9);
    ASSERT_TRUE(l.bodies[1].changes());
    const BodyProposal &p1 = *l.bodies[1].proposal;
    EXPECT_EQ(p1.kind, ProposalKind::SameTypeLonger);
    EXPECT_EQ(p1.designation, "22/600/900");
    EXPECT_EQ(p1.units, 9);
    EXPECT_LT(ByHand(1600, t2, 180), 800);               // 8 steps: short
    EXPECT_NEAR(p1.output, ByHand(1800, t2, 180), 1e-6); // 808,0
    EXPECT_NEAR(l.convertedReturnTemp, t2 - p1.output / 180, 1e-9);
    EXPECT_NEAR(l.newOutput, a2 + p1.output, 1e-6);
    EXPECT_NEAR(l.installedOutput, a + b, 1e-6);
    EXPECT_TRUE(l.covered);

    EXPECT_EQ(l.count.changes, 2);
    EXPECT_EQ(l.count.stays, 0);
    EXPECT_NEAR(l.count.newOutput, a2 + p1.output, 1e-6);
    EXPECT_EQ(l.count.newOutput60, 1960 + 1800);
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

// The proposal for one 22/600 body of 800 mm (1600 kcal/h at 60 K) at 55 °C
// and a drop of 10 K.  Alone in its loop (flow L/10, exponent 1) a body of
// Φ60 covers its load L exactly when Φ60·(35 − 5)/60 ≥ L: Φ60 ≥ 2·L.  The
// small catalogue's bodies, 4 to 20 steps of 100 mm: 22/600 200 a step,
// 22/900 280, 33/600 290, 33/900 400.
TEST(HeatPumpBodies, SmallestBodyThatCovers) {
    const auto with = [](std::vector<SomaTypeRecord> c, const SomaTypeRecord &r) {
        for (SomaTypeRecord &old : c)
            if (old.SomaType == r.SomaType)
                old = r;
        return c;
    };
    using K = KeptDimension;
    const struct {
        const char *what;
        double load;
        K keep;
        std::vector<SomaTypeRecord> catalogue;
        ProposalKind kind;
        const char *designation;
    } cases[] = {
        // 0,5 % short (800,7 of 805): 1610 needed, 22/900 of 6 steps
        // (1680) before the taller body of its length (2240, +40 %)
        {"half a per cent short", 805, K::None, SmallCatalogue(), ProposalKind::Taller, "22/900/600"},
        // 1820 needed: 22/900 of 7 (1960); of 800 mm 22/900 (2240) before
        // 33/600 (2320); of 600 mm height 22/600 of 10 (2000) before 33/600
        // of 7 (2030)
        {"nothing kept", 910, K::None, SmallCatalogue(), ProposalKind::Taller, "22/900/700"},
        // a still taller type beside it: 22/1200 of 6 (2160) gives more than
        // the next height up, 22/900 of 7 (1960)
        {"one size taller, a taller one there", 910, K::None,
         [] {
             std::vector<SomaTypeRecord> c = SmallCatalogue();
             c.push_back(Panel("22/1200", 1200, 100, 360));
             return c;
         }(),
         ProposalKind::Taller, "22/900/700"},
        // 22/900 of 150 mm steps: 5 of them (750 mm, 2100) are not the
        // installed 800 mm; 33/600 of 800 mm (2320) is
        {"the length kept, another step", 910, K::Length,
         [] {
             std::vector<SomaTypeRecord> c = SmallCatalogue();
             c[1] = Panel("22/900", 900, 100, 420);
             c[1].Step = 150;
             c[1].FirstSoma = "150";
             return c;
         }(),
         ProposalKind::SameLength, "33/600/800"},
        {"the length kept", 910, K::Length, SmallCatalogue(), ProposalKind::SameLength, "22/900/800"},
        {"the height kept", 910, K::Height, SmallCatalogue(), ProposalKind::SameTypeLonger, "22/600/1000"},
        // 2020 needed: 33/600 of 7 (2030) against 22/600 of 11 (2200),
        // 22/900 of 8 (2240), 33/900 of 6 (2400)
        {"more panels", 1010, K::None, SmallCatalogue(), ProposalKind::MorePanels, "33/600/700"},
        // the size 33/600 of 7 left out of its series: 22/600 of 11 (2200)
        {"a size the series leaves out", 1010, K::None,
         with(SmallCatalogue(), Panel("33/600", 600, 155, 290, 20, "7")), ProposalKind::SameTypeLonger,
         "22/600/1100"},
        // 1980 needed: 22/600 of 10 and 33/900 of 5 both 2000: the installed type
        {"a tie: the installed type", 990, K::None, SmallCatalogue(), ProposalKind::SameTypeLonger,
         "22/600/1000"},
        // 2100 needed; without heights only the installed type keeps its height
        {"the height kept, no heights given",
         1050,
         K::Height,
         {Panel("22/600", 0, 0, 200), Panel("22/900", 0, 0, 280)},
         ProposalKind::SameTypeLonger,
         "22/600/1100"},
        // 7000 needed: only 33/900 of 18 (7200), taller and deeper
        {"far short, another type", 3500, K::None, SmallCatalogue(), ProposalKind::OtherType, "33/900/1800"},
        {"far short, the length kept", 3500, K::Length, SmallCatalogue(), ProposalKind::NoneOfLength, ""},
        {"far short, the height kept", 3500, K::Height, SmallCatalogue(), ProposalKind::NoneOfHeight, ""},
        // 8200 needed, beyond 33/900 of 20 (8000)
        {"nothing of the category", 4100, K::None, SmallCatalogue(), ProposalKind::NoneFits, ""},
        {"nothing of the category, the length kept", 4100, K::Length, SmallCatalogue(),
         ProposalKind::NoneFits, ""},
    };
    for (const auto &c : cases) {
        const HeatPumpInput in = OneLoop({{c.load, 1600, "22/600", 0.8f}}, c.catalogue);
        const HeatPumpLoop l = ConvertForHeatPump(in, Target(55, 10, 1.0, c.keep)).loops[0];
        ASSERT_EQ(l.bodies.size(), 1u) << c.what;
        ASSERT_TRUE(l.bodies[0].proposal) << c.what;
        const BodyProposal &p = *l.bodies[0].proposal;
        EXPECT_EQ(p.kind, c.kind) << c.what;
        EXPECT_EQ(p.designation, c.designation) << c.what;
        EXPECT_EQ(l.bodies[0].changes(), *c.designation != 0) << c.what;
        if (!p.fits()) {
            EXPECT_EQ(l.bodies[0].output, l.bodies[0].installed.output) << c.what;
            continue;
        }
        EXPECT_GE(p.output60, 2 * c.load) << c.what;
        EXPECT_NEAR(p.output, ByHand(p.output60, 55, l.newFlow), 1e-6) << c.what;
        EXPECT_GE(p.output, c.load) << c.what;
    }
    EXPECT_EQ(ProposalKindText(ProposalKind::NoneOfLength), std::string(kNoneOfLengthText));
    EXPECT_EQ(ProposalKindText(ProposalKind::NoneOfHeight), std::string(kNoneOfHeightText));
    EXPECT_EQ(ProposalKindText(ProposalKind::NoneFits), std::string(kNoneFitsText));
}

// A classic sectional body (III/655 of 18 sections, 1800 kcal/h at 60 K,
// 720 mm) grows by sections: alone in its loop it needs Φ60 ≥ 2·L (as
// above), the outputs a section those of the built-in table.  It is never
// offered «Περισσότερα πάνελ».
TEST(HeatPumpBodies, SectionalBodyGrowsBySections) {
    const std::vector<SomaTypeRecord> sections =
        ReadSomaFile(std::filesystem::path(TERVAN_SEED_DIR) / kBasicMaster);
    ASSERT_EQ(sections.size(), 12u);
    using K = KeptDimension;
    const struct {
        const char *what;
        double load;
        K keep;
        ProposalKind kind;
        const char *designation;
    } cases[] = {
        // one section short: 1894 needed, 19 sections give 1900; the next
        // smallest of the category IV/505 of 17 sections (1870) falls short,
        // of 18 (1980) covers
        {"one section more", 947, K::None, ProposalKind::MoreSections, "III/655/19"},
        {"one section more, its height kept", 947, K::Height, ProposalKind::MoreSections, "III/655/19"},
        // of 18 sections: III/905 and IV/655 2340, IV/905 3060, IV/505 1980
        {"its length kept", 947, K::Length, ProposalKind::SameLength, "IV/505/18"},
        // 2960 needed: III/655 of 30 (3000), IV/655 of 23 (2990), II/655 at
        // most 2100
        {"more columns, its height kept", 1480, K::Height, ProposalKind::MoreColumns, "IV/655/23"},
        // of any height IV/505 of 27 (2970)
        {"another type", 1480, K::None, ProposalKind::OtherType, "IV/505/27"},
    };
    for (const auto &c : cases) {
        const HeatPumpInput in = OneLoop({{c.load, 1800, "III/655", 0.72f}}, sections, 1.0, 1);
        const HeatPumpLoop l = ConvertForHeatPump(in, Target(55, 10, 1.0, c.keep)).loops[0];
        ASSERT_TRUE(l.bodies[0].installed.marked) << c.what;
        ASSERT_TRUE(l.bodies[0].changes()) << c.what;
        const BodyProposal &p = *l.bodies[0].proposal;
        EXPECT_EQ(p.kind, c.kind) << c.what;
        EXPECT_EQ(p.designation, c.designation) << c.what;
        EXPECT_NE(std::string(ProposalKindText(p.kind)), "Περισσότερα πάνελ") << c.what;
        EXPECT_NEAR(p.output, ByHand(p.output60, 55, l.newFlow), 1e-6) << c.what;
    }
    EXPECT_EQ(std::string(ProposalKindText(ProposalKind::MoreSections)), "Ίδιος τύπος, περισσότερα στοιχεία");
    EXPECT_EQ(std::string(ProposalKindText(ProposalKind::MoreColumns)), "Περισσότερες στήλες");
}

// A body short by less than the tolerance stays: 22/600 of 800 mm gives
// 1600·35 / (60 + 1600/160,6) = 800,43 of its 803 kcal/h, 0,32 % short.
TEST(HeatPumpBodies, ToleranceKeepsABodyShortByLess) {
    const HeatPumpInput in = OneLoop({{803, 1600, "22/600", 0.8f}}, SmallCatalogue());
    const struct {
        double tolerance;
        bool stays;
    } cases[] = {{0, false}, {0.3, false}, {0.5, true}, {5, true}};
    for (const auto &c : cases) {
        const HeatPumpLoop l =
            ConvertForHeatPump(in, Target(55, 10, 1.0, KeptDimension::None, c.tolerance)).loops[0];
        EXPECT_NEAR(l.bodies[0].installed.output, 800.43, 0.01);
        EXPECT_NEAR(l.bodies[0].installed.shortfallPercent, 0.32, 0.01);
        EXPECT_EQ(l.bodies[0].installed.marked, !c.stays) << c.tolerance;
        EXPECT_EQ(l.bodies[0].proposal.has_value(), !c.stays) << c.tolerance;
        EXPECT_EQ(l.count.stays, c.stays ? 1 : 0) << c.tolerance;
        EXPECT_EQ(l.covered, true) << c.tolerance;
        if (!c.stays) {
            // 1606 needed: 22/900 of 6 steps, 1680 (the taller of its length: 2240)
            EXPECT_EQ(l.bodies[0].proposal->designation, "22/900/600") << c.tolerance;
        }
    }
}

// A body nothing covers keeps its place and its output, and says so; the
// body after it is walked with the water it leaves.
TEST(HeatPumpBodies, BodyNothingCovers) {
    // 4100 kcal/h: not even 33/900 of 2000 mm (8000 at 60 K) covers it
    const HeatPumpInput in =
        OneLoop({{4100, 1600, "22/600", 0.8f}, {200, 1600, "22/600", 0.8f}}, SmallCatalogue());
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
    EXPECT_FALSE(l.covered);
    EXPECT_NEAR(l.newOutput, l.bodies[0].output + l.bodies[1].output, 1e-9);

    // a body whose type the category does not hold: any body of the
    // category, but none that keeps a height it does not know
    HeatPumpInput unknown = OneLoop({{1010, 1600, "ΑΓΝΩΣΤΟΣ", 0.8f}}, SmallCatalogue());
    EXPECT_EQ(ConvertForHeatPump(unknown, Target(55, 10)).loops[0].bodies[0].proposal->designation,
              "33/600/700");
    EXPECT_EQ(ConvertForHeatPump(unknown, Target(55, 10, 1.0, KeptDimension::Height))
                  .loops[0]
                  .bodies[0]
                  .proposal->kind,
              ProposalKind::NoneOfHeight);

    // a loop whose category is not there has nothing proposed, and says so
    // rather than that nothing of it covers
    HeatPumpInput noCategory = in;
    noCategory.categories.clear();
    const HeatPumpLoop lone = ConvertForHeatPump(noCategory, Target(55, 10)).loops[0];
    ASSERT_TRUE(lone.bodies[0].proposal);
    EXPECT_EQ(lone.bodies[0].proposal->kind, ProposalKind::NoCategory);
    EXPECT_FALSE(lone.bodies[0].changes());
    EXPECT_EQ(std::string(ProposalKindText(ProposalKind::NoCategory)), kNoCategoryText);
}

// A body that covers its load with the installed bodies above it falls short
// once the one above is replaced by a larger body of the same length, and
// gets a proposal of its own.
TEST(HeatPumpBodies, ReplacementAboveTakesTheWaterOfTheBodiesBelow) {
    // the second body covers 1090 kcal/h after the installed first one
    // (1124), not after its replacement of 800 mm, 22/900 (1068), which
    // takes more heat out of the water
    const HeatPumpInput in =
        OneLoop({{1000, 1600, "22/600", 0.8f}, {1090, 2400, "22/600", 1.2f}}, SmallCatalogue());
    const HeatPumpLoop l = ConvertForHeatPump(in, Target(55, 10, 1.0, KeptDimension::Length)).loops[0];
    ASSERT_TRUE(l.bodies[0].changes());
    EXPECT_EQ(l.bodies[0].proposal->designation, "22/900/800");
    EXPECT_FALSE(l.bodies[1].installed.marked);
    EXPECT_LT(l.bodies[1].tempIn, l.bodies[1].installed.tempIn);
    ASSERT_TRUE(l.bodies[1].proposal);
    EXPECT_TRUE(l.bodies[1].changes());
    EXPECT_NEAR(l.bodies[1].installed.output, 1124.48, 0.01);
    EXPECT_GE(l.bodies[1].output, 1090);
    EXPECT_EQ(l.count.markedInstalled, 1);
    EXPECT_EQ(l.count.changes, 2);

    // no other type of 1200 mm: the second body, covered as installed,
    // stays short with nothing of its length, and is counted so
    std::vector<SomaTypeRecord> shorter = SmallCatalogue();
    for (size_t i = 1; i < shorter.size(); ++i)
        shorter[i].MaxSteps = 10;
    const HeatPumpLoop none =
        ConvertForHeatPump(OneLoop({{1000, 1600, "22/600", 0.8f}, {1090, 2400, "22/600", 1.2f}}, shorter),
                           Target(55, 10, 1.0, KeptDimension::Length))
            .loops[0];
    ASSERT_TRUE(none.bodies[0].changes());
    EXPECT_FALSE(none.bodies[1].installed.marked);
    ASSERT_TRUE(none.bodies[1].proposal);
    EXPECT_EQ(none.bodies[1].proposal->kind, ProposalKind::NoneOfLength);
    EXPECT_EQ(none.count.noneFits, 1);
    EXPECT_EQ(none.count.stays, 1);
    EXPECT_EQ(none.count.markedInstalled, 1);
}

// The smallest body that covers leaves the bodies below their water: 860
// kcal/h on 22/600 of 800 mm (845,3 at the loop's 128 kg/h, 1,7 % short),
// then 420 on 22/600 of 500 mm.  The first needs Φ60 ≥ 60·860 /
// (35 − 860/256) = 1630,8: 22/900 of 600 mm (1680) gives 883,4 and the
// second, at 55 − 883,4/128 = 48,10 °C, gives 439,7 and stays.  Kept at
// its length the first becomes 22/900 of 800 mm (2240, 1140,4) and the
// second, at 46,09 °C, gives 408,3 and is replaced too.
TEST(HeatPumpBodies, TheSmallestBodyAboveLeavesTheBodiesBelow) {
    const HeatPumpInput in =
        OneLoop({{860, 1600, "22/600", 0.8f}, {420, 1000, "22/600", 0.5f}}, SmallCatalogue());
    const HeatPumpLoop l = ConvertForHeatPump(in, Target(55, 10)).loops[0];
    ASSERT_EQ(l.newFlow, 128.0);
    EXPECT_NEAR(l.bodies[0].installed.output, 845.3, 0.05);
    EXPECT_FALSE(l.bodies[1].installed.marked);
    ASSERT_TRUE(l.bodies[0].changes());
    EXPECT_EQ(l.bodies[0].proposal->designation, "22/900/600");
    const double first = ByHand(1680, 55, 128);
    EXPECT_NEAR(first, 883.4, 0.05);
    EXPECT_NEAR(l.bodies[0].output, first, 1e-6);
    // the second worked with the first's real output
    EXPECT_NEAR(l.bodies[1].tempIn, 55 - first / 128, 1e-9);
    EXPECT_FALSE(l.bodies[1].proposal);
    EXPECT_NEAR(l.bodies[1].output, ByHand(1000, 55 - first / 128, 128), 1e-6);
    EXPECT_NEAR(l.bodies[1].output, 439.7, 0.05);
    EXPECT_EQ(l.count.changes, 1);
    EXPECT_EQ(l.count.stays, 1);
    EXPECT_TRUE(l.covered);

    const HeatPumpLoop kept = ConvertForHeatPump(in, Target(55, 10, 1.0, KeptDimension::Length)).loops[0];
    EXPECT_EQ(kept.bodies[0].proposal->designation, "22/900/800");
    EXPECT_NEAR(kept.bodies[0].output, 1140.4, 0.05);
    ASSERT_TRUE(kept.bodies[1].proposal);
    EXPECT_NEAR(kept.bodies[1].installed.output, 444.3, 0.05); // after the installed first body
    EXPECT_LT(ByHand(1000, 55 - kept.bodies[0].output / 128, 128), 420);
    EXPECT_EQ(kept.count.changes, 2);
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

// On the real studies, each proposal against every body of its category,
// one by one: a proposal is the smallest output at 60 K that covers the load
// where it stands among the bodies the user allows; "nothing of the
// category" only where no body of it covers there, "none of the length /
// height" where some do but none allowed.
TEST_F(HeatPumpStudyTest, EveryProposalIsTheSmallestThatCovers) {
    for (const char *name : {"three-sheets", "hundred-sheets"}) {
        Open(name);
        const HeatPumpInput in = ReadHeatPumpInput(dir);
        for (const KeptDimension keep : {KeptDimension::None, KeptDimension::Length, KeptDimension::Height}) {
            const HeatPumpBodies r = ConvertForHeatPump(in, Target(55, 10, 1.0, keep, 1.0));
            int proposals = 0, fits = 0;
            for (size_t i = 0; i < in.loops.size(); ++i) {
                const HeatPumpLoop &l = r.loops[i];
                const LoopPage &page = in.pages[i];
                const ProposalCategory *cat = nullptr;
                for (const ProposalCategory &c : in.categories)
                    if (c.number == StoredCategory(page.sheet.Category))
                        cat = &c;
                ASSERT_TRUE(cat);
                for (size_t b = 0; b < l.bodies.size(); ++b) {
                    const HeatPumpBody &body = l.bodies[b];
                    if (!body.proposal)
                        continue;
                    ++proposals;
                    const std::string type = TrimBlanks(page.records[b].Type);
                    const SomaTypeRecord *installed = nullptr;
                    for (const SomaTypeRecord &rec : cat->records) {
                        const SectionType *t = cat->sectional ? FindSectionType(type) : nullptr;
                        if (TrimBlanks(rec.SomaType) == (t ? std::string(t->name) : type))
                            installed = &rec;
                    }
                    const long length = std::lround(page.records[b].BodyLength * 1000.0);
                    bool anyCovers = false;
                    std::optional<float> smallest;
                    for (const SomaTypeRecord &rec : cat->records) {
                        const std::string recType = TrimBlanks(rec.SomaType);
                        const bool keepsHeight =
                            &rec == installed || (installed && installed->Height > 0 &&
                                                  std::fabs(rec.Height - installed->Height) < 0.5f);
                        for (std::int32_t n = std::max<std::int32_t>(1, rec.MinSteps); n <= rec.MaxSteps;
                             ++n) {
                            if (IsDiscontinuity(rec, n))
                                continue;
                            const SizingResult sized = cat->sectional && FindSectionType(recType)
                                                           ? SectionBodyOf(recType, n)
                                                           : PanelBodyOf(rec, n);
                            if (!sized.ok())
                                continue;
                            CheckBody probe = in.loops[i].bodies[b];
                            probe.output60 = sized.body.output;
                            if (CheckBodyAt(probe, body.tempIn, l.newFlow, l.bypassShare, 1.0).marked)
                                continue;
                            anyCovers = true;
                            const bool allowed = keep == KeptDimension::None ||
                                                 (keep == KeptDimension::Length &&
                                                  std::lround(sized.body.length * 1000.0) == length) ||
                                                 (keep == KeptDimension::Height && keepsHeight);
                            if (allowed && (!smallest || sized.body.output < *smallest))
                                smallest = sized.body.output;
                        }
                    }
                    const BodyProposal &p = *body.proposal;
                    const std::string at = std::string(name) + " " + std::to_string(l.sheetNo) + "/" +
                                           std::to_string(b) + " " + ProposalKindText(p.kind);
                    if (p.fits()) {
                        ++fits;
                        ASSERT_TRUE(smallest) << at;
                        EXPECT_EQ(p.output60, *smallest) << at;
                    } else if (p.kind == ProposalKind::NoneFits) {
                        EXPECT_FALSE(anyCovers) << at;
                    } else {
                        EXPECT_TRUE(anyCovers) << at;
                        EXPECT_FALSE(smallest) << at;
                    }
                    if (cat->sectional) {
                        EXPECT_NE(p.kind, ProposalKind::MorePanels) << at;
                    }
                }
            }
            EXPECT_GT(fits, 0) << name;
            EXPECT_GE(proposals, fits) << name;
        }
    }
}

// The straight read of the stored study decodes only the loop rows' fields
// the conversion takes, as the loop rows' own reader decodes them (the rows
// kept as stored until they go into the pages): it converts to the very
// figures and proposals of the whole pages.
TEST_F(HeatPumpStudyTest, StraightReadConvertsAsTheWholePages) {
    bool greek = false; // a text of the studies beyond ASCII, decoded
    for (const char *name : {"one-sheet", "three-sheets", "hundred-sheets"}) {
        Open(name);
        const std::vector<LoopRecord> stored = ReadStoredLoops(dir), read = ReadHeatPumpRows(dir);
        ASSERT_EQ(read.size(), stored.size()) << name;
        for (size_t i = 0; i < read.size(); ++i) {
            const LoopRecord &r = stored[i];
            LoopRecord taken;
            taken.SheetNo = r.SheetNo;
            taken.Row = r.Row;
            taken.Label = r.Label;
            taken.RoomTemp = r.RoomTemp;
            taken.Load = r.Load;
            taken.Type = r.Type;
            taken.Body = r.Body;
            taken.BodyOutput = r.BodyOutput;
            taken.BodyLength = r.BodyLength;
            EXPECT_EQ(read[i].ToRecord().bytes(), taken.ToRecord().bytes()) << name << " " << i;
            EXPECT_EQ(read[i].Label + read[i].Type + read[i].Body, r.Label + r.Type + r.Body)
                << name << " " << i;
            for (const std::string *t : {&r.Label, &r.Type, &r.Body})
                greek = greek || std::any_of(t->begin(), t->end(), [](char c) { return (c & 0x80) != 0; });
        }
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
    EXPECT_TRUE(greek);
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
