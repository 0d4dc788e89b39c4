// The building whose rooms' design heat loads the study starts from: its
// place's figures, its levels, their rooms and each room's surfaces.  A
// plain value the rooms' window edits; the rooms' file (heatload/roomsfile.h)
// is its one conversion to and from bytes, RoomLoads (heatload/roomloads.h)
// its one calculation.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "heatload/heatloaddefaults.h"

namespace tervan {

enum class Orientation { None, N, NE, E, SE, S, SW, W, NW };
inline constexpr std::size_t kOrientationCount = 9;
// "N", "NE", ... in the file ("" for none); "Β", "ΒΑ", ... on screen.
const char *OrientationWord(Orientation o);
const char *OrientationCaption(Orientation o);

// How a surface's thermal bridges are counted.
enum class BridgeMode {
    Default,  // the building's addition to U for the surface's kind
    Addition, // an addition to U of the surface's own
    Linear,   // ψ · l, no addition to U
};

struct Surface {
    SurfaceKind kind = SurfaceKind::OuterWall;
    Orientation orientation = Orientation::None;
    double width = 0, height = 0; // m
    std::optional<double> area;   // m², typed in place of width × height
    int count = 1;                // equal surfaces counted together
    std::string construction;     // its name in the constructions' catalogue ("" none)
    double u = 0;                 // the construction's U, W/(m²·K)
    int inWall = -1;              // an opening: the index of its wall among the room's surfaces (-1: none)
    BridgeMode bridge = BridgeMode::Default;
    double bridgeAddition = 0;                         // Addition: ΔU, W/(m²·K)
    double psi = 0, psiLength = 0;                     // Linear: ψ, W/(m·K), and its length l, m
    UnheatedSpace space = UnheatedSpace::OneOuterWall; // to an unheated space
    // to a heated space: its temperature; to an unheated space of
    // GivenTemperature: that temperature (°C)
    double otherTemperature = 0;
    double depth = 0; // a floor on the ground: its depth below the ground, m
    bool operator==(const Surface &) const = default;
};

struct Room {
    std::string name;
    RoomUse use = RoomUse::Living;
    std::optional<double> temperature; // θ_int,i typed; none: by its use
    double floorArea = 0;              // m²
    double height = 0;                 // m, clear height (volume = floor area × height)
    std::optional<double> airChange;   // n_min typed, 1/h; none: by its use
    bool heated = true;
    bool reheat = false;           // heated up again after a setback
    double supply = 0;             // mechanical supply, m³/h
    double supplyTemperature = 20; // its temperature, °C
    double extract = 0;            // mechanical extract, m³/h
    std::vector<Surface> surfaces;
    bool operator==(const Room &) const = default;
};

struct Level {
    std::string name;
    double elevation = 0; // its floor above the ground, m
    std::vector<Room> rooms;
    bool operator==(const Level &) const = default;
};

struct Building {
    double outdoor = -5;     // θ_e, the design outdoor temperature, °C
    double meanOutdoor = 15; // θ_m,e, the annual mean outdoor temperature, °C
    double n50 = 4;          // air changes at 50 Pa, 1/h
    Shielding shielding = Shielding::Moderate;
    // the floor slab on the ground, for B' = A_g / (0,5 · P)
    double groundArea = 0;            // A_g, m²
    double groundPerimeter = 0;       // P, the exposed perimeter, m
    bool groundwaterNear = false;     // groundwater 1 m or less below the floor
    double wallThickness = 0.3;       // w, of the outer walls at the ground, m
    double neighbourTemperature = 15; // a neighbour's dwelling, °C
    int setback = 2;                  // K, the reheat's setback
    int heatUpHours = 2;              // h, its heat-up time
    HeatLoadDefaults defaults = StandardDefaults();
    std::vector<Level> levels;
    bool operator==(const Building &) const = default;
};

// The room's internal temperature and least air change, typed or by use.
double RoomTemperature(const Building &b, const Room &r);
double RoomAirChange(const Building &b, const Room &r);

// Why the building cannot be kept (Greek), or nothing: a figure outside its
// bounds, a name that cannot stand in the file, an opening in no wall.
std::optional<std::string> BuildingFault(const Building &b);

// The mark of a building BuildingFault has found nothing in, handed on with
// it by the one that made the check, so that the check is made once: the
// rooms' reader keeps no other building (RoomsRead::building), and the loads
// and the rooms' document take such a building with this mark in place of
// checking it again.
struct BuildingChecked {
    explicit BuildingChecked() = default;
};

} // namespace tervan
