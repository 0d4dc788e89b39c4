#include <gtest/gtest.h>

#include "foundation/text.h"
#include "network/sizing.h"
#include "networkbuilder.h"

using namespace tervan;
using namespace tervan::test;

namespace {

DataResRecord SectionOf(float flow, float length, int no = 1) {
    DataResRecord d;
    d.RecordNo = static_cast<std::int16_t>(no);
    d.SectionName = "ANT/1  ";
    d.Flow = flow;
    d.Length = length;
    return d;
}

SizingInput Water80(float meanVelocity) {
    return SizingInput{meanVelocity, WaterViscosity(80), 1000};
}

TubeRecord PipeOfArea(float area, float inner, const std::string &size, int no) {
    TubeRecord t = Library({{size, inner}}).front();
    t.PipeArea = area;
    t.RecordNumber = static_cast<std::int16_t>(no);
    return t;
}

} // namespace

TEST(WaterViscosity, InterpolatesTheTable) {
    const struct {
        float celsius;
        double expected;
    } cases[] = {{80, 0.37e-6},   {85, 0.35e-6}, {62.5f, 0.465e-6}, {100, 0.29e-6},
                 {105, 0.145e-6}, {110, 0.0},    {120, 0.0},        {50, 0.56e-6}};
    for (const auto &c : cases)
        EXPECT_NEAR(WaterViscosity(c.celsius), c.expected, 1e-13) << c.celsius << " °C";
}

TEST(RoundHalfUp, RoundsAsTheResultsAreStored) {
    EXPECT_FLOAT_EQ(RoundHalfUp(0.746f, 2), 0.75f);
    EXPECT_FLOAT_EQ(RoundHalfUp(0.7449f, 2), 0.74f);
    EXPECT_FLOAT_EQ(RoundHalfUp(0.758f, 2), 0.76f);
    EXPECT_FLOAT_EQ(RoundHalfUp(36.7981f, 3), 36.798f);
    EXPECT_FLOAT_EQ(RoundHalfUp(2214.34005f, 4), 2214.34f);
}

TEST(CapacityCheck, TestsTheLastPipeAtThreePerCentOverTheMeanVelocity) {
    // Largest pipe 100 mm, 1 m/s: 29 122 l/h give 1.02998 m/s, 29 123 give 1.03002.
    const auto lib = Library({{"50", 50}, {"100", 100}});
    EXPECT_EQ(CheckLibraryCapacity(lib, 0, 29122, 1), CapacityCheck::Enough);
    EXPECT_EQ(CheckLibraryCapacity(lib, 0, 29123, 1), CapacityCheck::TooSmall);
    // The total body flow counts when it is not 0.
    EXPECT_EQ(CheckLibraryCapacity(lib, 40, 100, 1), CapacityCheck::TooSmall);
    EXPECT_EQ(CheckLibraryCapacity(lib, 0.1f, 40000, 1), CapacityCheck::Enough);
    // The last record is tested, even when a larger pipe comes before it.
    const auto unordered = Library({{"150", 150}, {"50", 50}});
    EXPECT_EQ(CheckLibraryCapacity(unordered, 0, 29123, 1), CapacityCheck::TooSmall);
    // A last pipe without a bore cannot be tested.
    EXPECT_EQ(CheckLibraryCapacity(Library({{"x", 0}}), 0, 100, 1), CapacityCheck::Failed);
}

TEST(SizeSections, WorkedExample) {
    std::vector<DataResRecord> s{SectionOf(1000, 10)};
    const SectionSizingResult r = SizeSections(s, SteelLibrary(), Water80(0.8f));
    ASSERT_EQ(r.failure, SizingFailure::None);
    EXPECT_EQ(s[0].PipeSize, "3/4\"" + std::string(11, ' '));
    EXPECT_FLOAT_EQ(s[0].InnerDiameter, 21.6f);
    EXPECT_FLOAT_EQ(s[0].Velocity, 0.76f);
    EXPECT_FLOAT_EQ(s[0].Reynolds, 44367);
    EXPECT_NEAR(s[0].Lambda, 0.0270, 0.00005);
    EXPECT_FLOAT_EQ(s[0].SpecificResistance, 36.798f);
    EXPECT_FLOAT_EQ(s[0].SectionDrop, 404.78f); // R x 1.1 x L
    EXPECT_NEAR(s[0].CrossSection, 366.435e-6, 1e-9);
    EXPECT_EQ(r.pipeMaterial, "STEEL");
}

