// The design heat loads of the building's rooms by the room method of
// EN 12831-1: for each heated room its transmission, ventilation and
// reheat, and the sums per level and for the building.  Loads are in watts;
// kcal/h by the program's one factor (foundation/powerunits.h).
#pragma once

#include <string>
#include <vector>

#include "heatload/building.h"

namespace tervan {

struct SurfaceLoad {
    double area = 0;       // m², net of the openings set in it, times its count
    double u = 0;          // W/(m²·K): U with the bridges' addition; U_equiv on the ground
    double factor = 0;     // of (θ_int − θ_e): b_u, f_ij, f_g1·f_g2·G_w, 1 outside
    double difference = 0; // K, the difference the surface works with
    double h = 0;          // W/K, its share of H_T (times the factor)
    double load = 0;       // W
};

// A load in its parts, in W.
struct LoadParts {
    double transmission = 0, ventilation = 0, reheat = 0;
    double total() const { return transmission + ventilation + reheat; }
    LoadParts InKcalPerHour() const;
};

struct RoomLoad {
    bool heated = true;
    double temperature = 0;                     // θ_int,i, °C
    double difference = 0;                      // θ_int,i − θ_e, K
    std::vector<SurfaceLoad> surfaces;          // as the room's surfaces
    double volume = 0;                          // m³
    double infiltration = 0;                    // V_inf,i, m³/h
    double minimum = 0;                         // V_min,i, m³/h
    double airFlow = 0;                         // the outdoor air the ventilation load is of, m³/h
    double hTransmission = 0, hVentilation = 0; // W/K
    LoadParts load;
};

struct LevelLoad {
    std::vector<RoomLoad> rooms;
    // the rooms' sums, but the ventilation by the building's rule over the
    // level's rooms
    LoadParts load;
    LoadParts roomsSum; // the rooms' loads summed as they are
};

struct BuildingLoad {
    std::vector<LevelLoad> levels;
    LoadParts load;                    // ventilation counted once for the whole building
    LoadParts roomsSum;                // the rooms' loads summed as they are
    std::vector<std::string> messages; // what was not counted, and why (Greek)
};

// The loads of the building; when BuildingFault finds it cannot be kept,
// nothing but that message.
BuildingLoad RoomLoads(const Building &b);
// The same for a building whose check has been made and found nothing (the
// rooms' reader's): not made again.
BuildingLoad RoomLoads(const Building &b, BuildingChecked);

// The ground's equivalent U of a floor of construction U `u` (W/(m²·K)) on
// the ground at `depth` (m) under a slab of characteristic dimension
// `bPrime` (m), for walls `w` thick and ground of conductivity `lambda`.
double GroundEquivalentU(double u, double bPrime, double depth, double w, double lambda);

} // namespace tervan
