// Small buildings the rooms' tests share: the room worked by hand, and one
// that uses every field.
#pragma once

#include "heatload/building.h"

namespace tervan::test {

inline Surface SizedSurface(SurfaceKind kind, double width, double height, double u,
                            Orientation o = Orientation::None) {
    Surface s;
    s.kind = kind;
    s.width = width;
    s.height = height;
    s.u = u;
    s.orientation = o;
    return s;
}

inline Surface AreaSurface(SurfaceKind kind, double area, double u) {
    Surface s;
    s.kind = kind;
    s.area = area;
    s.u = u;
    return s;
}

// The place of the room worked by hand in test_roomloads.cpp: θ_e = −5 °C,
// θ_m,e = 15 °C, n50 = 4 /h, moderate shielding, a slab of 100 m² with 40 m
// of exposed perimeter, the groundwater deeper than 1 m, walls 0,30 m thick,
// reheat after a setback of 2 K in 2 h.
inline Building HandWorkedPlace() {
    Building b;
    b.outdoor = -5;
    b.meanOutdoor = 15;
    b.n50 = 4;
    b.shielding = Shielding::Moderate;
    b.groundArea = 100;
    b.groundPerimeter = 40;
    b.groundwaterNear = false;
    b.wallThickness = 0.3;
    b.setback = 2;
    b.heatUpHours = 2;
    return b;
}

// The living room worked by hand there: 5 × 4 m, 3 m high, an outer wall
// (S) with a window, a roof, a floor on the ground, a wall to the stair (one
// outer wall) with a door, reheated; its surfaces in that order.
inline Room HandWorkedLivingRoom() {
    Room r;
    r.name = "Καθιστικό";
    r.use = RoomUse::Living;
    r.floorArea = 20;
    r.height = 3;
    r.reheat = true;
    r.surfaces.push_back(SizedSurface(SurfaceKind::OuterWall, 5, 3, 0.5, Orientation::S)); // 0
    Surface window = SizedSurface(SurfaceKind::Opening, 2, 1.5, 3.0, Orientation::S);      // 1
    window.inWall = 0;
    r.surfaces.push_back(window);
    r.surfaces.push_back(AreaSurface(SurfaceKind::Roof, 20, 0.4));        // 2
    r.surfaces.push_back(AreaSurface(SurfaceKind::GroundFloor, 20, 0.8)); // 3
    Surface stair = SizedSurface(SurfaceKind::UnheatedWall, 4, 3, 1.0);   // 4
    stair.space = UnheatedSpace::OneOuterWall;
    r.surfaces.push_back(stair);
    Surface door = SizedSurface(SurfaceKind::Opening, 0.9, 2.1, 2.0); // 5
    door.inWall = 4;
    r.surfaces.push_back(door);
    return r;
}

// The living room at its place, on the ground floor.  Its figures: surfaces
// 180,00 / 225,00 / 250,00 / 59,18 / 111,21 / 37,80 W, Φ_T 863,19 W;
// V_min 30 m³/h governs, Φ_V 255 W; Φ_RH 220 W; Φ_HL 1.338,19 W =
// 1.150,64 kcal/h.
inline Building HandWorkedBuilding() {
    Building b = HandWorkedPlace();
    b.levels.push_back(Level{"Ισόγειο", 0, {HandWorkedLivingRoom()}});
    return b;
}

// A building that uses every field the workbook carries: typed and default
// figures, an edited table, each way of counting bridges, every boundary, a
// level without rooms.
inline Building EveryFieldBuilding() {
    Building b;
    b.outdoor = -3.5;
    b.meanOutdoor = 17.2;
    b.n50 = 6;
    b.shielding = Shielding::Heavy;
    b.groundArea = 96;
    b.groundPerimeter = 40;
    b.groundwaterNear = true;
    b.wallThickness = 0.25;
    b.neighbourTemperature = 12;
    b.setback = 3;
    b.heatUpHours = 1;
    b.defaults.temperature[static_cast<std::size_t>(RoomUse::Bath)] = 22;
    b.defaults.bridge[static_cast<std::size_t>(SurfaceKind::OuterWall)] = 0.05;
    Room r;
    r.name = "Σαλόνι «Α»";
    r.floorArea = 17.5;
    r.height = 2.9;
    r.temperature = 21;
    r.reheat = true;
    Surface wall = SizedSurface(SurfaceKind::OuterWall, 4.2, 2.9, 0.45, Orientation::SW);
    wall.construction = "Τοίχος 25 cm";
    Surface window = AreaSurface(SurfaceKind::Opening, 2.52, 2.8);
    window.count = 2;
    window.inWall = 0;
    window.bridge = BridgeMode::Linear;
    window.psi = 0.06;
    window.psiLength = 13.2;
    Surface stair = SizedSurface(SurfaceKind::UnheatedWall, 3, 2.9, 1.2);
    stair.space = UnheatedSpace::GivenTemperature;
    stair.otherTemperature = 8;
    stair.bridge = BridgeMode::Addition;
    stair.bridgeAddition = 0.15;
    Surface floor = AreaSurface(SurfaceKind::GroundFloor, 18, 0.9);
    floor.depth = 1.2;
    Surface neighbour = SizedSurface(SurfaceKind::NeighbourWall, 5, 2.9, 1.5, Orientation::E);
    Surface cellar = AreaSurface(SurfaceKind::UnheatedFloor, 4, 1.1);
    cellar.space = UnheatedSpace::CellarWindows;
    Surface heated = AreaSurface(SurfaceKind::HeatedCeiling, 17.5, 1.9);
    heated.otherTemperature = 18;
    r.surfaces = {wall, window, stair, floor, neighbour, cellar, heated};
    Room bath;
    bath.name = "Λουτρό";
    bath.use = RoomUse::Bath;
    bath.floorArea = 5;
    bath.height = 2.9;
    bath.airChange = 2;
    bath.supply = 20;
    bath.supplyTemperature = 18;
    bath.extract = 60;
    Room store;
    store.name = "Αποθήκη";
    store.use = RoomUse::Other;
    store.floorArea = 3;
    store.height = 2.5;
    store.heated = false;
    b.levels.push_back(Level{"Ισόγειο", 0, {r, bath}});
    b.levels.push_back(Level{"Σοφίτα", 6.4, {}});
    b.levels.push_back(Level{"Α' όροφος", 3.2, {store}});
    return b;
}

} // namespace tervan::test
