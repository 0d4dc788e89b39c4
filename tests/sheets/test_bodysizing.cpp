#include <gtest/gtest.h>

#include "sheets/bodysizing.h"

#include <cmath>
#include <filesystem>
#include <limits>

using namespace tervan;

namespace {

struct SectionCase {
    const char *type;
    float load;
    const char *designation;
    float output;
    float surface;
    float length;
};

class Sectional : public ::testing::TestWithParam<SectionCase> {};

TEST_P(Sectional, SizesFromTheBuiltInTable) {
    const SectionCase c = GetParam();
    const SizingResult r = CalculateSoma_Fetes(c.load, c.type);
    ASSERT_TRUE(r.ok()) << c.type;
    EXPECT_EQ(r.body.designation, c.designation);
    EXPECT_FLOAT_EQ(r.body.output, c.output);
    EXPECT_NEAR(r.body.surface, c.surface, 1e-5);
    EXPECT_NEAR(r.body.length, c.length, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Sectional,
    ::testing::Values(SectionCase{"II/905", 1000, "II/905/12", 1080, 2.4f, 0.48f},    // remainder: round up
                      SectionCase{"II/905", 1080, "II/905/12", 1080, 2.4f, 0.48f},    // no remainder
                      SectionCase{"II/905", 1080.4f, "II/905/12", 1080, 2.4f, 0.48f}, // 1080 leaves none
                      SectionCase{"ΙΩ/905", 1000, "ΙΩ/905/6", 1020, 2.52f, 0.24f},    // Greek iota, omega
                      SectionCase{"ΙV/905", 1000, "ΙV/905/6", 1020, 2.52f, 0.24f},    // Greek iota, Latin V
                      SectionCase{"ΙΙΙ/355", 130, "ΙΙΙ/355/2", 130, 0.28f, 0.08f},
                      SectionCase{"IV/355", 1, "IV/355/1", 80, 0.19f, 0.04f}));

} // namespace

TEST(Sectional, UnknownTypesAndHugeLoadsAreRefused) {
    EXPECT_EQ(CalculateSoma_Fetes(1000, "iv/905").fault, SizingFault::UnknownType);
    EXPECT_EQ(CalculateSoma_Fetes(1000, "V/905").fault, SizingFault::UnknownType);
    // 193 sections of IV/905 give 32810 kcal/h, beyond 16 bits
    EXPECT_EQ(CalculateSoma_Fetes(192 * 170 + 1, "IV/905").fault, SizingFault::TooLarge);
    EXPECT_TRUE(CalculateSoma_Fetes(192 * 170, "IV/905").ok());
}

namespace {

std::vector<SomaTypeRecord> Panel(const std::string &discon, const std::string &first = "100") {
    SomaTypeRecord s;
    s.SomaType = "22/600";
    s.Step = 100;
    s.FirstSoma = first;
    s.MinSteps = 4;
    s.MaxSteps = 20;
    s.UnitOutput = 100;
    s.UnitSurface = 0.25f;
    s.Discon = discon;
    return {s};
}

struct PanelCase {
    const char *discon;
    float load;
    SizingFault check;
    const char *designation; // empty: not sized
    float output;
};

class Catalogue : public ::testing::TestWithParam<PanelCase> {};

TEST_P(Catalogue, ChecksTheSeriesAndSkipsDiscontinuities) {
    const PanelCase c = GetParam();
    const auto cat = Panel(c.discon);
    EXPECT_EQ(CheckSomata(c.load, "22/600", cat), c.check);
    if (*c.designation) {
        const SizingResult r = CalculateSoma_Panel(c.load, "22/600", cat);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.body.designation, c.designation);
        EXPECT_FLOAT_EQ(r.body.output, c.output);
    }
}

INSTANTIATE_TEST_SUITE_P(Series, Catalogue,
                         ::testing::Values(PanelCase{"", 350, SizingFault::None, "22/600/400", 400},
                                           PanelCase{"", 2050, SizingFault::OutOfSeries, "", 0},
                                           PanelCase{"", 300, SizingFault::OutOfSeries, "", 0},
                                           PanelCase{"", 700, SizingFault::None, "22/600/700", 700},
                                           PanelCase{"7,8,", 700, SizingFault::None, "22/600/900", 900},
                                           PanelCase{"8,7", 700, SizingFault::None, "22/600/800", 800},
                                           PanelCase{"7, 9", 900, SizingFault::None, "22/600/1000", 1000},
                                           PanelCase{"7, 9", 700, SizingFault::None, "22/600/800", 800},
                                           PanelCase{" , ,7", 700, SizingFault::None, "22/600/800", 800}));

} // namespace

