// The building and its rooms exchanged with a workbook: written out for a
// spreadsheet program and read back from one, so that a building typed in a
// spreadsheet can be brought in.  Numbers are cells of numbers (a text
// holding a number in the user's form is taken too); words are the captions
// the program shows (the rooms' file words are taken too).
//
//   "Κτίριο":     A label, B value, C the key, from row 3: the place's
//                 figures (θ_e, θ_m,e, n50, shielding, A_g, P, groundwater,
//                 w, θ_neighbour, setback, heat-up hours), then every figure
//                 of the method's defaults by its key.
//   "Χώροι":      from row 3 one room a row: A number, B level, C its
//                 elevation, D name, E use, F θ_int (empty: by use), G floor
//                 area, H height, I n_min (empty: by use), J heated, K
//                 reheat, L supply, M θ_su, N extract.  A row without a
//                 name is a level without rooms.
//   "Επιφάνειες": from row 3 one surface a row: A the room's number, B kind,
//                 C orientation, D width, E height, F area (empty: width ×
//                 height), G count, H construction, I U, J the wall's number
//                 among the room's surfaces (an opening), K bridge, L ΔU or ψ,
//                 M length, N unheated space, O θ of the space beyond, P depth.
//   "Απώλειες":   written only, never read back: from row 3 one room a row,
//                 A its number (as on "Χώροι"), B level, C name, D Φ_T, E
//                 Φ_V, F Φ_RH, G Φ_HL in W, H Φ_HL in the unit the rooms are
//                 shown in (kcal/h or kW); after each level's rooms the
//                 level's sum, and last the building's (its ventilation
//                 counted once).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "foundation/numbers.h"
#include "foundation/powerunits.h"
#include "heatload/building.h"
#include "heatload/roomloads.h"
#include "platform/workbook.h"

namespace tervan {

inline constexpr const char *kRoomsBuildingSheet = "Κτίριο";
inline constexpr const char *kRoomsRoomsSheet = "Χώροι";
inline constexpr const char *kRoomsSurfacesSheet = "Επιφάνειες";
inline constexpr const char *kRoomsLoadsSheet = "Απώλειες";
inline constexpr int kRoomsFirstRow = 3;

// The workbook of a building (three sheets).
std::vector<Workbook> RoomsWorkbook(const Building &building);

// The sheet of the building's loads `loads` (RoomLoads of it), in W and in
// the unit `units` shows the rooms in (heatload/roomsunits.h), each figure
// rounded as the rooms' pages show it.
Workbook RoomsLoadsSheet(const Building &building, const BuildingLoad &loads, PowerUnits units);

// A workbook read back: the building, or every cell refused (Greek, each
// naming its sheet and cell), and then nothing of it is taken.
struct RoomsImport {
    Building building;
    std::vector<std::string> refusals;
    bool failed() const { return !refusals.empty(); }
};
// `seps` reads a number typed as text in the user's form.
RoomsImport ReadRoomsWorkbook(const WorkbookValues &book, const Separators &seps = kGreekSeparators);

} // namespace tervan