TEST(SizeSections, TakesTheFirstPipeThatReachesTheRequiredCrossSection) {
    // 3600 l/h at 1 m/s need 0.001 m²: a pipe of exactly 1000 mm² is taken.
    std::vector<TubeRecord> lib{PipeOfArea(999.9f, 35.6f, "A", 1), PipeOfArea(1000, 35.7f, "B", 2),
                                PipeOfArea(2000, 50.5f, "C", 3)};
    std::vector<DataResRecord> s{SectionOf(3600, 1)};
    ASSERT_EQ(SizeSections(s, lib, Water80(1)).failure, SizingFailure::None);
    EXPECT_EQ(s[0].PipeSize.substr(0, 2), "B ");
}

TEST(SizeSections, ASectionIsInstalledWiderThanALoopsPipeAndSizedSo) {
    // At 1 m/s the flows fit the 8, 13.2, 14.0, 14.1 and 26 mm pipes in
    // turn; a bore of 14 mm or less is a loop's pipe, so those sections get
    // the first wider one, and their figures and totals are that pipe's.
    const auto lib = Library({{"10x1", 8}, {"15x1", 13.2f}, {"18x1", 14.0f}, {"22x1", 14.1f}, {"28x1", 26}});
    const struct {
        float flow;
        const char *size;
        float inner;
    } cases[] = {{150, "22x1", 14.1f},
                 {400, "22x1", 14.1f},
                 {540, "22x1", 14.1f},
                 {558, "22x1", 14.1f},
                 {1000, "28x1", 26}};
    std::vector<DataResRecord> s;
    for (const auto &c : cases)
        s.push_back(SectionOf(c.flow, 2, static_cast<int>(s.size() + 1)));
    const SectionSizingResult r = SizeSections(s, lib, Water80(1));
    ASSERT_EQ(r.failure, SizingFailure::None);
    for (size_t i = 0; i < s.size(); ++i) {
        const auto &c = cases[i];
        EXPECT_EQ(TrimBlanks(s[i].PipeSize), c.size) << c.flow;
        EXPECT_FLOAT_EQ(s[i].InnerDiameter, c.inner) << c.flow;
        const double v = (4.0 / (3.6 * 3.141593f)) * c.flow / (double(c.inner) * c.inner);
        EXPECT_FLOAT_EQ(s[i].Velocity, RoundHalfUp(static_cast<float>(v), 2)) << c.flow;
    }
    EXPECT_FLOAT_EQ(s[0].Velocity, 0.27f); // not the 0,83 m/s of the 8 mm pipe
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(r.statistics[k].TotalLength, 0) << k;
    EXPECT_FLOAT_EQ(r.statistics[3].TotalLength, 8);
    EXPECT_FLOAT_EQ(r.statistics[4].TotalLength, 2);

    // The fittings' class is the installed bore's: an elbow counts 1.5 on a
    // 16 mm copper pipe, not the 2.0 of the 10 mm one the flow would fit.
    std::vector<DataResRecord> elbow{SectionOf(150, 1)};
    elbow[0].Elbows = 1;
    ASSERT_EQ(
        SizeSections(elbow, Library({{"12x1", 10, "COPPER"}, {"18x1", 16, "COPPER"}}), Water80(1)).failure,
        SizingFailure::None);
    const double d = elbow[0].InnerDiameter;
    EXPECT_FLOAT_EQ(elbow[0].InnerDiameter, 16);
    const double expected = elbow[0].SpecificResistance * 1.1 * (1 + 1.5 * d / (elbow[0].Lambda * 1000.0));
    EXPECT_FLOAT_EQ(elbow[0].SectionDrop, RoundHalfUp(static_cast<float>(expected), 2));

    // A library of loops' pipes only: the pipe the flow fits.
    std::vector<DataResRecord> small{SectionOf(150, 1)};
    ASSERT_EQ(SizeSections(small, Library({{"10x1", 8}, {"12x1", 10}}), Water80(1)).failure,
              SizingFailure::None);
    EXPECT_EQ(TrimBlanks(small[0].PipeSize), "10x1");
}

