// The rooms' design heat loads by the room method, against rooms worked by
// hand from the method's formulas.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/powerunits.h"
#include "heatload/roomloads.h"
#include "tests/heatload/roomfixtures.h"

using namespace tervan;
using test::AreaSurface;
using test::SizedSurface;

// The living room worked by hand.  θ_int = 20 °C (living room), so
// θ_int − θ_e = 25 K.
//
// Transmission, H = Σ A·(U + ΔU_TB)·factor, Φ = H·(θ_int − θ_e):
//  0 outer wall   A = 5·3 − 2·1,5 = 12 m², U = 0,50 + 0,10 = 0,60
//                 H = 7,20 W/K, Φ = 180,00 W
//  1 window       A = 3 m², U = 3,00 (no addition), H = 9,00, Φ = 225,00 W
//  2 roof         A = 20 m², U = 0,40 + 0,10 = 0,50, H = 10,00, Φ = 250,00 W
//  3 ground floor B' = A_g / (0,5·P) = 100 / 20 = 5 m;
//                 d_t = w + λ/U = 0,30 + 2,0/0,8 = 2,80 m < B', so
//                 U_equiv = 2λ/(πB' + d_t) · ln(πB'/d_t + 1)
//                         = 4/(15,70796 + 2,80) · ln(15,70796/2,80 + 1)
//                         = 0,216123 · ln 6,609987 = 0,216123 · 1,888578
//                         = 0,408166 W/m²K
//                 Φ = f_g1 · G_w · A · U_equiv · (θ_int − θ_m,e)
//                   = 1,45 · 1,00 · 20 · 0,408166 · (20 − 15) = 59,184 W
//  4 wall to the stair (unheated, one outer wall, b_u = 0,40)
//                 A = 4·3 − 0,9·2,1 = 12 − 1,89 = 10,11 m², U = 1,00 + 0,10
//                 H = 10,11 · 1,10 · 0,40 = 4,4484, Φ = 111,21 W
//  5 its door     A = 1,89 m², U = 2,00, sees the stair as its wall does:
//                 H = 1,89 · 2,00 · 0,40 = 1,512, Φ = 37,80 W
//  Φ_T = 180 + 225 + 250 + 59,184 + 111,21 + 37,80 = 863,194 W
//
// Ventilation: V = 20 · 3 = 60 m³.  Openings to the outside on one side (S),
// moderate shielding: e = 0,02; the room's centre 1,5 m up: ε = 1,0.
//  V_inf = 2 · V · n50 · e · ε = 2 · 60 · 4 · 0,02 · 1,0 = 9,6 m³/h
//  V_min = n_min · V = 0,5 · 60 = 30 m³/h, the larger
//  Φ_V = ρc_p · V · Δθ = 0,34 · 30 · 25 = 255,00 W
//
// Reheat: setback 2 K, heat-up 2 h: f_RH = 11 W/m²; Φ_RH = 20 · 11 = 220 W.
//
// Φ_HL = 863,194 + 255 + 220 = 1.338,194 W = 1.338,194 / 1,163
//      = 1.150,64 kcal/h.
TEST(RoomLoads, LivingRoomWorkedByHand) {
    const BuildingLoad result = RoomLoads(test::HandWorkedBuilding());
    ASSERT_TRUE(result.messages.empty()) << result.messages.front();
    const RoomLoad &room = result.levels.at(0).rooms.at(0);

    EXPECT_DOUBLE_EQ(room.temperature, 20);
    EXPECT_DOUBLE_EQ(room.difference, 25);
    const double expected[] = {180.00, 225.00, 250.00, 59.184, 111.21, 37.80};
    const double areas[] = {12, 3, 20, 20, 10.11, 1.89};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(room.surfaces[i].load, expected[i], 0.001) << "surface " << i;
        EXPECT_NEAR(room.surfaces[i].area, areas[i], 1e-9) << "surface " << i;
    }
    EXPECT_NEAR(room.surfaces[3].u, 0.408166, 1e-6);
    EXPECT_NEAR(room.surfaces[4].h, 4.4484, 1e-9);
    EXPECT_NEAR(room.load.transmission, 863.194, 0.001);

    EXPECT_NEAR(room.infiltration, 9.6, 1e-9);
    EXPECT_NEAR(room.minimum, 30, 1e-9);
    EXPECT_NEAR(room.airFlow, 30, 1e-9);
    EXPECT_NEAR(room.load.ventilation, 255, 1e-9);
    EXPECT_NEAR(room.load.reheat, 220, 1e-9);
    EXPECT_NEAR(room.load.total(), 1338.194, 0.001);
    EXPECT_NEAR(room.load.InKcalPerHour().total(), 1150.64, 0.01);
    EXPECT_NEAR(room.load.InKcalPerHour().total(), WattsToKcalPerHour(room.load.total()), 1e-9);

    // one room: its level and the building are the room
    EXPECT_NEAR(result.levels[0].load.total(), room.load.total(), 1e-9);
    EXPECT_NEAR(result.load.total(), room.load.total(), 1e-9);
}

