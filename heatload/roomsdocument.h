// The rooms' document: the building the rooms' window edits, cell by cell
// as the user types, its loads worked out again after every change, and its
// one write to the study's rooms file.  Plain C++: every text the window
// hands in is read here, by the one reading of numbers, and every figure
// the window shows is written here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/numbers.h"
#include "foundation/powerunits.h"
#include "heatload/building.h"
#include "heatload/constructions.h"
#include "heatload/places.h"
#include "heatload/roomloads.h"
#include "platform/recordcommit.h"

namespace tervan {

// The building's own figures, each typed into a box of its own.
enum class BuildingField {
    Outdoor,
    MeanOutdoor,
    N50,
    GroundArea,
    GroundPerimeter,
    WallThickness,
    NeighbourTemperature,
    Setback,
    HeatUpHours,
};
inline constexpr std::size_t kBuildingFieldCount = 9;

// The columns of the levels', rooms' and surfaces' tables, in the order the
// window shows them; the last of each only shows what is worked out.
// `LoadKcal` is Φ_HL in the rooms' unit beside W: kcal/h, or kW
// (heatload/roomsunits.h).
enum class LevelCol { Name, Elevation, Load, LoadKcal };
inline constexpr std::size_t kLevelColCount = 4;
enum class RoomCol {
    Name,
    Use,
    Temperature,
    Area,
    Height,
    Volume,
    AirChange,
    Heated,
    Reheat,
    Supply,
    SupplyTemperature,
    Extract,
    Transmission,
    Ventilation,
    Reheating,
    Load,
    LoadKcal,
};
inline constexpr std::size_t kRoomColCount = 17;
enum class SurfaceCol {
    Kind,
    Orientation,
    Wall, // an opening: the row of its wall
    Width,
    Height,
    Area,
    Count,
    Construction,
    U,
    Bridge,
    BridgeValue, // ΔU, or ψ
    BridgeLength,
    Space,
    OtherTemperature,
    Depth,
    NetArea,
    H,
    Load,
};
inline constexpr std::size_t kSurfaceColCount = 18;

struct ColumnInfo {
    const char *heading;
    bool typed;   // the user types it (else it is worked out)
    bool list;    // chosen from a list
    bool number;  // a number cell
    int decimals; // shown with
};
const ColumnInfo &LevelColumn(LevelCol c);
const ColumnInfo &RoomColumn(RoomCol c);
const ColumnInfo &SurfaceColumn(SurfaceCol c);
// The captions a list column offers (empty for other columns).
std::vector<std::string> RoomChoices(RoomCol c);
std::vector<std::string> SurfaceChoices(SurfaceCol c, const Constructions &catalogue);

// The captions of the building's two choices.
const char *ShieldingCaption(Shielding s);
inline constexpr const char *kGroundwaterCaptions[2] = {"> 1 m", "≤ 1 m"};

// What an edit came to: taken, or refused with why (Greek); a refused text
// leaves the building as it was.
struct RoomsEdit {
    bool ok = true;
    std::string message;
    static RoomsEdit Refused(std::string why) { return {false, std::move(why)}; }
};

// A room renamed (its own name or its level's) since the rooms' file was
// last read or written: the names the file gives it and those it has now.
// Only the room a stored name stands for is renamed: the first of its name
// in its level, as the bodies that name a room take the first.
struct RoomRename {
    std::string fromLevel, fromRoom;
    std::string toLevel, toRoom;
    bool operator==(const RoomRename &) const = default;
};

// The rooms of `building` (as the rooms' file held them before `renames`)
// named as they are now; the renames are taken at once, so two rooms may
// swap their names.
void RenameRooms(Building &building, const std::vector<RoomRename> &renames);

// What goes with the rooms' file into its one change when rooms were
// renamed: `more` adds its own steps (the files that name the rooms by
// name) before the commit point, and may throw RecordFileError to stop the
// store, nothing written; `stored` is told once the change is made.
struct RoomsStoreBeside {
    std::function<void(FileCommit &change, const std::vector<RoomRename> &renames)> more;
    std::function<void(const std::vector<RoomRename> &renames)> stored;
};

class RoomsDocument {
public:
    explicit RoomsDocument(Building building = {}, Constructions catalogue = {});
    // A building already checked (the rooms' reader's): its loads worked out
    // without checking it again.
    RoomsDocument(Building building, Constructions catalogue, BuildingChecked);