TEST(Catalogue, LengthSurfaceAndFractionalStep) {
    auto cat = Panel("");
    cat[0].Step = 0.5f;
    const SizingResult r = CalculateSoma_Panel(1150, "22/600", cat);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.body.units, 12);
    EXPECT_EQ(r.body.designation, "22/600/6");
    EXPECT_FLOAT_EQ(r.body.length, 1.2f);
    EXPECT_FLOAT_EQ(r.body.surface, 3.0f);
    cat[0].Step = 12.5f;
    EXPECT_EQ(CalculateSoma_Panel(350, "22/600", cat).body.designation, "22/600/50");
    cat[0].Step = 1.25f;
    EXPECT_EQ(CalculateSoma_Panel(350, "22/600", cat).body.designation, "22/600/5");
    EXPECT_EQ(CalculateSoma_Panel(380, "22/600", cat).body.designation, "22/600/5");
    cat[0].Step = 0.3f;
    EXPECT_EQ(CalculateSoma_Panel(500, "22/600", cat).body.designation, "22/600/1.5");
    // a fractional output per step: the body's output is floored, not rounded
    cat[0].Step = 100;
    cat[0].UnitOutput = 100.2f;
    const SizingResult f = CalculateSoma_Panel(350, "22/600", cat);
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.body.units, 4);
    EXPECT_FLOAT_EQ(f.body.output, 400); // 400.8 floored
}

TEST(Catalogue, DamagedRecordsAreRefusedNotSizedWrong) {
    EXPECT_EQ(CalculateSoma_Panel(700, "33/600", Panel("")).fault, SizingFault::UnknownType);
    EXPECT_EQ(CheckSomata(700, "33/600", Panel("")), SizingFault::UnknownType);
    EXPECT_EQ(CalculateSoma_Panel(700, "22/600", Panel("7,x")).fault, SizingFault::BadCatalogue);
    EXPECT_EQ(CalculateSoma_Panel(700, "22/600", Panel("", "ab")).fault, SizingFault::BadCatalogue);
    auto zero = Panel("");
    zero[0].UnitOutput = 0.4f; // rounds to 0
    EXPECT_EQ(CheckSomata(700, "22/600", zero), SizingFault::BadCatalogue);
    EXPECT_EQ(CalculateSoma_Panel(700, "22/600", zero).fault, SizingFault::BadCatalogue);
    EXPECT_FALSE(UnitCount(1e9, 1).has_value());
    EXPECT_FALSE(UnitCount(-1e9, 1).has_value());
    EXPECT_EQ(UnitCount(32767, 1), 32767);

    // outputs per step a damaged file may hold: never a count from them
    for (const float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e-30f, -90.0f}) {
        auto damaged = Panel("");
        damaged[0].UnitOutput = bad;
        EXPECT_FALSE(UnitCount(700, bad).has_value()) << bad;
        EXPECT_FALSE(CalculateSoma_Panel(700, "22/600", damaged).ok()) << bad;
        EXPECT_NE(CheckSomata(700, "22/600", damaged), SizingFault::None) << bad;
        if (!std::isfinite(bad)) {
            EXPECT_EQ(CheckSomata(700, "22/600", damaged), SizingFault::BadCatalogue) << bad;
            EXPECT_EQ(CalculateSoma_Panel(700, "22/600", damaged).fault, SizingFault::BadCatalogue) << bad;
        }
    }
}

TEST(Catalogue, ShippedPanelsSizeBy100mmSteps) {
    const auto panels = ReadSomaFile(std::filesystem::path(TERVAN_SEED_DIR) / "Πάνελ Χάλυβα.ths");
    ASSERT_EQ(panels.size(), 16u);
    const SizingResult body = CalculateSoma_Panel(2000, "22/600", panels);
    ASSERT_TRUE(body.ok());
    EXPECT_EQ(body.body.designation, "22/600/1100");
    EXPECT_FLOAT_EQ(body.body.length, 1.1f);
}