TEST(SizeSections, RaisedVelocityHoldsForLaterSections) {
    const auto lib = Library({{"16", 16.0f}, {"21.6", 21.6f}});
    std::vector<DataResRecord> s{SectionOf(3000, 1, 1), SectionOf(1000, 1, 2)};
    const SectionSizingResult r = SizeSections(s, lib, Water80(0.8f));
    ASSERT_EQ(r.failure, SizingFailure::None);
    EXPECT_FLOAT_EQ(s[0].InnerDiameter, 21.6f); // too small, the last pipe
    EXPECT_NEAR(r.meanVelocity, 3000 / (3.6e6 * lib[1].PipeArea / 1e6), 1e-4);
    EXPECT_FLOAT_EQ(s[1].InnerDiameter, 16.0f); // at 0.8 m/s it would need 21.6 mm
}

TEST(SizeSections, FittingClassesByMaterialAndBore) {
    // One elbow on 1 m: Δp = R x 1.1 x (1 + Z x D / (λ x 1000)).
    const struct {
        const char *material;
        float inner;
        double elbow;
        const char *cls;
    } cases[] = {
        {"STEEL", 18.9f, 2.0, "STEEL"},
        {"STEEL", 19.0f, 1.5, "STEEL"},
        {" STEEL ", 43.0f, 1.0, "STEEL"},
        {"STEEL", 100.0f, 0.5, "STEEL"},
        {"steel", 19.0f, 1.5, "NOT_STEEL"},
        {"COPPER", 14.9f, 2.0, "NOT_STEEL"},
        {"COPPER", 53.9f, 1.0, "NOT_STEEL"},
        {"COPPER", 54.0f, 0.5, "NOT_STEEL"},
        // the shipped library's Greek materials: steel and iron are steel
        {"ΧΑΛΥΒΑΣ", 19.0f, 1.5, "STEEL"},
        {"ΣΙΔΗΡΟΣ", 18.9f, 2.0, "STEEL"},
        {"ΧΑΛΚΟΣ", 19.0f, 1.5, "NOT_STEEL"},
    };
    for (const auto &c : cases) {
        const auto lib = Library({{"P", c.inner, c.material}});
        std::vector<DataResRecord> s{SectionOf(500, 1)};
        s[0].Elbows = 1;
        const SectionSizingResult r = SizeSections(s, lib, Water80(5));
        ASSERT_EQ(r.failure, SizingFailure::None) << c.inner;
        EXPECT_EQ(r.pipeMaterial, c.cls) << c.material;
        const double d = s[0].InnerDiameter;
        const double expected = s[0].SpecificResistance * 1.1 * (1 + c.elbow * d / (s[0].Lambda * 1000.0));
        EXPECT_FLOAT_EQ(s[0].SectionDrop, RoundHalfUp(static_cast<float>(expected), 2))
            << c.material << " " << c.inner;
    }
    // The fourth class of other materials repeats the third: straight
    // regulating valve 7, angle regulating valve 5.
    const auto lib = Library({{"P", 40, "PPR"}});
    std::vector<DataResRecord> s{SectionOf(500, 1)};
    s[0].StraightRegValves = 1;
    s[0].AngleRegValves = 1;
    s[0].TeesConfluence = 2;  // 1.35 each
    s[0].NonReturnValves = 1; // 4.0
    s[0].OtherDrop = 10;
    s[0].OtherDropLength = 2;
    s[0].BodyDrop = 100;
    ASSERT_EQ(SizeSections(s, lib, Water80(5)).failure, SizingFailure::None);
    const double d = s[0].InnerDiameter, lambda = s[0].Lambda, r = s[0].SpecificResistance;
    const double eq = 1 + (7 + 5 + 2.7 + 4) * d / (lambda * 1000) + 10 / r + 2;
    EXPECT_FLOAT_EQ(s[0].SectionDrop, RoundHalfUp(static_cast<float>(r * 1.1 * eq + 100), 2));
}

