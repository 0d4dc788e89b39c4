// The pump curves against the system curve.
#include <gtest/gtest.h>

#include <cmath>
#include <variant>

#include "network/pumpcurve.h"
#include "network/pumpduty.h"

using namespace tervan;

namespace {

// H = a − b·Q² sampled every `step` from 0 to `last`; P1 = 20 + 10·Q.
PumpSpeed Parabola(double a, double b, double step, double last, const std::string &name = "1") {
    PumpSpeed s{name, {}};
    for (double q = 0; q <= last + 1e-9; q += step)
        s.points.push_back({q, a - b * q * q, 20 + 10 * q});
    return s;
}

PumpCurve CurveOf(const PumpSpeed &s) {
    auto c = PumpCurve::Of("Π", s);
    if (const std::string *m = std::get_if<std::string>(&c))
        ADD_FAILURE() << *m;
    return std::get<PumpCurve>(c);
}

} // namespace

// H = 6 − 0,5·Q² against H = H_d·(Q/2)²: Q* = √(6 / (0,5 + H_d/4)).  For
// H_d = 4 it meets at a maker's point (2; 4), for H_d = 3 between two
// (√4,8 = 2,19089; 3,6), where the smooth curve stays close to the parabola.
TEST(OperatingPoint, ClosedFormIntersections) {
    const PumpCurve c = CurveOf(Parabola(6, 0.5, 0.5, 3));
    const struct {
        double hd, q, h, tolerance;
    } cases[] = {{4, 2.0, 4.0, 1e-9},
                 {3, std::sqrt(4.8), 3.6, 2e-3},
                 {12, std::sqrt(6 / 3.5), 6 - 0.5 * 6 / 3.5, 2e-3}};
    for (const auto &k : cases) {
        const SystemCurve sys{2, k.hd};
        const OperatingPoint p = OperatingPointOf(c, sys);
        ASSERT_EQ(p.kind, OperatingPoint::Kind::Met) << k.hd;
        EXPECT_NEAR(p.q, k.q, k.tolerance) << k.hd;
        EXPECT_NEAR(p.h, k.h, 3 * k.tolerance) << k.hd;
        EXPECT_NEAR(p.h, sys.headAt(p.q), 1e-9) << k.hd; // on both curves
        EXPECT_NEAR(p.percent, p.q / 2 * 100, 1e-9);
        ASSERT_TRUE(p.p1);
        EXPECT_NEAR(*p.p1, 20 + 10 * p.q, 1e-9) << k.hd; // a straight P1 stays straight
    }
    // the curve passes through every point it was given
    for (const PumpPoint &pt : Parabola(6, 0.5, 0.5, 3).points)
        EXPECT_NEAR(c.headAt(pt.q), pt.h, 1e-12);
}

// Where the maker's head drops sharply the curve never overshoots: it
// falls all along, and between two points stays between their heads.
TEST(OperatingPoint, TheCurveFallsBetweenItsPoints) {
    const PumpSpeed knee{
        "1", {{0, 5, {}}, {1, 4.95, {}}, {2, 4.9, {}}, {2.2, 1, {}}, {2.5, 0.5, {}}, {4, 0.45, {}}}};
    const PumpCurve c = CurveOf(knee);
    double last = c.headAt(0);
    for (int i = 1; i <= 4000; ++i) {
        const double q = i * 0.001;
        const double h = c.headAt(q);
        EXPECT_LE(h, last + 1e-12) << q;
        size_t k = 0;
        while (knee.points[k + 1].q < q)
            ++k;
        EXPECT_LE(h, knee.points[k].h + 1e-12) << q;
        EXPECT_GE(h, knee.points[k + 1].h - 1e-12) << q;
        last = h;
    }
    EXPECT_FALSE(c.powerAt(1));
}

// The curve is never taken beyond its points: one that ends still above the
// system curve, or starts below it, has no operating point.
TEST(OperatingPoint, NoPointOffTheCurve) {
    const PumpCurve shortCurve = CurveOf(Parabola(6, 0.5, 0.5, 1.5)); // ends at (1,5; 4,875)
    EXPECT_EQ(OperatingPointOf(shortCurve, SystemCurve{2, 4}).kind, OperatingPoint::Kind::CurveEndsFirst);
    EXPECT_DOUBLE_EQ(shortCurve.headAt(2.5), 4.875);

    PumpSpeed late = Parabola(6, 0.5, 0.5, 3);
    late.points.erase(late.points.begin(), late.points.begin() + 3); // starts at (1,5; 4,875)
    EXPECT_EQ(OperatingPointOf(CurveOf(late), SystemCurve{1, 4}).kind, OperatingPoint::Kind::BelowSystem);
    EXPECT_EQ(OperatingPointOf(CurveOf(late), SystemCurve{2, 4}).kind, OperatingPoint::Kind::Met);
}

