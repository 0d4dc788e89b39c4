// Every figure the room method of EN 12831-1 takes by default, in one
// table: the internal temperatures and least air changes by use, the
// temperature adjustment factors of unheated spaces, the additions to U for
// thermal bridges, the ground's factors, the infiltration's shielding and
// height factors, the reheat factors and the air's heat.  Each figure's
// source is named in docs/decisions.md («Θερμικές απώλειες»).  A building
// carries a copy the user may edit; its file keeps only the figures that
// differ from these.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tervan {

// The use of a room: its default internal temperature and least air change.
enum class RoomUse { Living, Bedroom, Kitchen, Bath, Wc, Office, Classroom, Other };
inline constexpr std::size_t kRoomUseCount = 8;

// The unheated space a surface gives onto, by the kind the standard's table
// of adjustment factors names; `GivenTemperature` takes the space's own
// temperature instead of a factor.
enum class UnheatedSpace {
    OneOuterWall,        // one outer wall
    TwoOuterWalls,       // at least two outer walls, no outer door
    TwoOuterWallsDoor,   // at least two outer walls with outer doors (halls, garages)
    ThreeOuterWalls,     // three outer walls (an outer stair)
    CellarNoWindows,     // below ground, no windows or outer doors
    CellarWindows,       // below ground, with windows or outer doors
    RoofHighVentilation, // roof space, tiles without felt or boarding
    RoofUninsulated,     // roof space, other roof without insulation
    RoofInsulated,       // roof space, insulated roof
    InnerCirculation,    // inner circulation space, no outer walls
    OpenCirculation,     // circulation space open to the outside
    CrawlSpace,          // the space under a suspended floor
    GivenTemperature,
};
inline constexpr std::size_t kUnheatedFactorCount = 12; // the spaces with a factor

// The kinds of surface of a room, each with what lies beyond it.
enum class SurfaceKind {
    OuterWall,
    Opening, // a window or door, set in a wall whose area it takes
    Roof,
    ExposedFloor, // a floor over the open air (a building on pilotis)
    GroundFloor,
    UnheatedWall,
    UnheatedFloor,
    UnheatedCeiling,
    HeatedWall, // to a heated space at another temperature
    HeatedFloor,
    HeatedCeiling,
    NeighbourWall, // to a neighbour's dwelling
    NeighbourFloor,
    NeighbourCeiling,
};
inline constexpr std::size_t kSurfaceKindCount = 14;

enum class Boundary { Outside, Ground, Unheated, Heated, Neighbour };

struct SurfaceKindInfo {
    SurfaceKind kind;
    const char *word;    // in the rooms' file
    const char *caption; // as the user reads it
    Boundary boundary;   // an opening's is its wall's
    bool wall;           // may hold openings
};
extern const std::array<SurfaceKindInfo, kSurfaceKindCount> kSurfaceKinds;
const SurfaceKindInfo &KindInfo(SurfaceKind kind);

struct RoomUseInfo {
    RoomUse use;
    const char *word;
    const char *caption;
};
extern const std::array<RoomUseInfo, kRoomUseCount> kRoomUses;

struct UnheatedSpaceInfo {
    UnheatedSpace space;
    const char *word;
    const char *caption;
};
extern const std::array<UnheatedSpaceInfo, kUnheatedFactorCount + 1> kUnheatedSpaces;

// How sheltered the building stands from the wind.
enum class Shielding { None, Moderate, Heavy };

struct HeatLoadDefaults {
    std::array<double, kRoomUseCount> temperature{};       // θ_int,i, °C
    std::array<double, kRoomUseCount> airChange{};         // n_min, 1/h
    std::array<double, kUnheatedFactorCount> adjustment{}; // b_u
    std::array<double, kSurfaceKindCount> bridge{};        // ΔU_TB, W/(m²·K)
    double groundSwing = 0;     // f_g1, the annual swing of the outdoor temperature
    double groundwaterNear = 0; // G_w with groundwater 1 m or less below the floor
    double groundwaterFar = 0;  // G_w otherwise
    double groundLambda = 0;    // λ of the ground, W/(m·K)
    // the shielding coefficient e: [one side with openings, more][None, Moderate, Heavy]
    std::array<std::array<double, 3>, 2> shielding{};
    std::array<double, 3> height{}; // ε: centre up to 10 m, to 30 m, above
    // f_RH, W/m²: [setback 1, 2, 3 K][heat-up 1, 2, 3, 4 h]
    std::array<std::array<double, 4>, 3> reheat{};
    double airHeat = 0; // ρ·c_p, W·h/(m³·K)
    bool operator==(const HeatLoadDefaults &) const = default;
};

// The standard's figures.
const HeatLoadDefaults &StandardDefaults();

// Each figure of the table by its key in the rooms' file ("temp.bath",
// "b.cellar", ...), with its caption, its bounds and its place.
struct DefaultField {
    std::string key;
    std::string caption;
    double low, high;
    std::function<double &(HeatLoadDefaults &)> at;
    double Of(const HeatLoadDefaults &d) const { return at(const_cast<HeatLoadDefaults &>(d)); }
};
const std::vector<DefaultField> &DefaultFields();
const DefaultField *FindDefaultField(std::string_view key);

} // namespace tervan