TEST(SizeSections, EverySectionUsesTheFirstPipesRoughness) {
    auto lib = SteelLibrary();
    std::vector<DataResRecord> a{SectionOf(1000, 10)};
    SizeSections(a, lib, Water80(0.8f));
    lib[1].Roughness = 1.0f; // the chosen pipe's own roughness is not used
    std::vector<DataResRecord> b{SectionOf(1000, 10)};
    SizeSections(b, lib, Water80(0.8f));
    EXPECT_EQ(a[0].Lambda, b[0].Lambda);
    lib[0].Roughness = 1.0f;
    std::vector<DataResRecord> c{SectionOf(1000, 10)};
    SizeSections(c, lib, Water80(0.8f));
    EXPECT_GT(c[0].Lambda, a[0].Lambda);
}

TEST(SizeSections, FailuresStopThePassWithTheirKind) {
    const struct {
        const char *what;
        float flow;
        float viscosity;
        float roughness;
        float inner;
        SizingFailure kind;
        const char *text;
    } cases[] = {
        {"no flow", 0, 0.37e-6f, 0.045f, 21.6f, SizingFailure::NoFlow, "Μάλλον ΔΕΝ έχετε καταχωρήσει"},
        {"roughness 0", 1000, 0.37e-6f, 0, 21.6f, SizingFailure::BadCall, "ΛΑΝΘΑΣΜΕΝΗ ΚΛΗΣΗ ΣΥΝΑΡΤΗΣΗΣ"},
        {"no bore", 1000, 0.37e-6f, 0.045f, 0, SizingFailure::Severe, "ΣΟΒΑΡΟ ΣΦΑΛΜΑ"},
        {"viscosity 0", 1000, 0, 0.045f, 21.6f, SizingFailure::Severe, "ΣΟΒΑΡΟ ΣΦΑΛΜΑ"},
    };
    for (const auto &c : cases) {
        auto lib = Library({{"P", c.inner, "STEEL", c.roughness}});
        lib[0].PipeArea = 5000; // fits every flow here
        std::vector<DataResRecord> s{SectionOf(500, 10, 1), SectionOf(c.flow, 10, 2), SectionOf(500, 10, 3)};
        if (std::string(c.what) != "no flow")
            s[0].Flow = s[2].Flow = c.flow;
        const SectionSizingResult r = SizeSections(s, lib, SizingInput{0.8f, c.viscosity, 1000});
        EXPECT_EQ(r.failure, c.kind) << c.what;
        const CalcMessage m = SizingFailedMessage(r.failure);
        EXPECT_EQ(static_cast<int>(m.code), -32);
        EXPECT_EQ(m.beeps, 2);
        EXPECT_EQ(m.title, "  ! !  ΠΡΟΣΟΧΗ : Διακοπή των Υπολογισμών ! ! ");
        EXPECT_NE(m.text.find(c.text), std::string::npos) << c.what;
        EXPECT_EQ(s[2].SectionDrop, 0) << "the sections after the failure keep their cleared results";
    }
    // The sections before the failed one keep their results.
    std::vector<DataResRecord> s{SectionOf(1000, 10, 1), SectionOf(0, 10, 2)};
    const SectionSizingResult r = SizeSections(s, SteelLibrary(), Water80(0.8f));
    EXPECT_EQ(r.failure, SizingFailure::NoFlow);
    EXPECT_EQ(r.failedSection, 2);
    EXPECT_FLOAT_EQ(s[0].SectionDrop, 404.78f);
    EXPECT_EQ(s[1].SectionDrop, 0);
}

