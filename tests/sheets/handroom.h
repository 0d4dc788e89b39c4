// A building of two rooms worked by hand, for the tests of the rooms onto
// the bodies.  θ_int 20 °C, θ_e −5 °C (25 K):
//   «Ισόγειο / Σαλόνι»: an outer wall of `wallArea` (46,72776 m²), U 1, no
//   bridges: 46,72776 · 25 = 1.168,194 W; 16 m² × 2,5 m = 40 m³ at
//   0,5 /h = 20 m³/h, no openings (no infiltration): 0,34 · 20 · 25 = 170 W;
//   total 1.338,194 W = 1.338,194 · 3.600 / 4.186,8 = 1.150,64 kcal/h.
//   «Ισόγειο / Κουζίνα»: 4 m² × 2,5 m at 0,5 /h, air only:
//   0,34 · 5 · 25 = 42,5 W = 36,54 kcal/h.
#pragma once

#include "heatload/building.h"
#include "sheets/roomlinks.h"
#include "tests/heatload/roomfixtures.h"

namespace tervan::test {

inline Building HandBuilding(double wallArea = 46.72776) {
    Building b;
    b.outdoor = -5;
    Level ground;
    ground.name = "Ισόγειο";
    Room living;
    living.name = "Σαλόνι";
    living.temperature = 20;
    living.floorArea = 16;
    living.height = 2.5;
    living.airChange = 0.5;
    Surface wall = AreaSurface(SurfaceKind::OuterWall, wallArea, 1);
    wall.bridge = BridgeMode::Addition;
    living.surfaces.push_back(wall);
    ground.rooms.push_back(living);
    Room kitchen = living;
    kitchen.name = "Κουζίνα";
    kitchen.floorArea = 4;
    kitchen.surfaces.clear();
    ground.rooms.push_back(kitchen);
    b.levels.push_back(ground);
    return b;
}

inline const RoomRef kHandLiving{"Ισόγειο", "Σαλόνι"};
inline const RoomRef kHandKitchen{"Ισόγειο", "Κουζίνα"};

} // namespace tervan::test