// Two rooms where infiltration rules: n50 = 10 /h, windows on two sides
// (e = 0,03), V = 60 m³ each.
//  V_inf = 2 · 60 · 10 · 0,03 · 1,0 = 36 m³/h > V_min = 30 m³/h
//  each room: Φ_V = 0,34 · 36 · 25 = 306 W, the rooms' sum 612 W
//  the building: max(0,5 · Σ V_inf, Σ V_min) = max(36, 60) = 60 m³/h,
//  Φ_V = 0,34 · 60 · 25 = 510 W (the wind on one side at a time)
TEST(RoomLoads, BuildingCountsHalfTheInfiltration) {
    Building b = test::HandWorkedPlace();
    b.n50 = 10;
    Room r;
    r.name = "Υπνοδωμάτιο 1";
    r.use = RoomUse::Bedroom;
    r.floorArea = 20;
    r.height = 3;
    r.surfaces.push_back(SizedSurface(SurfaceKind::OuterWall, 5, 3, 0.5, Orientation::N));
    r.surfaces.push_back(SizedSurface(SurfaceKind::OuterWall, 4, 3, 0.5, Orientation::E));
    Surface w1 = SizedSurface(SurfaceKind::Opening, 1, 1, 3, Orientation::N);
    w1.inWall = 0;
    Surface w2 = SizedSurface(SurfaceKind::Opening, 1, 1, 3, Orientation::E);
    w2.inWall = 1;
    r.surfaces.push_back(w1);
    r.surfaces.push_back(w2);
    Room r2 = r;
    r2.name = "Υπνοδωμάτιο 2";
    b.levels.push_back(Level{"Όροφος", 0, {r, r2}});

    const BuildingLoad result = RoomLoads(b);
    ASSERT_TRUE(result.messages.empty());
    for (const RoomLoad &room : result.levels[0].rooms) {
        EXPECT_NEAR(room.infiltration, 36, 1e-9);
        EXPECT_NEAR(room.load.ventilation, 306, 1e-9);
    }
    EXPECT_NEAR(result.roomsSum.ventilation, 612, 1e-9);
    EXPECT_NEAR(result.levels[0].load.ventilation, 510, 1e-9);
    EXPECT_NEAR(result.load.ventilation, 510, 1e-9);
    EXPECT_NEAR(result.load.transmission, result.roomsSum.transmission, 1e-9);
}

// One surface of 10 m² of a room at 20 °C under θ_e = −5 °C, each beyond
// another boundary or with its bridges counted another way, worked by hand.
TEST(RoomLoads, SurfacesByBoundaryAndBridge) {
    struct Case {
        const char *what;
        Surface surface;
        double load; // W
    };
    const auto make = [](SurfaceKind kind, double u, auto tweak) {
        Surface s = AreaSurface(kind, 10, u);
        tweak(s);
        return s;
    };
    const auto none = [](Surface &) {};
    const Case cases[] = {
        // 10 · (1,0 + 0) · (20 − 16) = 40
        {"heated space at 16 °C",
         make(SurfaceKind::HeatedWall, 1.0, [](Surface &s) { s.otherTemperature = 16; }), 40},
        // 10 · 1,0 · (20 − 15), the building's neighbour temperature
        {"neighbour's dwelling", make(SurfaceKind::NeighbourFloor, 1.0, none), 50},
        // 10 · (1,0 + 0,1) · (20 − 5) = 165
        {"unheated at a given 5 °C",
         make(SurfaceKind::UnheatedCeiling, 1.0,
              [](Surface &s) {
                  s.space = UnheatedSpace::GivenTemperature;
                  s.otherTemperature = 5;
              }),
         165},
        // 10 · 1,1 · 0,8 (cellar with windows) · 25 = 220
        {"unheated cellar",
         make(SurfaceKind::UnheatedFloor, 1.0, [](Surface &s) { s.space = UnheatedSpace::CellarWindows; }),
         220},
        // (10 · 0,5 + 0,1 · 10) · 25 = 150
        {"outer wall by ψ·l",
         make(SurfaceKind::OuterWall, 0.5,
              [](Surface &s) {
                  s.bridge = BridgeMode::Linear;
                  s.psi = 0.1;
                  s.psiLength = 10;
              }),
         150},
        // 10 · (0,5 + 0,25) · 25 = 187,5
        {"outer wall with its own ΔU",
         make(SurfaceKind::OuterWall, 0.5,
              [](Surface &s) {
                  s.bridge = BridgeMode::Addition;
                  s.bridgeAddition = 0.25;
              }),
         187.5},
        // 10 · (0,5 + 0,1) · 25 = 150, three of them 450
        {"floor over the open air, three",
         make(SurfaceKind::ExposedFloor, 0.5, [](Surface &s) { s.count = 3; }), 450},
    };
    for (const Case &c : cases) {
        Building b = test::HandWorkedPlace();
        Room r;
        r.name = "Χώρος";
        r.floorArea = 10;
        r.height = 3;
        r.airChange = 0; // transmission alone
        r.surfaces.push_back(c.surface);
        b.levels.push_back(Level{"Επίπεδο", 0, {r}});
        const BuildingLoad result = RoomLoads(b);
        ASSERT_TRUE(result.messages.empty()) << c.what;
        EXPECT_NEAR(result.levels[0].rooms[0].load.transmission, c.load, 1e-9) << c.what;
        EXPECT_NEAR(result.levels[0].rooms[0].load.ventilation, 0, 1e-9) << c.what;
    }
}