TEST(OperatingPoint, ACurveOfTwoPointsIsRefused) {
    const auto c = PumpCurve::Of("Μικρός", PumpSpeed{"2", {{0, 3, {}}, {2, 1, {}}}});
    const std::string *m = std::get_if<std::string>(&c);
    ASSERT_TRUE(m);
    EXPECT_NE(m->find("«Μικρός»"), std::string::npos) << *m;
    EXPECT_NE(m->find("«2»"), std::string::npos) << *m;
}

// The pumps that reach Q_d, the least excess first; one that meets the
// system curve short of Q_d, and one whose curve ends first, are not among
// them but keep their figures in the full list.
TEST(OperatingPoint, PumpsReachingTheDutyFlow) {
    PumpCatalogue cat;
    cat.pumps = {
        Pump{"Α", "", {Parabola(6, 0.5, 0.5, 3, "1"), Parabola(3, 0.5, 0.5, 2, "0")}},
        Pump{"Β", "", {Parabola(6, 0.5, 0.5, 1.5, "1"), Parabola(8, 0.5, 0.5, 3.5, "2")}},
        Pump{"Γ", "", {Parabola(6, 0.5, 0.5, 3, "1")}},
    };
    const SystemCurve sys{2, 3};
    const std::vector<PumpDuty> all = PumpDuties(cat, sys);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[1].point.kind, OperatingPoint::Kind::Met); // Α 0: meets at 1,55 < 2
    EXPECT_LT(all[1].point.percent, 100);
    EXPECT_EQ(all[2].point.kind, OperatingPoint::Kind::CurveEndsFirst);
    const std::vector<PumpDuty> reach = PumpsReachingDuty(all, sys);
    ASSERT_EQ(reach.size(), 3u);
    // Α 1 and Γ 1 meet at 2,19 (equal: the catalogue's order), Β 2 at 2,53
    EXPECT_EQ(reach[0].pump + reach[0].speed, "Α1");
    EXPECT_EQ(reach[1].pump + reach[1].speed, "Γ1");
    EXPECT_EQ(reach[2].pump + reach[2].speed, "Β2");
    EXPECT_GT(reach[2].point.q, reach[0].point.q);
    for (const PumpDuty &d : reach)
        EXPECT_GE(d.point.percent, 100);
}

// The study's one duty: the margins of 10 % on the calculation's flow and on
// the head with the valves (worked by hand: 3,84 m³/h and 3.536,4 mm of
// the calculation, 3.934,0 mm with the valves give 4,224 m³/h, 4,3274 m
// and, without the valves, 3,89 m); without valves the head is the
// calculation's.  A pump reaches it exactly when its curve passes at or
// above the duty point: a straight curve through a point 1 cm above, at and
// 1 cm below (Q_d, H_d).
TEST(PumpDesignDuty, TheMarginsAndThePointAPumpMustReach) {
    const PumpDesignDuty d = PumpDesignDutyOf(3.84f, 3536.4f, 3934.0);
    EXPECT_TRUE(d.withValves);
    EXPECT_NEAR(d.flowM3h, 4.224, 1e-6);
    EXPECT_NEAR(d.headM, 4.3274, 1e-9);
    EXPECT_NEAR(d.partFlowM3h, 4.224, 1e-6);
    EXPECT_NEAR(d.partHeadM, 3.89004, 1e-6);
    EXPECT_EQ(PumpDutyText(d, kGreekSeparators),
              "Σημείο σχεδιασμού (περιθώριο 10 %): Q_d = 4,22 m³/h, H_d = 4,33 m με τις βάνες ρύθμισης — "
              "Q = 4,2 m³/h, H = 3,9 m (χωρίς τις βάνες ρύθμισης)");
    const PumpDesignDuty plain = PumpDesignDutyOf(3.84f, 3536.4f, std::nullopt);
    EXPECT_FALSE(plain.withValves);
    EXPECT_EQ(plain.headM, plain.partHeadM);
    EXPECT_EQ(PumpDutyRows(plain, kGreekSeparators).size(), 2u);
    EXPECT_EQ(PumpDutyRows(d, kGreekSeparators).size(), 4u);

    const SystemCurve system = d.system();
    EXPECT_NEAR(system.headAt(d.flowM3h), d.headM, 1e-12);
    struct Case {
        double offsetM;
        bool reaches;
    };
    for (const Case c : {Case{0.01, true}, Case{0.0, true}, Case{-0.01, false}}) {
        // H falls by 1 m per m³/h through (Q_d, H_d + offset)
        const double h = d.headM + c.offsetM;
        const PumpSpeed speed{"1", {{0, h + d.flowM3h, {}}, {d.flowM3h, h, {}}, {d.flowM3h + 2, h - 2, {}}}};
        const auto curve = PumpCurve::Of("Δ", speed);
        ASSERT_TRUE(std::holds_alternative<PumpCurve>(curve));
        const OperatingPoint o = OperatingPointOf(std::get<PumpCurve>(curve), system);
        ASSERT_EQ(o.kind, OperatingPoint::Kind::Met) << c.offsetM;
        EXPECT_EQ(o.q >= d.flowM3h - 1e-9, c.reaches) << c.offsetM << " " << o.q;
    }
}