TEST(Statistics, OneEntryPerLibraryPipeWithTheTotalsOfItsSections) {
    std::vector<PipeData> pipes;
    for (int i = 0; i < 12; ++i)
        pipes.push_back({"P" + std::to_string(i + 1), 10.0f + 5 * static_cast<float>(i)});
    auto lib = Library(pipes);
    lib[5].PipeArea = 1000; // 1000 mm²
    std::vector<DataResRecord> s{SectionOf(80, 5, 1), SectionOf(80, 7.5f, 2), SectionOf(50, 2, 3),
                                 SectionOf(30000, 4, 4)};
    // every count on both sections of the sixth pipe: each total is a sum
    s[0].Elbows = 1.5f;
    s[1].Elbows = 0.25f;
    s[0].Bends90 = 1;
    s[1].Bends90 = 2;
    s[0].Valves = 1;
    s[1].Valves = 2;
    s[0].StraightRegValves = 2;
    s[1].StraightRegValves = 1;
    s[0].AngleRegValves = 1;
    s[1].AngleRegValves = 1;
    s[0].NonReturnValves = 2;
    s[1].NonReturnValves = 1;
    s[1].TeesBranching = 3; // tees are not totalled
    // 80 l/h at 0.0223 m/s need about 996 mm²: the sixth pipe for both.
    const SectionSizingResult r = SizeSections(s, lib, Water80(0.0223f));
    ASSERT_EQ(r.failure, SizingFailure::None);
    ASSERT_EQ(r.statistics.size(), 12u);
    int used = 0;
    for (const StatistRecord &e : r.statistics)
        used += e.TotalLength != 0 ? 1 : 0;
    EXPECT_EQ(used, 3);
    const StatistRecord &e = r.statistics[5];
    EXPECT_EQ(e.EntryNo, 6);
    EXPECT_FLOAT_EQ(e.TotalLength, 12.5f);
    EXPECT_FLOAT_EQ(e.WaterVolume, 0.0125f);
    EXPECT_FLOAT_EQ(e.Elbows, 1.75f);
    EXPECT_FLOAT_EQ(e.Bends90, 3);
    EXPECT_FLOAT_EQ(e.Valves, 3);
    EXPECT_FLOAT_EQ(e.StraightRegValves, 3);
    EXPECT_FLOAT_EQ(e.AngleRegValves, 2);
    EXPECT_FLOAT_EQ(e.NonReturnValves, 3);
    EXPECT_EQ(e.NomiDiameter, "P6");

    // Repeated entry numbers: the totals go to the chosen pipe's own place.
    for (TubeRecord &t : lib)
        t.RecordNumber = 1;
    std::vector<DataResRecord> again{SectionOf(80, 5, 1)};
    const SectionSizingResult r2 = SizeSections(again, lib, Water80(0.0223f));
    EXPECT_FLOAT_EQ(r2.statistics[5].TotalLength, 5);
    EXPECT_FLOAT_EQ(r2.statistics[0].TotalLength, 0);
}

TEST(ColebrookSettled, AChangeOfExactlyTheLimitGoesOn) {
    EXPECT_FALSE(ColebrookSettled(0.0001f, 0));
    EXPECT_FALSE(ColebrookSettled(7.5f, 7.6f));
    EXPECT_TRUE(ColebrookSettled(0.00009f, 0));
    EXPECT_TRUE(ColebrookSettled(7.5f, 7.50005f));
}

TEST(SizeSections, NoResistanceLeftEndsThePassAtTheOtherDropTerm) {
    // 7069 l/h in a 500 mm pipe: 0.01 m/s, a specific resistance that rounds
    // to 0, so the other drop over it is 0/0 (no other drop) or x/0.
    const struct {
        float otherDrop;
        SizingFailure kind;
    } cases[] = {{0, SizingFailure::NoFlow}, {5, SizingFailure::Severe}};
    for (const auto &c : cases) {
        std::vector<DataResRecord> s{SectionOf(7069, 10)};
        s[0].OtherDrop = c.otherDrop;
        const SectionSizingResult r =
            SizeSections(s, Library({{"DN500", 500}}), SizingInput{1, WaterViscosity(80), 1000});
        EXPECT_EQ(r.failure, c.kind) << c.otherDrop;
        EXPECT_EQ(s[0].SectionDrop, 0) << c.otherDrop;
    }
}