// The ground's equivalent U by EN ISO 13370's two branches, by hand.
TEST(RoomLoads, GroundEquivalentU) {
    // a thick (insulated) floor: d_t = 0,3 + 2/0,5 = 4,3 m ≥ B' = 2 m:
    // U = λ / (0,457 B' + d_t) = 2 / (0,914 + 4,3) = 0,383583
    EXPECT_NEAR(GroundEquivalentU(0.5, 2, 0, 0.3, 2), 2 / 5.214, 1e-12);
    // a basement floor 2 m down: d_t + z/2 = 2,8 + 1 = 3,8 m < B' = 5 m:
    // U = 4 / (15,70796 + 3,8) · ln(15,70796/3,8 + 1) = 0,205044 · 1,635822
    EXPECT_NEAR(GroundEquivalentU(0.8, 5, 2, 0.3, 2), 4 / (M_PI * 5 + 3.8) * std::log(M_PI * 5 / 3.8 + 1),
                1e-12);
    EXPECT_NEAR(GroundEquivalentU(0.8, 5, 2, 0.3, 2), 0.335416, 1e-6);
    // deeper is less: the ground over the floor insulates it
    EXPECT_LT(GroundEquivalentU(0.8, 5, 2, 0.3, 2), GroundEquivalentU(0.8, 5, 0, 0.3, 2));
}

// The defaults by use: the internal temperature and the least air change a
// room takes from its use, a typed figure over it, and the building's own
// table where the user edited it.
TEST(RoomLoads, DefaultsByUse) {
    struct Case {
        RoomUse use;
        double temperature, airChange;
    };
    const Case cases[] = {
        {RoomUse::Living, 20, 0.5},    {RoomUse::Bedroom, 20, 0.5}, {RoomUse::Kitchen, 20, 1.5},
        {RoomUse::Bath, 24, 1.5},      {RoomUse::Wc, 20, 1.5},      {RoomUse::Office, 20, 1.0},
        {RoomUse::Classroom, 20, 2.0}, {RoomUse::Other, 20, 0.5},
    };
    const Building b = test::HandWorkedPlace();
    for (const Case &c : cases) {
        Room r;
        r.use = c.use;
        EXPECT_DOUBLE_EQ(RoomTemperature(b, r), c.temperature)
            << kRoomUses[static_cast<std::size_t>(c.use)].word;
        EXPECT_DOUBLE_EQ(RoomAirChange(b, r), c.airChange) << kRoomUses[static_cast<std::size_t>(c.use)].word;
        r.temperature = 18;
        r.airChange = 0.7;
        EXPECT_DOUBLE_EQ(RoomTemperature(b, r), 18);
        EXPECT_DOUBLE_EQ(RoomAirChange(b, r), 0.7);
    }
    Building edited = test::HandWorkedPlace();
    edited.defaults.temperature[static_cast<std::size_t>(RoomUse::Bath)] = 22;
    Room bath;
    bath.use = RoomUse::Bath;
    EXPECT_DOUBLE_EQ(RoomTemperature(edited, bath), 22);
}