    const Building &building() const { return building_; }
    const Constructions &catalogue() const { return catalogue_; }
    // The catalogue as its editor left it; the surfaces keep their U until
    // a construction is chosen again.
    void setCatalogue(Constructions catalogue) { catalogue_ = std::move(catalogue); }
    const BuildingLoad &loads() const { return loads_; }
    // The building differs from what was last opened or saved.
    bool changed() const { return changed_; }

    // ---- the building --------------------------------------------------------
    std::string buildingText(BuildingField f, const Separators &seps) const;
    RoomsEdit setBuilding(BuildingField f, std::string_view text, const Separators &seps);
    void setShielding(Shielding s);
    // θ_e and θ_m,e from a place of the user's table.
    void takePlace(const Place &place);
    void setGroundwaterNear(bool near);
    // A default of the method by its key (heatload/heatloaddefaults.h).
    std::string defaultText(const DefaultField &field, const Separators &seps) const;
    RoomsEdit setDefault(const DefaultField &field, std::string_view text, const Separators &seps);
    void restoreDefaults();

    // ---- the tables ---------------------------------------------------------
    // A cell of the row one past the last makes a new row, as the user types
    // into the table's first empty row.
    std::string levelText(std::size_t level, LevelCol c, const Separators &seps) const;
    RoomsEdit setLevel(std::size_t level, LevelCol c, std::string_view text, const Separators &seps);
    std::string roomText(std::size_t level, std::size_t room, RoomCol c, const Separators &seps) const;
    RoomsEdit setRoom(std::size_t level, std::size_t room, RoomCol c, std::string_view text,
                      const Separators &seps);
    std::string surfaceText(std::size_t level, std::size_t room, std::size_t surface, SurfaceCol c,
                            const Separators &seps) const;
    RoomsEdit setSurface(std::size_t level, std::size_t room, std::size_t surface, SurfaceCol c,
                         std::string_view text, const Separators &seps);

    // The copies land right after their original, named apart; the copy of a
    // level takes its rooms, each with its surfaces.
    // The whole building replaced (a workbook brought in); its loads worked
    // again, a change when it differs.
    void takeBuilding(Building building);
    std::size_t copyLevel(std::size_t level);
    std::size_t copyRoom(std::size_t level, std::size_t room);
    void removeLevel(std::size_t level);
    void removeRoom(std::size_t level, std::size_t room);
    // An opening set in a later wall keeps its wall; one set in the wall
    // removed is set in none.
    void removeSurface(std::size_t level, std::size_t room, std::size_t surface);

    // The sums as the window shows them: W, or (`inUnit`) the unit the
    // user's «Μονάδες ισχύος» shows the rooms in (heatload/roomsunits.h).
    std::string loadText(const LoadParts &parts, bool inUnit, const Separators &seps) const;
    // That unit; kcal/h until the window tells it.
    PowerUnits units() const { return units_; }
    void setUnits(PowerUnits units) { units_ = units; }

    // ---- the file -------------------------------------------------------------
    // The rooms renamed since the file was last read or written, in the
    // building's order (none for a name typed back as it was, a room or
    // level copied or made since, or a building brought in whole).
    std::vector<RoomRename> renames() const;

    // Writes the rooms' file of the open study in one all-or-nothing change,
    // with `beside`'s steps in it when rooms were renamed.  Gives why the
    // building cannot be kept (nothing written); throws RecordFileError when
    // it cannot be written (the files as they were).
    std::optional<std::string> save(const std::filesystem::path &programFolder,
                                    const RoomsStoreBeside &beside = {});

private:
    Room *room(std::size_t level, std::size_t room);
    void recalculate();
    RoomsEdit changedBy(bool edited);
    // Every typed edit goes this one way: `change` edits a copy of the
    // building and gives why the text is refused (nothing: taken); a copy
    // that differs and can be kept takes the building's place, its loads
    // worked out again.
    template <typename Change>
    RoomsEdit edit(Change &&change);

    // Each room's identity, level by level as the building holds them; a
    // room made, copied or brought in gets a new one.  `named_` holds the
    // identities of the rooms the file's names stand for, with those names.
    using RoomId = std::uint64_t;
    RoomId newId() { return nextId_++; }
    void freshIds();
    void idsFollowRows();
    void nameStored();

    Building building_;
    std::vector<std::vector<RoomId>> ids_;
    std::map<RoomId, std::pair<std::string, std::string>> named_;
    RoomId nextId_ = 1;
    Constructions catalogue_;
    BuildingLoad loads_;
    bool changed_ = false;
    PowerUnits units_ = PowerUnits::KcalPerHour;
};

} // namespace tervan