// The method's tables where the room takes them: the reheat factor by the
// setback and the heat-up time, the shielding by the sides with openings,
// the height factor by the room's centre.
TEST(RoomLoads, TablesTakenByTheRoom) {
    struct Case {
        int setback, hours;
        double fRH;
    };
    for (const Case c :
         {Case{1, 1, 11}, Case{1, 4, 2}, Case{2, 2, 11}, Case{2, 3, 9}, Case{3, 1, 45}, Case{3, 4, 13}}) {
        Building b = test::HandWorkedBuilding();
        b.setback = c.setback;
        b.heatUpHours = c.hours;
        EXPECT_NEAR(RoomLoads(b).levels[0].rooms[0].load.reheat, 20 * c.fRH, 1e-9)
            << c.setback << " " << c.hours;
    }
    // no reheat asked: none
    Building quiet = test::HandWorkedBuilding();
    quiet.levels[0].rooms[0].reheat = false;
    EXPECT_EQ(RoomLoads(quiet).levels[0].rooms[0].load.reheat, 0);

    struct Air {
        Shielding shielding;
        double elevation;
        double vinf; // 2 · 60 · 4 · e · ε
    };
    for (const Air a :
         {Air{Shielding::None, 0, 2 * 60 * 4 * 0.03}, Air{Shielding::Heavy, 0, 2 * 60 * 4 * 0.01},
          Air{Shielding::Moderate, 12, 2 * 60 * 4 * 0.02 * 1.2},
          Air{Shielding::Moderate, 40, 2 * 60 * 4 * 0.02 * 1.5}}) {
        Building b = test::HandWorkedBuilding();
        b.shielding = a.shielding;
        b.levels[0].elevation = a.elevation;
        EXPECT_NEAR(RoomLoads(b).levels[0].rooms[0].infiltration, a.vinf, 1e-9);
    }
    // a room without openings to the outside has no infiltration
    Building inner = test::HandWorkedBuilding();
    inner.levels[0].rooms[0].surfaces.erase(inner.levels[0].rooms[0].surfaces.begin() + 1);
    inner.levels[0].rooms[0].surfaces[4].inWall = 3; // the door's wall moved up
    EXPECT_EQ(RoomLoads(inner).levels[0].rooms[0].infiltration, 0);
}

// Mechanical air: 40 m³/h supplied at 16 °C, 60 m³/h extracted, V = 60 m³.
//  V_mech,inf = 60 − 40 = 20 m³/h from outside; f_V = (20 − 16)/25 = 0,16
//  the least natural air: max(30 − 40 − 20, 0) = 0, so V_inf = 9,6 rules
//  V = 9,6 + 40 · 0,16 + 20 = 36 m³/h, Φ_V = 0,34 · 36 · 25 = 306 W
TEST(RoomLoads, MechanicalSupplyAndExtract) {
    Building b = test::HandWorkedBuilding();
    Room &r = b.levels[0].rooms[0];
    r.supply = 40;
    r.supplyTemperature = 16;
    r.extract = 60;
    const RoomLoad room = RoomLoads(b).levels[0].rooms[0];
    EXPECT_NEAR(room.airFlow, 36, 1e-9);
    EXPECT_NEAR(room.load.ventilation, 306, 1e-9);
}

// What cannot be counted is told and counted as nothing; an unheated room
// has no load.
TEST(RoomLoads, WhatIsNotCountedIsTold) {
    Building b = test::HandWorkedBuilding();
    b.levels[0].rooms[0].surfaces[2].u = 0; // the roof without U
    b.groundArea = 0;                       // no slab for the ground floor
    BuildingLoad result = RoomLoads(b);
    ASSERT_EQ(result.messages.size(), 2u);
    EXPECT_NE(result.messages[0].find("«Καθιστικό»"), std::string::npos);
    EXPECT_NEAR(result.levels[0].rooms[0].load.transmission, 863.194 - 250 - 59.184, 0.001);

    Building big = test::HandWorkedBuilding();
    big.levels[0].rooms[0].surfaces[1].width = 20; // a window larger than its wall
    result = RoomLoads(big);
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.levels[0].rooms[0].surfaces[0].area, 0);

    Building cold = test::HandWorkedBuilding();
    cold.levels[0].rooms[0].heated = false;
    result = RoomLoads(cold);
    EXPECT_EQ(result.load.total(), 0);
    EXPECT_FALSE(result.levels[0].rooms[0].heated);
}
